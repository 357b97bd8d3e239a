#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <string>

#include "batch_runner.h"
#include "recognizer.h"
#include "wait_dialog.h"

namespace velloc {

class ConfigFile;
class RecognitionHost;

// Recognition in the document: the batch commands (kCmdRecognize*, kCmdRecognizeWithDialog with the
// language dialog) over the selected thumbnails, and the region tools (kCmdRegionTool1..5), whose
// rectangle is recognised on a press and brought into the result view. Sees the document only through its
// RecognitionHost. Owns the document's recognizer. UI thread only, apart from the batch and region workers:
// a worker has the recognizer to itself while its wait dialog is up (the commands and the other kind of
// recognition wait meanwhile).
class RecognitionController : public QObject {
    Q_OBJECT
  public:
    // parent owns the controller (the document); host must outlive it. The recognizer reads the
    // application's configuration and program folder, or the given ones (tests).
    RecognitionController(RecognitionHost& host, QObject* parent);
    RecognitionController(RecognitionHost& host, QObject* parent, const ConfigFile& config,
                          const std::u16string& programFolder);
    // Waits for a region worker.
    ~RecognitionController() override;

    // Adds the batch commands to the host's command table and takes the region tools' presses.
    void Attach();
    Recognizer& TheRecognizer() { return recognizer_; }
    int Language() const { return language_; }

    // traditional: Chinese in Traditional characters whatever the interface language. The language is
    // kept for the page a save recognises again.
    void StartBatch(int language, bool traditional = false);
    // Recognises a rectangle of the current image with the language of a region tool, on a worker behind
    // the wait dialog; the text goes to the front of the result view when it is done.
    void RecognizeRegion(int tool, const QRect& imageRect);
    // Save result (kCmdSaveResult): the first selected thumbnail's page saved by the chosen name's
    // extension (SaveResult). Word-processor and spreadsheet names recognise that page again first, so
    // the table exports read its own result and not the last page of an earlier batch.
    void SaveResultToFile();
    // Save result as document (kCmdSaveResultAsDocument): the result view's text as a plain file.
    void SaveResultAsDocument();
    // Search (kCmdSearch): the thumbnails whose recognised text contains the search box's text
    // (ResultContains), in path order; an empty search box shows all again. Clear search (kCmdClearSearch):
    // all thumbnails again. Both then open the first thumbnail (or empty the document when none is left).
    void Search();
    void ClearSearch();
    // True while a batch or a region is being recognised.
    bool Busy() const { return runner_.Running() || region_.isRunning(); }

  signals:
    // A region's text reached the result view (also for tests).
    void regionRecognized(const QString& text);

  private:
    // What the region worker hands back: the text, or the failure message to show.
    struct RegionOutcome {
        bool ok = false;
        std::u16string text;
    };
    void OnBatchFinished(const ResultMap& results);
    void OnRegionDone();
    QString FailureText() const;
    bool RecognizePageAgain(const std::u16string& path);

    RecognitionHost& host_;
    Recognizer recognizer_;
    BatchRecognitionRunner runner_;
    QFutureWatcher<RegionOutcome> region_;
    QPointer<CWaitDialog> regionDialog_;
    int language_ = 2;
    bool traditional_ = false;
};

// Attaches a controller to every document the program makes that has a recognition host (called by
// RegisterRecognitionParts).
void AttachRecognitionToDocuments();

}  // namespace velloc
