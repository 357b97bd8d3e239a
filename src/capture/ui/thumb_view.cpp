/*
 * Shows host_.Files() as a strip of icons. Each item stores, in Qt::UserRole, the index of its
 * entry in the file list. slots_ holds one pixmap per entry, hidden entries included, so an item's
 * icon is slots_ at its stored index. Thumbnails are made on the thread pool by StartJob through
 * RunThumbJob and handed back to the UI thread by queued calls to Deliver, each tagged with the
 * generation_ that was current when its job started. StopRendering raises the stop flag, waits for
 * the jobs, then bumps generation_ so late deliveries are dropped. Refresh, deletion and clearing
 * all call it before changing the list. current_ is the entry last opened; remembered_ is the row
 * that was under a right click or the Delete key.
 */
#include "thumb_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QUrl>
#include <QtConcurrent/QtConcurrent>

#include "code_page.h"
#include "command_rules.h"
#include "config_file.h"
#include "image_file_list.h"
#include "image_info.h"
#include "log_categories.h"
#include "thumb_host.h"
#include "thumb_name_delegate.h"
#include "ui_support.h"
#include "velloc_ids.h"

namespace velloc {
namespace {

// Resource number of the strip's popup menu; a built-in menu is used when it cannot be loaded.
constexpr int kMenuThumbs = 155;

// Adapts LoadThumbnail to the loader signature RunThumbJob expects; the uint32_t argument is
// ignored.
bool LoadForCell(const std::string& path, uint32_t, int w, int h, RasterImage& out) {
    return LoadThumbnail(path, static_cast<uint32_t>(w), static_cast<uint32_t>(h), out);
}

// The QImage only wraps b.rgb, with rows of width × 3 bytes; copy() makes the pixmap independent
// of the bitmap, which is discarded after delivery.
QPixmap ToPixmap(const ThumbBitmap& b) {
    QImage img(b.rgb.data(), b.width, b.height, b.width * 3, QImage::Format_RGB888);
    return QPixmap::fromImage(img.copy());
}

}  // namespace

// The stop flag is shared, so a running worker keeps its own flag alive even after StopRendering
// replaces stop_.
CThumbView::CThumbView(ThumbHost& host, QWidget* parent)
    : QListWidget(parent), host_(host), stop_(std::make_shared<std::atomic<bool>>(false)) {
    setObjectName(QStringLiteral("ListView"));
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    // Names shortened so that a series (photo_01.jpg, photo_02.jpg ...) stays told apart.
    setItemDelegate(new ThumbNameDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CThumbView::~CThumbView() {
    StopRendering();
}

// Uses the size set on the view if positive, then the configuration's value if positive, and 2
// otherwise.
int CThumbView::ThumbnailNum() const {
    if (thumbnailNum_ > 0) return thumbnailNum_;
    if (ConfigFile* config = AppConfig()) {
        int n = 0;
        config->GetInt(u"thumbnailNum", n, u"TAKE_PHOTOS_SET");
        if (n > 0) return n;
    }
    return 2;
}

// The grid adds 6 px across and one text line plus 10 px down to the icon size, leaving room for
// the name under each icon.
void CThumbView::ComputeCellSize() {
    // The viewport is the client area without a visible vertical scroll bar.
    const int d = viewport()->width();
    const auto cell = ThumbCellSize(ThumbnailNum(), d);
    // With no usable size for this width, the previous cell is kept, and cell_.width stays 0 if
    // none was ever set.
    if (!cell || cell->width <= 0 || cell->height <= 0) return;
    cell_ = *cell;
    setIconSize(QSize(cell_.width, cell_.height));
    setGridSize(QSize(cell_.width + 6, cell_.height + fontMetrics().height() + 10));
    doItemsLayout();
}

// A snapshot of paths and hidden flags, copied into each job so that workers never read the live
// list.
std::vector<ThumbSource> CThumbView::Sources() const {
    std::vector<ThumbSource> sources;
    for (const ImageFileEntry& e : host_.Files().Entries())
        sources.push_back({ToUtf8(e.path), e.hidden});
    return sources;
}

// Without a cell size nothing is rendered. Only the latest add job is kept in addJob_; refresh
// jobs accumulate until StopRendering clears them.
void CThumbView::StartJob(const ThumbJob& job, bool addJob) {
    if (cell_.width <= 0) ComputeCellSize();
    if (cell_.width <= 0) return;
    QPointer<CThumbView> self(this);
    const quint64 generation = generation_;
    auto stop = stop_;
    auto future = QtConcurrent::run([self, generation, stop, job, cell = cell_, sources = Sources()] {
        // The callback runs on the worker thread; the bitmap is moved into a call queued on the
        // application's thread, and the QPointer drops it if the view is gone.
        RunThumbJob(job, sources, cell, &LoadForCell, *stop, [&](long slot, ThumbBitmap&& bitmap) {
            QMetaObject::invokeMethod(
                qApp,
                [self, generation, slot, b = std::move(bitmap)]() mutable {
                    if (self) self->Deliver(generation, slot, std::move(b));
                },
                Qt::QueuedConnection);
        });
    });
    if (addJob)
        addJob_ = future;
    else
        refreshJobs_.push_back(future);
}

// Deliveries from an older generation or for a slot that no longer exists are dropped. Every row
// is scanned because rows and slots differ once an entry is hidden.
void CThumbView::Deliver(quint64 generation, long slot, ThumbBitmap bitmap) {
    if (generation != generation_ || slot < 0 || slot >= static_cast<long>(slots_.size())) return;
    slots_[static_cast<size_t>(slot)] = ToPixmap(bitmap);
    // The item showing this slot: items map one to one onto entries that are not hidden.
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* it = item(row);
        if (it->data(Qt::UserRole).toLongLong() == slot)
            it->setIcon(QIcon(slots_[static_cast<size_t>(slot)]));
    }
}

QPixmap CThumbView::SlotPixmap(long slot) const {
    return slot >= 0 && slot < static_cast<long>(slots_.size()) ? slots_[static_cast<size_t>(slot)]
                                                                : QPixmap();
}

// After the jobs finish, posted events are processed so that their queued Deliver calls run before
// this returns.
void CThumbView::WaitForRendering() {
    if (addJob_.isValid()) addJob_.waitForFinished();
    for (auto& f : refreshJobs_)
        f.waitForFinished();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The order matters: raise the flag, wait, bump the generation, and only then install a fresh
// flag, because the old flag must stay raised for the jobs it stopped.
void CThumbView::StopRendering() {
    stop_->store(true);
    for (auto& f : refreshJobs_)
        f.waitForFinished();
    refreshJobs_.clear();
    if (addJob_.isValid()) addJob_.waitForFinished();
    // Thumbnails still on their way belong to the old list.
    ++generation_;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    refreshRunning_ = false;
}

// Nothing happens when Append refuses the path. A previous add job is awaited first because
// addJob_ is overwritten below.
void CThumbView::AddFile(const QString& path) {
    ImageFileList& files = host_.Files();
    if (!files.Append(path.toStdU16String())) return;
    if (addJob_.isValid()) addJob_.waitForFinished();
    if (cell_.width <= 0) ComputeCellSize();
    const long index = static_cast<long>(files.Size()) - 1;
    // max keeps slots_ from shrinking if it is already longer than the list.
    slots_.resize(std::max(slots_.size(), files.Size()));
    auto* it =
        new QListWidgetItem(QString::fromStdU16String(files.At(static_cast<size_t>(index)).name), this);
    it->setData(Qt::UserRole, static_cast<qlonglong>(index));
    it->setToolTip(path);
    current_ = index;
    SelectOnly(count() - 1);
    scrollToItem(it);
    // The new entry's thumbnail is rendered as an add job rather than by a full refresh.
    StartJob(ThumbJob{index, index + 1, index}, true);
    host_.StripChanged();
}

// Hidden entries get a slot but no item, so rows and entry indexes diverge: for entries 0, 1
// (hidden) and 2, rows 0 and 1 carry 0 and 2. All slots are reset to empty pixmaps.
void CThumbView::RebuildItems() {
    const ImageFileList& files = host_.Files();
    clear();
    slots_.assign(files.Size(), QPixmap());
    for (size_t i = 0; i < files.Size(); ++i) {
        if (files.At(i).hidden) continue;
        auto* it = new QListWidgetItem(QString::fromStdU16String(files.At(i).name), this);
        it->setData(Qt::UserRole, static_cast<qlonglong>(i));
        it->setToolTip(QString::fromStdU16String(files.At(i).path));
    }
}

// Does nothing for an empty list or a viewport of 20 px or less.
void CThumbView::Refresh() {
    const ImageFileList& files = host_.Files();
    if (files.Empty() || viewport()->width() <= 20) return;
    StopRendering();
    ComputeCellSize();
    refreshRunning_ = true;
    // Updates are off while items are rebuilt, so the strip is repainted once instead of once per
    // item.
    setUpdatesEnabled(false);
    RebuildItems();
    setUpdatesEnabled(true);
    if (current_ >= 0 && current_ < count()) item(static_cast<int>(current_))->setSelected(true);
    const QScrollBar* bar = verticalScrollBar();
    // Rendering starts from the first visible entry as the scroll bar places it.
    const long v = FirstVisibleIndex(bar->value(), bar->maximum(), static_cast<long>(files.Size()));
    for (const ThumbJob& job : RefreshJobs(v, static_cast<long>(files.Size())))
        StartJob(job, false);
    // The refresh counts as running until both jobs are done.
    QPointer<CThumbView> self(this);
    // The watcher waits on copies of the futures, so it never touches refreshJobs_ while
    // StopRendering clears it.
    auto jobs = refreshJobs_;
    auto gen = generation_;
    (void)QtConcurrent::run([self, jobs, gen]() mutable {
        for (auto& f : jobs)
            f.waitForFinished();
        QMetaObject::invokeMethod(
            qApp,
            [self, gen] {
                // The generation check keeps an older watcher from ending a refresh that started
                // after it.
                if (self && self->generation_ == gen) self->refreshRunning_ = false;
            },
            Qt::QueuedConnection);
    });
}

// Starting a new list forgets the opened and remembered rows, and the selection is cleared at the
// end.
void CThumbView::ShowEntries() {
    StopRendering();
    current_ = -1;
    remembered_ = -1;
    const ImageFileList& files = host_.Files();
    if (!files.Empty() && viewport()->width() > 20) {
        Refresh();
    } else {
        // Refresh leaves an empty list or a narrow strip alone; the items must still follow the list.
        RebuildItems();
    }
    clearSelection();
    host_.StripChanged();
}

// Only the base handling; cell sizes are recomputed by Refresh, not on resize.
void CThumbView::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
}

// An out-of-range index leaves nothing selected. The Current flag moves the current row without
// adding to the selection.
void CThumbView::SelectOnly(long index) {
    clearSelection();
    if (index >= 0 && index < count()) {
        item(static_cast<int>(index))->setSelected(true);
        setCurrentRow(static_cast<int>(index), QItemSelectionModel::Current);
    }
}

void CThumbView::ScrollToItem(long target) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(static_cast<int>(StepScrollPosition(target, bar->maximum(), count())));
}

// Rows in ascending order, so front() is the topmost selected row.
std::vector<long> CThumbView::SelectedIndexes() const {
    std::vector<long> rows;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected()) rows.push_back(row);
    return rows;
}

