/*
 * Tests CMainFrame, the main window: its two splitters (work area beside thumbnails, upper pane
 * over the result row), switching between image and video mode, button codes, command routing and
 * enabling, the toolbar search box, result bar, status panes, floating toolbar, recent-file menu,
 * title, dropped files and posted thread events. SetUp builds a fresh frame over a
 * PlaceholderDocument after resetting AppParts and the message recorder. Tests that go through
 * TestShell::App().Host() act on the application's own frame, a separate window from the
 * fixture's. FakeVideoView is supplied through the AppParts factory so a test can decide whether
 * the preview starts and count the photos taken.
 */
#include "main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <functional>
#include <memory>

#include "app_parts.h"
#include "image_toolbar.h"
#include "placeholder_views.h"
#include "recent_file_list.h"
#include "shell_fixture.h"
#include "thread_events.h"
#include "velloc_app.h"

namespace velloc {
namespace {

// A camera view whose preview starts or not, and that can try to switch the mode again while starting.
class FakeVideoView : public QWidget, public VideoPaneInterface {
  public:
    static inline bool starts = true;
    static inline bool reenter = false;
    static inline int photos = 0;
    explicit FakeVideoView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("CVideoView")); }
    bool StartPreview() override {
        if (reenter) CMainFrame::Instance()->SwitchMode();
        return starts;
    }
    bool BusyWithPhoto() const override { return false; }
    void TakePhoto() override { ++photos; }
};

// AppParts is reset before and after each test so a factory override cannot leak into the next
// one. The document is parented to the frame, so Qt deletes it with the frame when frame_ is
// reset. The frame is shown and the test waits for it to be exposed, so splitter sizes are real
// before any test reads them.
class MainFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AppParts::Reset();
        FakeVideoView::starts = true;
        FakeVideoView::reenter = false;
        FakeVideoView::photos = 0;
        TestShell::Messages().clear();
        TestShell::Answer() = nullptr;
        document_ = new PlaceholderDocument;
        frame_ = std::make_unique<CMainFrame>(TestShell::App(), document_);
        document_->setParent(frame_.get());
        frame_->resize(1200, 800);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
        QApplication::processEvents();
    }
    void TearDown() override {
        frame_.reset();
        AppParts::Reset();
    }
    // Must be called before SwitchMode, since the frame builds the camera view when it switches.
    void UseFakeVideo() {
        AppParts::SetVideoView([](QWidget* parent) { return new FakeVideoView(parent); });
    }
    QList<int> Outer() const { return frame_->OuterSplitter()->sizes(); }
    QList<int> Inner() const { return frame_->InnerSplitter()->sizes(); }

    PlaceholderDocument* document_ = nullptr;
    std::unique_ptr<CMainFrame> frame_;
};

// The work area gets 21/22 of the outer splitter's width. For a width of 1100 that is 1050, and
// the thumbnail pane gets 1100 - 1050 - handleWidth. The result row starts at height 0.
TEST_F(MainFrameTest, StartsInImageModeWithTheWorkAreaAt21Of22AndNoResultRow) {
    EXPECT_EQ(frame_->Mode(), kModeImage);
    const int w = frame_->OuterSplitter()->width();
    EXPECT_EQ(Outer().value(0), w * 21 / 22);
    EXPECT_EQ(Outer().value(1), w - w * 21 / 22 - frame_->OuterSplitter()->handleWidth());
    EXPECT_EQ(Inner().value(1), 0);
    EXPECT_EQ(frame_->UpperPane()->objectName(), QStringLiteral("CVellocView"));
    EXPECT_EQ(frame_->ThumbnailPane()->objectName(), QStringLiteral("CThumbView"));
    EXPECT_EQ(frame_->ResultPane()->objectName(), QStringLiteral("CRecognizeView"));
    EXPECT_EQ(frame_->ActiveView(), frame_->UpperPane());
}

// Command 32794 gives all the width to the thumbnails and checks its action. Running it again
// restores the exact earlier width.
TEST_F(MainFrameTest, ThumbnailOnlyViewTurnsOnAndRestoresTheWidth) {
    const int before = Outer().value(0);
    ASSERT_TRUE(frame_->ExecuteCommand(32794));
    EXPECT_EQ(Outer().value(0), 0);
    EXPECT_TRUE(frame_->Action(32794)->isChecked());
    ASSERT_TRUE(frame_->ExecuteCommand(32794));
    EXPECT_EQ(Outer().value(0), before);
    EXPECT_FALSE(frame_->Action(32794)->isChecked());
}

