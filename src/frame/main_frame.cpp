/*
 * The main window connects the document, the pane views and the bars through a CommandRouter. Its
 * chain is rebuilt on each query as active view, document, this frame, then the application. A 250
 * ms timer and each menu opening refresh command states and pull the title from the document.
 * Splitter sizes come from the PaneInfo values outerColumn0_ and innerRow0_. Drags, thumbnail-only
 * mode, mode switches and the result pane change these values, and ApplyOuterLayout /
 * ApplyInnerLayout reapply them. The first layout waits for showEvent, so real client sizes are
 * known.
 */
#include "main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "app_parts.h"
#include "button_codes.h"
#include "command_router.h"
#include "document_interface.h"
#include "image_toolbar.h"
#include "language_table.h"
#include "log_categories.h"
#include "program_files.h"
#include "recent_file_list.h"
#include "resource_set.h"
#include "skinned_rebar.h"
#include "trim_menu.h"
#include "velloc_app.h"
#include "velloc_ids.h"

namespace velloc {
namespace {

// Set by the constructor and cleared by the destructor only while it still points to that frame;
// Instance returns it.
CMainFrame* g_frame = nullptr;

// Status-bar pane order: index i given to SetPaneText or PaneText addresses the label built from
// kIndicators[i].
constexpr int kIndicators[5] = {kStrIndicatorIndex, kStrIndicatorName, kStrIndicatorSize,
                                kStrIndicatorDimensions, kStrIndicatorZoom};
// Offset in frame coordinates, mapped to global coordinates, where the floating result bar and
// second toolbar window appear.
constexpr QPoint kFloatPoint(300, 300);
// Button indexes in the main toolbar, counted with separators included, as ImageToolBar numbers
// them.
constexpr int kSearchButton = 9;
constexpr int kSearchCommandButton = 10;
// Command states and the title are polled four times a second.
constexpr int kUpdateIntervalMs = 250;

bool IsPrintCommand(int id) {
    return id == kCmdPrint96 || id == kCmdPrintSetup || id == kCmdPrint || id == kCmdPrintPreview;
}

// The pane view that holds a widget, if any.
QWidget* PaneOf(QWidget* widget, std::initializer_list<QWidget*> panes) {
    // Walks from the widget up through its parents, skipping null panes, and returns the first
    // pane met; a child editor inside the result view yields resultView_.
    for (QWidget* w = widget; w; w = w->parentWidget())
        for (QWidget* pane : panes)
            if (pane && w == pane) return pane;
    return nullptr;
}

}  // namespace

MainWindowHost* CreateMainWindowHost(CVellocApp& app) {
    // The document is created before the frame so it can be handed to the constructor. It is then
    // reparented, so deleting the frame deletes it.
    DocumentInterface* document = AppParts::CreateDocument(nullptr);
    auto* frame = new CMainFrame(app, document);
    document->setParent(frame);
    return frame;
}

CMainFrame* CMainFrame::Instance() {
    return g_frame;
}

CMainFrame::CMainFrame(CVellocApp& app, DocumentInterface* document)
    : QMainWindow(nullptr), app_(app), document_(document) {
    // Set before anything is built, so Instance already returns this frame while the constructor
    // and OnFrameCreated run.
    g_frame = this;
    setObjectName(QStringLiteral("CMainFrame"));
    router_ = new CommandRouter(this, [this] {
        std::vector<CommandOwner*> chain;
        // The active view joins the chain only if it implements CommandOwner; otherwise the
        // document comes first.
        if (auto* view = dynamic_cast<CommandOwner*>(activeView_.data())) chain.push_back(view);
        if (document_) chain.push_back(document_);
        chain.push_back(this);
        chain.push_back(&app_);
        return chain;
    });
    router_->SetBeforeDispatch([this](int id) {
        // Print commands are always routed with the upper view active, so that view heads the
        // chain even when focus is elsewhere.
        if (IsPrintCommand(id) && upperView_) SetActiveView(upperView_);
    });
    app_.SetEngineVersionSource(&AppParts::EngineVersion);
    setAcceptDrops(true);

    // BuildCommands fills this frame's own table. The bars and menus then fetch primary actions
    // from the router, and CreateClient creates the panes and sets the active view.
    BuildCommands();
    CreateBars();
    CreateMenus();
    CreateClient();
    // Ctrl+F (shown beside the search command in the menu) puts the caret into the search box; Enter there
    // or the toolbar button searches.
    QKeySequence findKey(QKeySequence::Find);
    // If the search action carries a shortcut, the key moves to the QShortcut below, so pressing
    // it focuses the box instead of running a search; otherwise the standard Find key is used.
    if (QAction* search = Action(kCmdSearch); search && !search->shortcut().isEmpty()) {
        findKey = search->shortcut();
        search->setShortcut(QKeySequence());
    }
    auto* find = new QShortcut(findKey, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &CMainFrame::FocusSearchBox);

    // The active view follows focus into any of the three panes; focus anywhere else, such as the
    // search box, leaves it unchanged.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (QWidget* pane = PaneOf(now, {upperView_, resultView_, thumbView_})) SetActiveView(pane);
    });
    updateTimer_ = new QTimer(this);
    updateTimer_->setInterval(kUpdateIntervalMs);
    connect(updateTimer_, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    updateTimer_->start();

    if (const ResourceSet* res = app_.Resources())
        documentTitle_ = res->String(kStrDocumentTemplate).section(QLatin1Char('\n'), 1, 1);
    UpdateTitle();
    if (document_) document_->OnFrameCreated(this);
    // States are refreshed at once, so actions are correct before the first timer tick.
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    if (g_frame == this) g_frame = nullptr;
    delete secondToolWindow_;
}

