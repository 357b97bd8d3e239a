#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <map>

#include "command_table.h"
#include "main_window_host.h"
#include "pane_layout.h"
#include "velloc_ids.h"

class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTextEdit;
class QTimer;

namespace velloc {

class CommandRouter;
class CVellocApp;
class DocumentInterface;
class ImageToolBar;
class SkinnedRebar;
class TrimMenu;

// The program's main window: menus, the skinned rebar with the main toolbar and its search box, the
// floating second toolbar, the result bar, the status bar and the two splitters of the work area.
// UI thread only. The frame owns its panes' views and the document; the application owns the frame.
class CMainFrame : public QMainWindow, public CommandOwner, public MainWindowHost {
    Q_OBJECT
  public:
    enum PrintScaling { kPrintScaling94 = 94, kPrintScaling96 = 96 };

    CMainFrame(CVellocApp& app, DocumentInterface* document);
    ~CMainFrame() override;

    // The one main frame of the program, or null.
    static CMainFrame* Instance();

    // Work-area mode: which view the upper pane shows.
    WorkMode Mode() const { return mode_; }
    // Toggles between image and video mode. A switch while one runs is ignored; a preview that cannot
    // start shows kMsgPreviewFailed and returns to image mode.
    void SwitchMode();

    // Status bar panes 0 to 4 (the kStrIndicator* strings); each is as wide as its text.
    void SetPaneText(int pane, const QString& text);
    // The hint at the left of the status bar (the tool in use); empty hides it.
    void SetToolHint(const QString& text);
    QString ToolHint() const;
    QString PaneText(int pane) const;

    // Pane views. UpperPane is the image view in image mode and the video view in video mode.
    QWidget* ThumbnailPane() const { return thumbView_; }
    QWidget* ResultPane() const { return resultView_; }
    QWidget* UpperPane() const { return upperView_; }
    QWidget* ImagePane() const { return mode_ == kModeImage ? upperView_.data() : nullptr; }
    QWidget* VideoPane() const { return mode_ == kModeVideo ? upperView_.data() : nullptr; }
    // The view that gets commands first.
    QWidget* ActiveView() const { return activeView_; }
    void SetActiveView(QWidget* view);

    // After thumbnailNum changed: the work area gets the width 615 + trunc(4 x (h - 10) / 9), h the
    // thumbnail strip's height.
    void RelayoutForThumbnailCount();
    // Opens the result row (half the client height, at least 10).
    void OpenResultPane();
    // Asks a visible thumbnail strip to lay out its items again.
    void RefreshThumbnails();

    // The preset capture area applies while this flag is set.
    int PresetArea() const { return presetArea_; }
    void SetPresetArea(int flag) { presetArea_ = flag; }
    // 94 or 96, set by kCmdPrintScaling94 / kCmdPrintScaling96.
    int PrintScalingMode() const { return printScaling_; }
    bool ThumbnailOnly() const { return thumbnailOnly_ != 0; }

    // The document's name for the title bar ("<application title> - <name>").
    void SetDocumentTitle(const QString& name);

    QString SearchText() const;
    QLineEdit* SearchBox() const { return searchBox_; }
    // Ctrl+F: the search box gets the focus with its text selected (Enter then searches).
    void FocusSearchBox();
    QDockWidget* ResultBar() const { return resultBar_; }
    // kCmdShowResultBar: the result bar shows the result view's text (and follows it while it is shown)
    // and its text control (1084) gets the focus.
    void ShowResultBar();
    DocumentInterface* Document() const { return document_; }
    // The action of a command id (object name "cmd<id>"), or null.
    QAction* Action(int id) const;
    // Routes a command through active view, document, frame and application. False when no owner has it.
    bool ExecuteCommand(int id);
    // Refreshes every action's enabled / checked state from the owners.
    void UpdateCommandStates();

    // The bars (for tests and the document).
    ImageToolBar* MainToolBar() const { return mainToolBar_; }
    ImageToolBar* SecondToolBar() const { return secondToolBar_; }
    QWidget* SecondToolWindow() const { return secondToolWindow_; }
    SkinnedRebar* Rebar() const { return rebar_; }
    TrimMenu* Menu() const { return menu_; }
    // The popup that lists the recently-used files.
    QMenu* RecentMenu() const;
    // The current ideal size and minimum of outer column 0 and inner row 0.
    PaneInfo WorkAreaColumn() const { return outerColumn0_; }
    PaneInfo UpperRow() const { return innerRow0_; }

    QSplitter* OuterSplitter() const { return outer_; }
    QSplitter* InnerSplitter() const { return inner_; }

    CommandTable& Commands() override { return commands_; }

    // MainWindowHost
    QWidget* Window() override { return this; }
    bool OpenDocumentFile(const QString& path) override;
    bool SaveModified() override;
    void OnButton(int code) override;
    void OnOperationFinished(int commandId) override;
    void OnRecognitionFinished() override;
    void RecentFilesChanged() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void CreateBars();
    void CreateMenus();
    void CreateClient();
    void BuildCommands();
    void ReplaceUpperView(QWidget* view);
    void ToggleThumbnailOnly();
    void ToggleSecondToolBar();
    void ApplyInitialLayout();
    void ApplyOuterLayout();
    void ApplyInnerLayout();
    QSize ClientSize() const;
    void UpdateTitle();
    void RebuildRecentMenu();
    void PositionSearchBox();
    void UpdateResultBar();
    bool eventFilter(QObject* watched, QEvent* event) override;

    CVellocApp& app_;
    DocumentInterface* document_;
    CommandTable commands_;
    CommandRouter* router_ = nullptr;
    TrimMenu* menu_ = nullptr;
    SkinnedRebar* rebar_ = nullptr;
    ImageToolBar* mainToolBar_ = nullptr;
    ImageToolBar* secondToolBar_ = nullptr;
    QWidget* secondToolWindow_ = nullptr;
    QDockWidget* resultBar_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QTextEdit* resultBarText_ = nullptr;
    std::array<QLabel*, 5> panes_{};
    QLabel* toolHint_ = nullptr;
    QSplitter* outer_ = nullptr;
    QSplitter* inner_ = nullptr;
    QPointer<QWidget> upperView_;
    QPointer<QWidget> resultView_;
    QPointer<QWidget> thumbView_;
    QPointer<QWidget> activeView_;
    QTimer* updateTimer_ = nullptr;
    PaneInfo outerColumn0_{0, 10};
    PaneInfo innerRow0_{0, 10};
    PaneInfo savedColumn0_{0, 10};
    WorkMode mode_ = kModeImage;
    int printScaling_ = kPrintScaling94;
    int presetArea_ = 0;
    int thumbnailOnly_ = 0;
    bool switching_ = false;
    bool laidOut_ = false;
    QString documentTitle_;
};

// Creates the main window side of the program: the document (registered or placeholder) and the main frame
// that owns it. Used as the application's host factory.
MainWindowHost* CreateMainWindowHost(CVellocApp& app);

}  // namespace velloc