// The ideal width is 615 + 4*(h - 10)/9, with the product taken before dividing. A 100-pixel
// thumbnail strip gives 615 + 360/9 = 655. The applied size is capped at the splitter's width.
TEST_F(MainFrameTest, RelayoutUsesTheThumbnailStripHeight) {
    const int h = frame_->ThumbnailPane()->height();
    frame_->RelayoutForThumbnailCount();
    EXPECT_EQ(frame_->WorkAreaColumn().ideal, 615 + 4 * (h - 10) / 9);
    EXPECT_EQ(frame_->WorkAreaColumn().minimum, 10);
    EXPECT_EQ(Outer().value(0), std::min(615 + 4 * (h - 10) / 9, frame_->OuterSplitter()->width()));
}

// The upper pane gets half of the client height; the result row gets the rest, which must be more
// than 10 pixels.
TEST_F(MainFrameTest, ResultPaneOpensAtHalfTheClientHeight) {
    frame_->OpenResultPane();
    const int h = frame_->OuterSplitter()->height();
    EXPECT_EQ(Inner().value(0), h / 2);
    EXPECT_GT(Inner().value(1), 10);
}

// When the camera cannot start, message 61448 is recorded once. A new image view replaces the old
// one, the result row is collapsed and the upper pane becomes the active view again.
TEST_F(MainFrameTest, CameraThatCannotStartFallsBackToImageModeWithResultRowCollapsed) {
    frame_->OpenResultPane();
    QWidget* oldView = frame_->UpperPane();
    frame_->SwitchMode();  // the placeholder camera never starts
    EXPECT_EQ(frame_->Mode(), kModeImage);
    EXPECT_EQ(TestShell::MessageIds(), std::vector<int>{61448});
    EXPECT_EQ(frame_->UpperPane()->objectName(), QStringLiteral("CVellocView"));
    EXPECT_NE(frame_->UpperPane(), oldView);
    EXPECT_EQ(Inner().value(1), 0);
    EXPECT_EQ(frame_->ActiveView(), frame_->UpperPane());
}

// In video mode there is no image pane. Switching back creates a new image view, and a successful
// round trip records no message.
TEST_F(MainFrameTest, SwitchToVideoAndBackReplacesTheUpperView) {
    UseFakeVideo();
    frame_->OpenResultPane();
    frame_->SwitchMode();
    EXPECT_EQ(frame_->Mode(), kModeVideo);
    EXPECT_NE(dynamic_cast<FakeVideoView*>(frame_->UpperPane()), nullptr);
    EXPECT_EQ(frame_->ActiveView(), frame_->UpperPane());
    EXPECT_EQ(Inner().value(1), 0);  // video mode pushes the result row out of sight
    EXPECT_EQ(frame_->ImagePane(), nullptr);
    frame_->SwitchMode();
    EXPECT_EQ(frame_->Mode(), kModeImage);
    EXPECT_EQ(frame_->UpperPane()->objectName(), QStringLiteral("CVellocView"));
    EXPECT_TRUE(TestShell::Messages().empty());
}

// The nested SwitchMode call made from StartPreview is ignored, so a single switch ends in video
// mode instead of flipping back.
TEST_F(MainFrameTest, SwitchWhileSwitchingIsIgnored) {
    UseFakeVideo();
    FakeVideoView::reenter = true;
    frame_->SwitchMode();
    EXPECT_EQ(frame_->Mode(), kModeVideo);
}