void CMainFrame::BuildCommands() {
    commands_.Add(
        kCmdThumbnailOnly, [this] { ToggleThumbnailOnly(); },
        [this] {
            // thumbnailOnly_ is used as a flag: 1 while the work column is collapsed.
            return CommandState{true, thumbnailOnly_ != 0};
        });
    commands_.Add(
        kCmdSecondToolBar, [this] { ToggleSecondToolBar(); },
        [this] {
            return CommandState{true, secondToolWindow_ && secondToolWindow_->isVisible()};
        });
    commands_.Add(kCmdPrintScaling94, [this] {
        printScaling_ = kPrintScaling94;
        update();
    });
    commands_.Add(kCmdPrintScaling96, [this] {
        printScaling_ = kPrintScaling96;
        update();
    });
    // The document handles the view switch itself when it has it; this keeps it working without one.
    commands_.Add(kCmdToggleView, [this] { SwitchMode(); });
}

void CMainFrame::CreateBars() {
    const ResourceSet* res = app_.Resources();
    // A static empty set lets bars and menus be built with no resources; toolbars keep a pointer
    // to it, so it must outlive them.
    static const ResourceSet empty;
    if (!res) res = &empty;
    const auto actions = [this](int id) { return router_->ActionFor(id); };

    // The rebar with the main toolbar.
    const QString skin =
        QString::fromStdU16String(SkinFile(app_.Config(), app_.ProgramFolder(), u"toolBarBack"));
    rebar_ = new SkinnedRebar(skin, this);
    addToolBar(Qt::TopToolBarArea, rebar_);
    mainToolBar_ = new ImageToolBar(QStringLiteral("toolbar128"), rebar_);
    mainToolBar_->SetTransparent(true);
    mainToolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // LoadToolBar first gives the bar its own 16-pixel images; SetImages then replaces them with
    // 78-pixel strips, or leaves them if any strip fails to cut.
    mainToolBar_->LoadToolBar(*res, 128, actions);
    mainToolBar_->SetImages(*res, 78, 162, 163, 161);
    rebar_->addWidget(mainToolBar_);

    // The second toolbar floats in its own small window and never docks.
    secondToolWindow_ = new QWidget(this, Qt::Tool);
    secondToolWindow_->setObjectName(QStringLiteral("toolwindow186"));
    secondToolWindow_->setWindowTitle(res->CommandTip(186));
    auto* toolLayout = new QVBoxLayout(secondToolWindow_);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    secondToolBar_ = new ImageToolBar(QStringLiteral("toolbar186"), secondToolWindow_);
    secondToolBar_->LoadToolBar(*res, 186, actions);
    secondToolBar_->SetImages(*res, 28, 191, 190, 189);
    toolLayout->addWidget(secondToolBar_);

    // Status bar: the tool hint at the left, then the five panes.
    toolHint_ = new QLabel(this);
    toolHint_->setObjectName(QStringLiteral("toolHint"));
    statusBar()->addWidget(toolHint_, 1);
    // Each pane starts with its indicator string as text and is named after its indicator id.
    for (int i = 0; i < 5; ++i) {
        auto* pane = new QLabel(res->String(kIndicators[i]), this);
        pane->setObjectName(QStringLiteral("pane%1").arg(kIndicators[i]));
        pane->setContentsMargins(6, 0, 6, 0);
        pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        statusBar()->addPermanentWidget(pane);
        panes_[i] = pane;
    }

    // The result bar: may dock on every side, starts floating and hidden.
    resultBar_ = new QDockWidget(res->DialogText(181, 0), this);
    resultBar_->setObjectName(QStringLiteral("bar181"));
    auto* barContent = new QWidget(resultBar_);
    auto* barLayout = new QVBoxLayout(barContent);
    auto* barLabel = new QLabel(barContent);
    barLabel->setObjectName(QStringLiteral("c1086"));
    auto* barText = new QTextEdit(barContent);
    barText->setObjectName(QStringLiteral("c1084"));
    barText->setReadOnly(true);
    barText->setAcceptRichText(false);
    resultBarText_ = barText;
    barLayout->addWidget(barLabel);
    barLayout->addWidget(barText);
    res->ApplyDialogTexts(181, barContent);
    resultBar_->setWidget(barContent);
    resultBar_->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::RightDockWidgetArea, resultBar_);
    resultBar_->setFloating(true);
    resultBar_->move(mapToGlobal(kFloatPoint));
    // The result bar starts floating at kFloatPoint and hidden, until ShowResultBar opens it.
    resultBar_->hide();

    // Button 9 carries the search box (its command is handled nowhere); button 10 searches.
    mainToolBar_->SetButtonInfo(kSearchButton, kCmdSearchBox, 10);
    mainToolBar_->SetButtonInfo(kSearchCommandButton, kCmdSearch, 9);
    // The box is a plain child of the toolbar laid over button 9, not a toolbar widget;
    // PositionSearchBox keeps it on the button.
    searchBox_ = new QLineEdit(mainToolBar_);
    searchBox_->setObjectName(QStringLiteral("c1015"));
    searchBox_->setClearButtonEnabled(true);
    connect(searchBox_, &QLineEdit::returnPressed, this, [this] { ExecuteCommand(kCmdSearch); });
    // The filter reports the button's resize, move, show and hide events, so the box can follow
    // it.
    if (QWidget* button = mainToolBar_->ButtonWidget(kSearchButton)) button->installEventFilter(this);
    searchBox_->show();
}

