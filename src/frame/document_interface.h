#pragma once

#include <QObject>
#include <QString>

#include "command_table.h"

namespace velloc {

class CMainFrame;

// What the application shell needs from the single document. The real document (the image workbench)
// derives from this and registers a factory in AppParts; until then a placeholder of the shell is used.
// Lives on the UI thread; the application object owns it for the whole run.
class DocumentInterface : public QObject, public CommandOwner {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~DocumentInterface() override = default;

    // Opens a file as the document: the command line, dropped files, the recently-used list and the
    // file-open command come here. False when the file could not be opened (the document shows its own
    // message).
    virtual bool OpenDocumentFile(const QString& path) = 0;
    // Asked before the program exits or the document is replaced. False keeps the program running.
    virtual bool SaveModified() = 0;
    // Asked when the program is about to close, before SaveModified. False keeps the program running.
    virtual bool ConfirmClose() { return true; }
    // True while the document holds an image (button codes and many commands depend on it).
    virtual bool HasImage() const = 0;
    // The document's name for the title bar (the file name of its path); empty keeps the frame's title as
    // the frame last set it. Read by the frame whenever it refreshes the command states.
    virtual QString Title() const { return {}; }
    // Called once, right after the main frame and its panes exist and before it is shown.
    virtual void OnFrameCreated(CMainFrame* frame) { (void)frame; }
    // kThreadOperationFinished: a background image operation with this command id finished.
    virtual void OnOperationFinished(int commandId) { (void)commandId; }
    // kThreadRecognitionFinished: a batch recognition finished; the document shows the selected thumbnail's
    // text (CMainFrame::OpenResultPane and the result view).
    virtual void OnRecognitionFinished() {}
};

}  // namespace velloc
