#pragma once

#include <QString>

class QWidget;

namespace velloc {

// What the application object needs from the main window side (main frame + document). The main frame
// implements it; the application creates it at start-up and deletes it at exit. UI thread only.
class MainWindowHost {
  public:
    virtual ~MainWindowHost() = default;
    // The top-level window (shown maximised at start-up; closing it ends the event loop).
    virtual QWidget* Window() = 0;
    // Opens a file as the document (command line, dropped files, recently-used list, file open).
    virtual bool OpenDocumentFile(const QString& path) = 0;
    // The document's save-modified check; false keeps the program running.
    virtual bool SaveModified() = 0;
    // kThreadButton with lParam 0: a button code from outside.
    virtual void OnButton(int code) = 0;
    // kThreadOperationFinished: an image operation finished.
    virtual void OnOperationFinished(int commandId) = 0;
    // kThreadRecognitionFinished: a batch recognition finished.
    virtual void OnRecognitionFinished() = 0;
    // The recently-used list changed.
    virtual void RecentFilesChanged() = 0;
};

}  // namespace velloc