void CMainFrame::CreateMenus() {
    const ResourceSet* res = app_.Resources();
    if (!res) return;
    TrimMenu::SetImageSize(QSize(16, 16));
    menu_ = new TrimMenu(this);
    menu_->LoadMenu(*res, 128, menuBar(), [this](int id) { return router_->ActionFor(id); });
    menu_->LoadToolbarImages(*res, 168, 170);
    // Fly-by help in the status bar and tooltips for the menu commands.
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int id = CommandRouter::CommandId(action);
        if (id == 0) continue;
        action->setStatusTip(res->CommandPrompt(id));
        action->setToolTip(res->CommandTip(id));
    }
    // Each popup refreshes states just before it opens, so items are never stale by up to one
    // timer interval.
    for (QMenu* popup : menu_->Popups())
        connect(popup, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    // Shortcuts work while no menu is open.
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (CommandRouter::CommandId(action) != 0) addAction(action);
    RebuildRecentMenu();
    // Labels and commands stay in step with the list whatever changed it (an open, a thumbnail, previous /
    // next, save as, a file that could not be opened).
    connect(&app_.RecentFiles(), &RecentFileList::changed, this, &CMainFrame::RebuildRecentMenu);
}

QMenu* CMainFrame::RecentMenu() const {
    if (!menu_ || menu_->Popups().empty()) return nullptr;
    const LanguageInfo* language = LanguageByIndex(app_.LanguageIndex());
    const QList<QAction*> items = menu_->Popups().front()->actions();
    // The recent-files submenu's position in the first popup depends on the language; 13 is used
    // when the language is unknown.
    const int position = language ? language->recentMenuPosition : 13;
    // A position past the end, or an item without a submenu, yields null, and RebuildRecentMenu
    // then does nothing.
    return position < items.size() ? items[position]->menu() : nullptr;
}