// StepSelection works from the topmost selected row, or -1 with none; when it reports no change,
// nothing is touched.
void CThumbView::Step(int flags, long index) {
    const std::vector<long> selected = SelectedIndexes();
    const StepOutcome out = StepSelection(count(), selected.empty() ? -1 : selected.front(), flags, index);
    if (!out.changed) return;
    SelectOnly(out.select);
    if (out.select >= 0) ScrollToItem(out.select);
    if (out.moveCurrent) current_ = out.select;
    host_.StripChanged();
}

// An index without a path returns false and leaves current_ as it was.
bool CThumbView::OpenItem(long index) {
    const QString path = PathOf(index);
    if (path.isEmpty()) return false;
    current_ = index;
    host_.StripChanged();
    return host_.ShowImageFile(path);
}

QString CThumbView::PathOf(long index) const {
    return QString::fromStdU16String(host_.Files().PathOf(index));
}

// The path is read before Step moves the selection. With nothing selected, first is -1 and the
// path is that of index 0.
QString CThumbView::NextPath(bool move) {
    const std::vector<long> selected = SelectedIndexes();
    const long first = selected.empty() ? -1 : selected.front();
    const QString path = PathOf(first + 1);
    if (move) Step(kStepForward, -1);
    return path;
}

// Gives an empty path when the topmost selected row is 0 or nothing is selected.
QString CThumbView::PreviousPath(bool move) {
    const std::vector<long> selected = SelectedIndexes();
    const long first = selected.empty() ? -1 : selected.front();
    const QString path = first > 0 ? PathOf(first - 1) : QString();
    if (move) Step(kStepBack, -1);
    return path;
}

