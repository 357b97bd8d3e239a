#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "wait_dialog.h"

namespace velloc {

// Writes a PDF of image files on a worker thread behind the modal wait dialog. The worker reads the files
// into an image of its own; the document's image is never touched. `finished` is emitted on the UI thread
// after the dialog closed, with the outcome and, on failure, the sentence for the user.
class PdfExportRunner : public QObject {
    Q_OBJECT
  public:
    explicit PdfExportRunner(QObject* parent = nullptr);
    // Waits for a running worker.
    ~PdfExportRunner() override;

    bool Running() const { return watcher_.isRunning(); }
    // The window the wait dialog is modal to.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }
    // Starts writing pdfPath from imagePaths (UTF-8, in page order); false (nothing started) while one runs.
    bool Start(std::vector<std::string> imagePaths, std::string pdfPath);

  signals:
    void finished(bool ok, const QString& message);

  private:
    struct Outcome {
        bool ok = false;
        std::string message;
    };
    void OnDone();

    QPointer<QWidget> dialogParent_;
    QPointer<CWaitDialog> dialog_;  // owned by its parent window, when it has one
    QFutureWatcher<Outcome> watcher_;
};

}  // namespace velloc