void CMainFrame::RebuildRecentMenu() {
    QMenu* recent = RecentMenu();
    if (!recent) return;
    // removeAction only detaches; the primary actions live on in the router and are reused on the
    // next rebuild.
    for (QAction* action : recent->actions())
        recent->removeAction(action);
    const QStringList entries = app_.RecentFiles().Entries();
    // An empty list shows a single disabled item instead of commands.
    if (app_.RecentFiles().Empty()) {
        auto* none = recent->addAction(app_.LoadString(kStrNoRecentFiles));
        none->setEnabled(false);
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        // Empty entries are skipped but i still advances, so ids and accelerators stay tied to
        // list position; entry 2 gets kCmdFirstRecentFile + 2 and "&3".
        if (entries[i].isEmpty()) continue;
        QAction* action = router_->ActionFor(kCmdFirstRecentFile + i);
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(entries[i]));
        recent->addAction(action);
    }
}

void CMainFrame::RecentFilesChanged() {
    RebuildRecentMenu();
}

void CMainFrame::CreateClient() {
    // The outer horizontal splitter holds the inner vertical splitter (upper view over result
    // view) on the left and the thumbnails on the right.
    outer_ = new QSplitter(Qt::Horizontal, this);
    outer_->setObjectName(QStringLiteral("outerSplitter"));
    inner_ = new QSplitter(Qt::Vertical, outer_);
    inner_->setObjectName(QStringLiteral("innerSplitter"));
    upperView_ = AppParts::CreateImageView(inner_);
    resultView_ = AppParts::CreateResultView(inner_);
    inner_->addWidget(upperView_);
    inner_->addWidget(resultView_);
    thumbView_ = AppParts::CreateThumbnailView(outer_);
    outer_->addWidget(inner_);
    outer_->addWidget(thumbView_);
    // Extra space on resize goes to the thumbnail column and the result row; the event filter then
    // reapplies the stored ideals anyway.
    outer_->setStretchFactor(0, 0);
    outer_->setStretchFactor(1, 1);
    inner_->setStretchFactor(0, 0);
    inner_->setStretchFactor(1, 1);
    setCentralWidget(outer_);
    outer_->installEventFilter(this);

    connect(outer_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = outer_->sizes();
        // A drag records the new ideal width, so later resizes keep it. Thumbnails are refreshed
        // only after the event loop returns, once the splitter has settled.
        outerColumn0_.ideal = sizes.value(0);
        QTimer::singleShot(0, this, &CMainFrame::RefreshThumbnails);
    });
    // The result bar mirrors the result view only when that view is a QPlainTextEdit, and only
    // while the bar is visible.
    if (auto* text = qobject_cast<QPlainTextEdit*>(resultView_.data()))
        connect(text, &QPlainTextEdit::textChanged, this, [this] {
            if (resultBar_ && resultBar_->isVisible()) UpdateResultBar();
        });
    connect(inner_, &QSplitter::splitterMoved, this, [this] { innerRow0_.ideal = inner_->sizes().value(0); });
    SetActiveView(upperView_);
}

QSize CMainFrame::ClientSize() const {
    return outer_ ? outer_->size() : size();
}