TEST_F(MainFrameTest, ButtonCodesFollowModeAndImage) {
    struct Row {
        int code;
        bool video;
        std::vector<int> messages;
        int photos;
    };
    // Rows run in order, and the mode is switched only when a row needs the other one. The fresh
    // frame has no image, so zoom and navigation codes in image mode give 61453, matching the
    // decision-table row for code 4 without an image. In video mode, 64 and 65 each take one photo
    // because the fake view is never busy.
    const std::vector<Row> rows = {
        {4, false, {61453}, 0}, {2, false, {61453}, 0}, {16, false, {61453}, 0}, {8, false, {61453}, 0},
        {4, true, {61458}, 0},  {16, true, {61458}, 0}, {64, false, {61456}, 0}, {65, false, {61456}, 0},
        {64, true, {}, 1},      {65, true, {}, 1},      {3, false, {}, 0},       {128, true, {}, 0},
    };
    UseFakeVideo();
    for (const Row& row : rows) {
        if ((frame_->Mode() == kModeVideo) != row.video) frame_->SwitchMode();
        TestShell::Messages().clear();
        FakeVideoView::photos = 0;
        frame_->OnButton(row.code & 0xFF);
        EXPECT_EQ(TestShell::MessageIds(), row.messages) << row.code << (row.video ? " video" : " image");
        EXPECT_EQ(FakeVideoView::photos, row.photos) << row.code;
    }
    // Code 32 toggles the mode.
    const int mode = frame_->Mode();
    frame_->OnButton(32);
    EXPECT_NE(frame_->Mode(), mode);
}

// Each of these print commands makes the upper pane active, even when the result pane was active
// before. Command 32794 leaves the active view alone, and running it a second time puts the layout
// back.
TEST_F(MainFrameTest, PrintCommandsMakeTheUpperViewActive) {
    // (57606 is left out: without a document the application answers it with the printer dialog.)
    for (int id : {32804, 57607, 57609}) {
        frame_->SetActiveView(frame_->ResultPane());
        frame_->ExecuteCommand(id);
        EXPECT_EQ(frame_->ActiveView(), frame_->UpperPane()) << id;
    }
    frame_->SetActiveView(frame_->ResultPane());
    frame_->ExecuteCommand(32794);
    EXPECT_EQ(frame_->ActiveView(), frame_->ResultPane());
    frame_->ExecuteCommand(32794);
}

// The frame starts at scaling mode 94; command 1047 sets 96 and command 1046 sets 94 again.
TEST_F(MainFrameTest, PrintScalingCommands) {
    EXPECT_EQ(frame_->PrintScalingMode(), 94);
    frame_->ExecuteCommand(1047);
    EXPECT_EQ(frame_->PrintScalingMode(), 96);
    frame_->ExecuteCommand(1046);
    EXPECT_EQ(frame_->PrintScalingMode(), 94);
}

// UpdateCommandStates refreshes enabling. A disabled command makes ExecuteCommand return false,
// and the toolbar button bound to that command is disabled along with its menu action.
TEST_F(MainFrameTest, CommandsNoOwnerHandlesAreDisabled) {
    frame_->UpdateCommandStates();
    ASSERT_NE(frame_->Action(32807), nullptr);
    EXPECT_FALSE(frame_->Action(32807)->isEnabled());  // take a photograph: the document's, not here
    EXPECT_FALSE(frame_->ExecuteCommand(32807));
    EXPECT_TRUE(frame_->Action(57664)->isEnabled());  // About: the application's
    // The toolbar's own button for the same command follows the same state.
    const ImageToolBar* bar = frame_->MainToolBar();
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->ButtonCommand(i) == 32807) {
            EXPECT_FALSE(bar->ButtonAction(i)->isEnabled());
        }
}