bool CThumbView::IsFirst() const {
    return StripIsFirst(current_, count());
}

bool CThumbView::IsLast() const {
    return StripIsLast(current_, count());
}

// An empty strip does nothing.
void CThumbView::GoFirst() {
    if (count() == 0) return;
    OpenItem(0);
    SelectOnly(0);
    ScrollToItem(0);
}

void CThumbView::GoLast() {
    if (count() == 0) return;
    const long last = count() - 1;
    OpenItem(last);
    SelectOnly(last);
    ScrollToItem(last);
}

// Refused while a refresh is running. The question defaults to No, which keeps the files; Cancel
// and a host veto both stop before anything changes.
void CThumbView::DeleteSelected() {
    const std::vector<long> selected = SelectedIndexes();
    if (selected.empty()) return;
    if (refreshRunning_) {
        AskString(kMsgRefreshRunning, MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    const int answer = ShowMessage(MessageRequest{ResString(kMsgDeleteFilesToo).toStdU16String(),
                                                  MessageButtons::YesNoCancel, MessageIcon::Question,
                                                  kMsgDeleteFilesToo, kIdNo});  // No: keep the files
    if (answer == kIdCancel) return;
    std::vector<QString> paths;
    for (long index : selected)
        paths.push_back(PathOf(index));
    if (!host_.ConfirmDropResults(paths)) return;
    // Workers read copies of the paths, but their slots shift with the deletion: stop them first.
    StopRendering();
    ImageFileList& files = host_.Files();
    // Rows go from the bottom up so that lower indexes stay valid: for rows 2 and 5, row 5 goes
    // first.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const long index = *it;
        delete takeItem(static_cast<int>(index));
        // The path is read while the entry still exists, before RemoveAt.
        const QString path = PathOf(index);
        if (answer == kIdYes && !QFile::remove(path))
            qCWarning(lcCapture, "could not delete %s", qUtf8Printable(path));
        files.RemoveAt(static_cast<size_t>(index));
        // The slot is erased with its entry so that later slots stay aligned with the list.
        if (index < static_cast<long>(slots_.size())) slots_.erase(slots_.begin() + index);
        host_.ForgetResult(path);
    }
    // The remaining items are numbered again, since their entries moved down.
    for (int row = 0; row < count(); ++row)
        item(row)->setData(Qt::UserRole, static_cast<qlonglong>(row));
    const DeleteFollowUp follow = FollowUpAfterDelete(selected.front(), remembered_, count());
    if (follow.act) {
        current_ = follow.open;
        SelectOnly(follow.open);
        if (follow.open >= 0) ScrollToItem(follow.open);
        host_.ShowImageFile(PathOf(follow.open));
    } else if (current_ >= count()) {
        current_ = count() - 1;
    }
    remembered_ = -1;
    host_.StripChanged();
}

// Files are deleted only on Yes, and only for entries that are not hidden; the list and the host's
// results are cleared either way.
void CThumbView::ClearAll() {
    const int answer = ShowMessage(MessageRequest{ResString(kMsgDeleteFilesToo).toStdU16String(),
                                                  MessageButtons::YesNoCancel, MessageIcon::Question,
                                                  kMsgDeleteFilesToo, kIdNo});  // No: keep the files
    if (answer == kIdCancel || !host_.ConfirmDropAllResults()) return;
    StopRendering();
    clear();
    slots_.clear();
    ImageFileList& files = host_.Files();
    if (answer == kIdYes)
        for (const ImageFileEntry& e : files.Entries())
            if (!e.hidden && !QFile::remove(QString::fromStdU16String(e.path)))
                qCWarning(lcCapture, "could not delete %s",
                          qUtf8Printable(QString::fromStdU16String(e.path)));
    files.Clear();
    host_.ClearResults();
    current_ = -1;
    host_.StripChanged();
}

// The first selected row is remembered before any deletion, so the follow-up can use it.
void CThumbView::DeleteKey() {
    const std::vector<long> selected = SelectedIndexes();
    remembered_ = selected.empty() ? -1 : selected.front();
    if (host_.BusyWithCommand())
        AskString(kMsgBusyWithCommand, MessageButtons::Ok, MessageIcon::Information);
    else
        DeleteSelected();
}

void CThumbView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        DeleteKey();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// The row under a right click is remembered before the base class changes the selection.
void CThumbView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        remembered_ = index.isValid() ? index.row() : -1;
    }
    QListWidget::mousePressEvent(event);
}