void CMainFrame::ApplyInitialLayout() {
    const QSize client = ClientSize();
    // The work column's ideal comes from WorkAreaWidth, and the upper row asks for the full client
    // height, so Split gives it all the room it allows.
    outerColumn0_ = PaneInfo{pane_layout::WorkAreaWidth(client.width()), pane_layout::kMinimum};
    innerRow0_ = PaneInfo{client.height(), pane_layout::kMinimum};
    // Set before applying, so from now on every resize of the outer splitter reapplies the layout
    // in the event filter.
    laidOut_ = true;
    ApplyOuterLayout();
    ApplyInnerLayout();
    SetActiveView(upperView_);
}

void CMainFrame::ApplyOuterLayout() {
    if (!outer_) return;
    const auto [work, thumbs] = pane_layout::Split(outer_->width(), outer_->handleWidth(), outerColumn0_,
                                                   outerColumn0_.minimum == 0 ? 0 : 10);
    outer_->setSizes({work, thumbs});
}

void CMainFrame::ApplyInnerLayout() {
    if (!inner_) return;
    const auto [upper, result] = pane_layout::Split(inner_->height(), inner_->handleWidth(), innerRow0_);
    inner_->setSizes({upper, result});
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Resizes before the first layout are ignored, so ideals are never applied against a size not
    // yet known.
    if (watched == outer_ && event->type() == QEvent::Resize && laidOut_) {
        ApplyOuterLayout();
        ApplyInnerLayout();
        // Every recalculation of the layout updates the views of the document.
        QTimer::singleShot(0, this, &CMainFrame::RefreshThumbnails);
    }
    if (searchBox_ && watched == mainToolBar_->ButtonWidget(kSearchButton) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show ||
         event->type() == QEvent::Hide))
        PositionSearchBox();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::PositionSearchBox() {
    QWidget* button = mainToolBar_->ButtonWidget(kSearchButton);
    if (!button || !searchBox_) return;
    // The box is shown only while its button is, so it disappears when the toolbar hides or
    // overflows the button.
    searchBox_->setVisible(button->isVisible());
    QRect r = button->geometry();
    // The box keeps the middle half of the button's height: a 24-pixel button gives quarter 6 and
    // a 12-pixel box.
    const int quarter = r.height() / 4;
    r.adjust(0, quarter, 0, -quarter);
    searchBox_->setGeometry(r);
    searchBox_->raise();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show lays out, shows the second toolbar and places the search box; later
    // shows keep the user's sizes.
    if (!laidOut_) {
        ApplyInitialLayout();
        if (secondToolWindow_) {
            secondToolWindow_->adjustSize();
            secondToolWindow_->move(mapToGlobal(kFloatPoint));
            secondToolWindow_->show();
        }
        PositionSearchBox();
        UpdateCommandStates();
    }
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    PositionSearchBox();
}

void CMainFrame::SetActiveView(QWidget* view) {
    activeView_ = view;
}

void CMainFrame::SwitchMode() {
    // The guard stops re-entry while switching; the preview-failure branch clears it first so its
    // recursive call can switch back.
    if (switching_) return;
    switching_ = true;
    if (mode_ == kModeImage) {
        QWidget* video = AppParts::CreateVideoView(inner_);
        ReplaceUpperView(video);
        mode_ = kModeVideo;
        auto* pane = dynamic_cast<VideoPaneInterface*>(video);
        // The new video view becomes active only when it implements VideoPaneInterface and its
        // preview starts.
        if (pane && pane->StartPreview()) {
            SetActiveView(video);
        } else {
            qCWarning(lcFrame, "the live view could not start its preview");
            app_.MessageBox(kMsgPreviewFailed);
            switching_ = false;
            // The recursive call takes the image branch, replacing the video view with a fresh
            // image view.
            SwitchMode();
        }
        // The upper row gets the height VideoModeRow computes from the client height.
        innerRow0_ = pane_layout::VideoModeRow(ClientSize().height());
        ApplyInnerLayout();
    } else {
        ReplaceUpperView(AppParts::CreateImageView(inner_));
        mode_ = kModeImage;
    }
    switching_ = false;
    UpdateCommandStates();
}

