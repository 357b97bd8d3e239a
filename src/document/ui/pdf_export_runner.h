#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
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
    // The program folder whose settings and recognition data a searchable export uses; empty (the default)
    // for the running program's own.
    void SetProgramFolder(std::u16string folder) { programFolder_ = std::move(folder); }
    // Starts writing pdfPath from imagePaths (UTF-8, in page order); false (nothing started) while one runs.
    // With a recognition language (1, 2, 3 or 6; 0 for none) the PDF is searchable: each page is recognised
    // on the worker with a recognizer of its own and its text laid over the picture (traditional: Chinese
    // in Traditional characters whatever the interface language). The wait dialog's Cancel stops the
    // export before the next page; nothing is written then.
    bool Start(std::vector<std::string> imagePaths, std::string pdfPath, int recognitionLanguage = 0,
               bool traditional = false);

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
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::u16string programFolder_;
};

}  // namespace velloc