// Handled after the base class has updated the selection. A plain click opens the item, Shift or
// Control only select, and the host hears of the click in every case.
void CThumbView::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) OpenItem(index.row());
    host_.ThumbnailClicked(PathOf(index.row()));
}

// Only over an item, and not while the host is busy with a command.
void CThumbView::contextMenuEvent(QContextMenuEvent* event) {
    if (!indexAt(event->pos()).isValid()) return;
    if (host_.BusyWithCommand()) {
        AskString(kMsgBusyWithCommand, MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    // Without the resource menu a built-in one is used; each action carries its command id in its
    // data.
    std::unique_ptr<QMenu> menu(ResPopupMenu(kMenuThumbs, this));
    if (!menu) {
        menu = std::make_unique<QMenu>(this);
        for (auto [id, text] : {std::pair{int(kCmdDeleteSelected), tr("Delete")},
                                {int(kCmdClearAll), tr("Clear all")},
                                {int(kCmdRefreshStrip), tr("Refresh")},
                                {int(kCmdSavePdf), tr("Save as PDF")}})
            menu->addAction(text)->setData(id);
    }
    QAction* chosen = menu->exec(event->globalPos());
    if (!chosen) return;
    const int id = chosen->data().toInt();
    // The strip handles its own three commands; any other nonzero id goes to the host, and id 0 is
    // ignored.
    if (id == kCmdDeleteSelected)
        DeleteSelected();
    else if (id == kCmdClearAll)
        ClearAll();
    else if (id == kCmdRefreshStrip)
        Refresh();
    else if (id != 0)
        host_.RouteCommand(id);
}

namespace {

// One runner shared by every strip; an empty one means the drag runs normally.
CThumbView::DragRunner& Runner() {
    static CThumbView::DragRunner runner;
    return runner;
}

}  // namespace

void CThumbView::SetDragRunner(DragRunner runner) {
    Runner() = std::move(runner);
}

// Files are offered as URLs, with half the icon size for the drag picture. A set runner performs
// the drag instead of exec, and the QDrag is deleted later, after the drag has run.
void CThumbView::startDrag(Qt::DropActions supportedActions) {
    const QList<QListWidgetItem*> items = selectedItems();
    if (items.isEmpty()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    if (QListWidgetItem* first = currentItem(); first && !first->icon().isNull())
        drag->setPixmap(first->icon().pixmap(iconSize() / 2));
    // The base class removes the dragged rows after a move; here the result is only looked at, never
    // acted on.
    if (Runner())
        Runner()(*drag, supportedActions);
    else
        drag->exec(supportedActions, defaultDropAction());
    drag->deleteLater();
}

// Only file URLs are offered.
QStringList CThumbView::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

// Each item's row gives its path through PathOf.
QMimeData* CThumbView::mimeData(const QList<QListWidgetItem*>& items) const {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (QListWidgetItem* it : items)
        urls << QUrl::fromLocalFile(PathOf(row(it)));
    data->setUrls(urls);
    return data;
}

}  // namespace velloc
