#pragma once

#include <QFuture>
#include <QListWidget>
#include <QPixmap>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app_parts.h"
#include "thumb_render.h"
#include "thumb_strip.h"

namespace velloc {

class ThumbHost;

// The thumbnail strip: one icon per image file of the document's list, rendered on background workers.
// The entry list is the document's ImageFileList (ThumbHost::Files), so the two never drift apart; the
// strip keeps the image slots and the items. UI thread only; the workers get copies of the paths and
// hand finished thumbnails back through queued calls, which a generation number discards once the list
// has changed.
class CThumbView : public QListWidget, public ThumbnailPaneInterface, public ThumbStrip {
    Q_OBJECT
  public:
    CThumbView(ThumbHost& host, QWidget* parent = nullptr);
    ~CThumbView() override;

    QObject* StripObject() override { return this; }

    // Appends one image and renders its thumbnail; the new item becomes current and selected.
    void AddFile(const QString& path) override;
    // Recomputes the cell size and rebuilds every item and thumbnail from the visible one outwards. Does
    // nothing with an empty list or a strip 20 pixels wide or less.
    void Refresh() override;
    void RefreshLayout() override { Refresh(); }
    // Makes every item again from the document's list (a search changed it as a whole); thumbnails are
    // rendered as by Refresh when the list is not empty and the strip wide enough.
    void ShowEntries() override;
    // Stops the workers and waits for them.
    void StopRendering();
    bool RefreshRunning() const override { return refreshRunning_; }

    // Moves the selection (flags 256 back / 512 forward; index -1 = the first selected item).
    void Step(int flags, long index);
    bool OpenItem(long index);
    QString PathOf(long index) const override;
    QString NextPath(bool move) override;
    QString PreviousPath(bool move) override;
    bool IsFirst() const override;
    bool IsLast() const override;
    void GoFirst() override;
    void GoLast() override;
    // Asks kMsgDeleteFilesToo and deletes the selected items (Yes: the files too).
    void DeleteSelected();
    // The Delete key and kCmdDeleteSelected: remembers the first selected item, then deletes the
    // selection unless an image command runs (kMsgBusyWithCommand).
    void DeleteKey() override;
    void ClearAll() override;

    long CurrentIndex() const override { return current_; }
    long Count() const override { return count(); }
    std::vector<long> SelectedIndexes() const override;  // ascending
    ThumbCell Cell() const { return cell_; }
    // The thumbnailNum the cell size is computed from (read from the configuration when 0).
    void SetThumbnailNum(int n) { thumbnailNum_ = n; }
    // A slot's thumbnail (tests and drawing).
    QPixmap SlotPixmap(long slot) const;
    // Waits until every running job has delivered (tests and shutdown).
    void WaitForRendering();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    // Drags the selected files out. Whatever the target does with them (a file manager's "Move here"
    // too), the rows stay: they change only through the document's list of image files.
    void startDrag(Qt::DropActions supportedActions) override;

  public:
    // Tests: runs the drag in place of QDrag::exec and gives the target's action; empty restores it.
    using DragRunner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions actions)>;
    static void SetDragRunner(DragRunner runner);

  private:
    void ComputeCellSize();
    // Empties the strip and adds one item per shown entry of the document's list (thumbnails come later).
    void RebuildItems();
    void StartJob(const ThumbJob& job, bool addJob);
    void Deliver(quint64 generation, long slot, ThumbBitmap bitmap);
    std::vector<ThumbSource> Sources() const;
    void SelectOnly(long index);
    void ScrollToItem(long target);
    int ThumbnailNum() const;

    ThumbHost& host_;
    ThumbCell cell_{};
    int thumbnailNum_ = 0;
    std::vector<QPixmap> slots_;
    long current_ = -1;
    long remembered_ = -1;
    bool refreshRunning_ = false;
    std::shared_ptr<std::atomic<bool>> stop_;
    quint64 generation_ = 0;
    QFuture<void> addJob_;
    std::vector<QFuture<void>> refreshJobs_;
};

}  // namespace velloc
