#pragma once

#include <QString>

#include "velloc_ids.h"

class QWidget;

namespace velloc {

// What the document needs of the main frame: the work-area mode, the status-bar panes, the preset-area
// flag and the result pane. The program adapts CMainFrame to it; tests give a small frame of their own.
// UI thread only.
class DocFrame {
  public:
    virtual ~DocFrame() = default;
    virtual WorkMode Mode() const = 0;
    virtual void SwitchMode() = 0;
    virtual void SetPaneText(int pane, const QString& text) = 0;
    virtual int PresetArea() const = 0;
    virtual void SetPresetArea(int flag) = 0;
    virtual QWidget* Window() = 0;
    // The result view's text and showing a remembered text in it (opening the result row when not empty).
    virtual QString ResultText() const { return {}; }
    virtual void ShowResultText(const QString& text) { (void)text; }
    // The text of the search box, and making the thumbnail strip the active pane.
    virtual QString SearchText() const { return {}; }
    virtual void ActivateThumbnails() {}
    // Shows the result bar with the result view's text and gives it the focus.
    virtual void ShowResultBar() {}
    // The result view as a widget (null: none), opening its row, and a text put at its start (caret at the
    // start, scrolled into view, one step of the view's undo).
    virtual QWidget* ResultWidget() const { return nullptr; }
    virtual void OpenResultPane() {}
    virtual void InsertResultText(const QString& text) { ShowResultText(text + ResultText()); }
    // The print-scaling mode (94 fit to page, 96 at 96 dpi) and a command given to the main window (the
    // print preview's 1046 / 1047 / 57607).
    virtual int PrintScaling() const { return 94; }
    virtual void SendCommand(int id) { (void)id; }
    // A hint in the status bar for the tool in use (how it is applied); empty takes it away.
    virtual void ShowToolHint(const QString& text) { (void)text; }
};

}  // namespace velloc