// Buttons 9 and 10 use each other's images. The search box covers button 9, shrunk by a quarter of
// its height at top and bottom: a 24-pixel button gives a 12-pixel box starting 6 pixels down.
TEST_F(MainFrameTest, SearchBoxCoversButtonNineAndButtonTenSearches) {
    const ImageToolBar* bar = frame_->MainToolBar();
    EXPECT_EQ(bar->ButtonCommand(9), 32886);
    EXPECT_EQ(bar->ButtonImage(9), 10);
    EXPECT_EQ(bar->ButtonCommand(10), 1083);
    EXPECT_EQ(bar->ButtonImage(10), 9);
    QWidget* button = bar->ButtonWidget(9);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QRect expected = button->geometry();
    const int quarter = expected.height() / 4;
    expected.adjust(0, quarter, 0, -quarter);
    EXPECT_EQ(frame_->SearchBox()->geometry(), expected);
    EXPECT_EQ(frame_->SearchBox()->objectName(), QStringLiteral("c1015"));
    QTest::keyClicks(frame_->SearchBox(), QStringLiteral("invoice"));
    EXPECT_EQ(frame_->SearchText(), QStringLiteral("invoice"));

    // Ctrl+F, from wherever the focus is, puts the caret into the box with its text selected; it does not
    // search by itself (the command keeps its menu label but not the key).
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    frame_->UpperPane()->setFocus();
    QTest::keyClick(frame_->UpperPane(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(frame_->SearchBox()->hasFocus());
    EXPECT_EQ(frame_->SearchBox()->selectedText(), QStringLiteral("invoice"));
    ASSERT_NE(frame_->Action(1083), nullptr);
    EXPECT_TRUE(frame_->Action(1083)->shortcut().isEmpty());
}

TEST_F(MainFrameTest, ResultBarShowsTheResultViewsTextAndTakesTheFocus) {
    auto* result = dynamic_cast<PlaceholderResultView*>(frame_->ResultPane());
    ASSERT_NE(result, nullptr);
    // CRLF line ends are shown as plain newlines in the bar's read-only text.
    result->SetResultText(QStringLiteral("first line\r\nsecond line\r\n"));
    EXPECT_FALSE(frame_->ResultBar()->isVisible());
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    frame_->ShowResultBar();
    EXPECT_TRUE(frame_->ResultBar()->isVisible());
    auto* text = frame_->ResultBar()->findChild<QTextEdit*>(QStringLiteral("c1084"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("first line\nsecond line\n"));
    EXPECT_TRUE(text->isReadOnly());
    // The focus change arrives through events, so the check retries until it holds or times out.
    QTRY_VERIFY(text->hasFocus());
    // Shown again later, it holds the text of that moment.
    result->SetResultText(QStringLiteral("other page"));
    // The bar copies the result view's text each time it is shown; it does not follow later
    // changes on its own.
    frame_->ShowResultBar();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("other page"));
}

// Pane i has the object name "pane" plus ids[i]. An index of 5 or more is ignored by SetPaneText,
// and PaneText returns an empty string for it.
TEST_F(MainFrameTest, StatusBarHasFivePanesInIndicatorOrder) {
    const int ids[5] = {59149, 59145, 59147, 59146, 59148};
    for (int i = 0; i < 5; ++i) {
        auto* pane = frame_->findChild<QLabel*>(QStringLiteral("pane%1").arg(ids[i]));
        ASSERT_NE(pane, nullptr) << ids[i];
        frame_->SetPaneText(i, QStringLiteral("text %1").arg(i));
        EXPECT_EQ(pane->text(), QStringLiteral("text %1").arg(i));
        EXPECT_EQ(frame_->PaneText(i), pane->text());
    }
    frame_->SetPaneText(5, QStringLiteral("ignored"));
    EXPECT_EQ(frame_->PaneText(5), QString());
}

// Command 186 hides and shows the floating toolbar and keeps its action's check mark in step.
// Shown again, the toolbar sits at frame position (300,300), mapped to screen coordinates.
TEST_F(MainFrameTest, SecondToolbarFloatsAndToggles) {
    QWidget* window = frame_->SecondToolWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(frame_->Action(186)->isChecked());
    frame_->ExecuteCommand(186);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(frame_->Action(186)->isChecked());
    frame_->ExecuteCommand(186);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), frame_->mapToGlobal(QPoint(300, 300)));
}

// An empty list shows one disabled entry holding string 57616, and command 32850 is disabled.
// Entries are labelled "&N path", newest first. Command 32850 clears the list.
TEST_F(MainFrameTest, RecentFilesSubmenu) {
    RecentFileList& recent = TestShell::App().RecentFiles();
    recent.Clear();
    frame_->RecentFilesChanged();
    QMenu* menu = frame_->RecentMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), TestShell::App().LoadString(57616));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->Action(32850)->isEnabled());

    recent.Add(QStringLiteral("/data/b.png"));
    recent.Add(QStringLiteral("/data/a.jpg"));
    frame_->RecentFilesChanged();
    frame_->UpdateCommandStates();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&1 /data/a.jpg"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("&2 /data/b.png"));
    EXPECT_TRUE(frame_->Action(32850)->isEnabled());
    frame_->ExecuteCommand(32850);
    EXPECT_TRUE(recent.Empty());
    frame_->RecentFilesChanged();  // the application tells its own frame; this one is the test's
    ASSERT_EQ(menu->actions().size(), 1);
}