void CMainFrame::ReplaceUpperView(QWidget* view) {
    QWidget* old = upperView_;
    // The new view inherits active status when the old one was active or nothing was; otherwise
    // focus stays on the other pane.
    const bool wasActive = !activeView_ || activeView_ == old;
    const QSize size = old ? old->size() : QSize();
    if (old) {
        // The old view goes at once from the pane; it is deleted once the current event is done, since the
        // switch may have been started by one of its own commands.
        old->hide();
        // Reparenting to null takes the old view out of the splitter at once, before deleteLater
        // removes it.
        old->setParent(nullptr);
        old->deleteLater();
    }
    // Index 0 puts the new view above the result view.
    inner_->insertWidget(0, view);
    upperView_ = view;
    if (size.isValid()) view->resize(size);
    view->show();
    if (wasActive) SetActiveView(view);
    ApplyInnerLayout();
}

void CMainFrame::ToggleThumbnailOnly() {
    if (!thumbnailOnly_) {
        // The current width and minimum are saved, and then ideal and minimum 0 collapse the work
        // column, leaving only thumbnails.
        savedColumn0_ = PaneInfo{outer_->sizes().value(0), outerColumn0_.minimum};
        outerColumn0_ = PaneInfo{0, 0};
        thumbnailOnly_ = 1;
    } else {
        // The saved width, not the last ideal, is restored, so the column returns to the width it
        // had on screen.
        outerColumn0_ = savedColumn0_;
        thumbnailOnly_ = 0;
    }
    ApplyOuterLayout();
}

void CMainFrame::ToggleSecondToolBar() {
    if (!secondToolWindow_) return;
    if (secondToolWindow_->isVisible()) {
        secondToolWindow_->hide();
        return;
    }
    secondToolWindow_->adjustSize();
    secondToolWindow_->move(mapToGlobal(kFloatPoint));
    secondToolWindow_->show();
}

void CMainFrame::RelayoutForThumbnailCount() {
    const int h = thumbView_ ? thumbView_->height() : ClientSize().height();
    // The work column's ideal width is derived from the thumbnail pane's height, or from the
    // client height when there is no thumbnail view.
    outerColumn0_.ideal = pane_layout::RelayoutWidth(h);
    ApplyOuterLayout();
}

void CMainFrame::OpenResultPane() {
    // The upper and result rows are resized to the split that ResultOpenRow computes from the
    // client height.
    innerRow0_ = pane_layout::ResultOpenRow(ClientSize().height());
    ApplyInnerLayout();
}

void CMainFrame::RefreshThumbnails() {
    // Hidden or missing thumbnail views are skipped, as are views that don't implement
    // ThumbnailPaneInterface.
    if (!thumbView_ || !thumbView_->isVisible()) return;
    if (auto* strip = dynamic_cast<ThumbnailPaneInterface*>(thumbView_.data())) strip->RefreshLayout();
}

void CMainFrame::SetPaneText(int pane, const QString& text) {
    // Only panes 0 to 4 exist; other indexes are ignored.
    if (pane < 0 || pane >= 5) return;
    panes_[pane]->setText(text);
}

void CMainFrame::SetToolHint(const QString& text) {
    if (toolHint_) toolHint_->setText(text);
}

QString CMainFrame::ToolHint() const {
    return toolHint_ ? toolHint_->text() : QString();
}

QString CMainFrame::PaneText(int pane) const {
    return pane >= 0 && pane < 5 ? panes_[pane]->text() : QString();
}

void CMainFrame::FocusSearchBox() {
    if (!searchBox_) return;
    searchBox_->setFocus(Qt::ShortcutFocusReason);
    searchBox_->selectAll();
}

void CMainFrame::UpdateResultBar() {
    auto* result = dynamic_cast<ResultPaneInterface*>(resultView_.data());
    QString text = result ? result->ShownText() : QString();
    // CRLF becomes LF before comparing, so identical text is not set again; setPlainText would
    // reset the bar's cursor and scroll position.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (resultBarText_ && resultBarText_->toPlainText() != text) resultBarText_->setPlainText(text);
}