// The submenu follows every change of the list without being told, and each entry opens the file its
// label names.
TEST_F(MainFrameTest, RecentFilesMenuFollowsTheListAndEachEntryOpensItsLabel) {
    QTemporaryDir dir;
    RecentFileList& recent = TestShell::App().RecentFiles();
    recent.Clear();
    // The application's own window: its recent-file commands open files in its document.
    auto* host = dynamic_cast<CMainFrame*>(TestShell::App().Host());
    ASSERT_NE(host, nullptr);
    auto* document = dynamic_cast<PlaceholderDocument*>(host->Document());
    ASSERT_NE(document, nullptr);
    QMenu* menu = host->RecentMenu();
    ASSERT_NE(menu, nullptr);
    QStringList files;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) {
        files << dir.filePath(name);
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto labels = [&] {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        return texts;
    };
    const struct {
        const char* step;
        std::function<void()> change;
        QStringList shown;  // newest first
    } rows[] = {
        {"two added", [&] { recent.Add(files[0]), recent.Add(files[1]); }, {files[1], files[0]}},
        {"five added",
         [&] { recent.Add(files[2]), recent.Add(files[3]), recent.Add(files[4]); },
         {files[4], files[3], files[2], files[1]}},
        {"an old one again", [&] { recent.Add(files[2]); }, {files[2], files[4], files[3], files[1]}},
        {"one removed", [&] { recent.Remove(1); }, {files[2], files[3], files[1]}},
    };
    for (const auto& row : rows) {
        row.change();
        QStringList expected;
        for (int i = 0; i < row.shown.size(); ++i)
            expected << QStringLiteral("&%1 %2").arg(i + 1).arg(row.shown[i]);
        EXPECT_EQ(labels(), expected) << row.step;
        host->UpdateCommandStates();  // as the File menu does when it opens
        // Every entry of the real menu opens the file it names.
        for (int i = 0; i < row.shown.size(); ++i) {
            // Each entry is triggered in turn, and the document's path must equal the file named
            // in that entry's label.
            menu->actions()[i]->trigger();
            EXPECT_EQ(document->Path(), row.shown[i]) << row.step << " entry " << i;
        }
    }
    recent.Clear();
    // After Clear the menu falls back to its single disabled entry.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

// The title names the document's file however the document changed it (here without the frame).
TEST_F(MainFrameTest, TitleFollowsTheDocumentsFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("page 3.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(document_->OpenDocumentFile(path));
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->windowTitle(), TestShell::App().LoadString(57344) + " - page 3.png");
}

// The drag must be accepted before the drop is sent. The files open in list order, so the last one
// that exists, second.jpg, ends up as the document and names the title.
TEST_F(MainFrameTest, DroppedFilesOpenInTurnAndNameTheTitle) {
    QTemporaryDir dir;
    const QString first = dir.filePath("first.png"), second = dir.filePath("second.jpg");
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(dir.filePath("missing.bmp")),
                  QUrl::fromLocalFile(second)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &drop);
    EXPECT_EQ(document_->Path(), second);
    EXPECT_EQ(frame_->windowTitle(), TestShell::App().LoadString(57344) + " - second.jpg");
    // The missing file was reported by the document and did not stop the others.
    EXPECT_EQ(TestShell::MessageIds(), std::vector<int>{-1});
}

// The events are posted, so processEvents is needed before checking. Code 0x304 reduces to its low
// byte 4 and leads to 61453, the message code 4 gives in image mode without an image.
TEST_F(MainFrameTest, ThreadEventsReachTheHost) {
    // The application's own host is the frame it made at start-up; a posted 2024 event with lParam 0 shows
    // the image-mode message there, one with lParam 1 does nothing.
    auto* host = dynamic_cast<CMainFrame*>(TestShell::App().Host());
    ASSERT_NE(host, nullptr);
    CVellocApp::PostThreadEvent(ThreadEvent::kButton, 1, 1);
    CVellocApp::PostThreadEvent(ThreadEvent::kButton, 4, 1);
    QApplication::processEvents();
    EXPECT_TRUE(TestShell::Messages().empty());
    CVellocApp::PostThreadEvent(ThreadEvent::kButton, 0x304, 0);
    QApplication::processEvents();
    EXPECT_EQ(TestShell::MessageIds(), std::vector<int>{61453});
}

}  // namespace
}  // namespace velloc