void CMainFrame::ShowResultBar() {
    if (!resultBar_) return;
    UpdateResultBar();
    resultBar_->show();
    resultBar_->raise();
    if (resultBarText_) resultBarText_->setFocus(Qt::OtherFocusReason);
}

QString CMainFrame::SearchText() const {
    return searchBox_ ? searchBox_->text() : QString();
}

void CMainFrame::SetDocumentTitle(const QString& name) {
    documentTitle_ = name;
    UpdateTitle();
}

void CMainFrame::UpdateTitle() {
    const QString title = app_.LoadString(kStrAppTitle);
    const QString app = title.isEmpty() ? QStringLiteral("Velloc") : title;
    // With a document name, the title reads "Velloc - scan.png", and without one only the
    // application title.
    setWindowTitle(documentTitle_.isEmpty() ? app : app + QStringLiteral(" - ") + documentTitle_);
}

QAction* CMainFrame::Action(int id) const {
    // Only direct children are searched, so this returns the router's primary action, never a
    // toolbar copy.
    return findChild<QAction*>(QStringLiteral("cmd%1").arg(id), Qt::FindDirectChildrenOnly);
}

bool CMainFrame::ExecuteCommand(int id) {
    return router_->Execute(id);
}

void CMainFrame::UpdateCommandStates() {
    // The title follows the document's file however it changed (file open, a thumbnail, previous / next,
    // save as).
    if (document_) {
        const QString title = document_->Title();
        // An empty title from the document never clears the title the frame last set.
        if (!title.isEmpty() && title != documentTitle_) SetDocumentTitle(title);
    }
    router_->UpdateAll();
}

bool CMainFrame::OpenDocumentFile(const QString& path) {
    if (!document_) return false;
    const bool opened = document_->OpenDocumentFile(path);
    // The title is set from the file name only: "/scans/scan.png" gives "scan.png".
    if (opened) SetDocumentTitle(QFileInfo(path).fileName());
    return opened;
}

bool CMainFrame::SaveModified() {
    // Without a document there is nothing to save, so closing may go ahead.
    return !document_ || document_->SaveModified();
}

void CMainFrame::OnButton(int code) {
    auto* video = dynamic_cast<VideoPaneInterface*>(VideoPane());
    // DecideButton chooses the action from the code, the current mode, whether an image is loaded
    // and whether a photo is in progress.
    const ButtonDecision decision =
        DecideButton(static_cast<quint32>(code), 0, mode_, document_ && document_->HasImage(),
                     video && video->BusyWithPhoto());
    switch (decision.action) {
        case ButtonAction::None:
            break;
        case ButtonAction::ToggleMode:
            SwitchMode();
            break;
        case ButtonAction::ZoomIn:
            ExecuteCommand(kCmdZoomIn);
            break;
        case ButtonAction::ZoomOut:
            ExecuteCommand(kCmdZoomOut);
            break;
        case ButtonAction::NextImage:
            ExecuteCommand(kCmdNextImage);
            break;
        case ButtonAction::PreviousImage:
            ExecuteCommand(kCmdPreviousImage);
            break;
        case ButtonAction::TakePhoto:
            // TakePhoto reaches the camera only when the upper pane is a video view implementing
            // the interface.
            if (video) video->TakePhoto();
            break;
        case ButtonAction::Message:
            app_.MessageBox(decision.messageId, MessageButtons::Ok);
            break;
    }
}

void CMainFrame::OnOperationFinished(int commandId) {
    if (document_) document_->OnOperationFinished(commandId);
}

void CMainFrame::OnRecognitionFinished() {
    if (document_) document_->OnRecognitionFinished();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // ConfirmClose runs first; SaveModified is asked only after it agrees, and either refusal
    // keeps the window open.
    if ((document_ && !document_->ConfirmClose()) || !SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
    if (secondToolWindow_) secondToolWindow_->hide();
    // The application is quit explicitly, so the separate tool window can't keep it running.
    QApplication::quit();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted, so other drops never reach dropEvent.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) OpenDocumentFile(url.toLocalFile());
    event->acceptProposedAction();
}

}  // namespace velloc
