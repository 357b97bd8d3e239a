#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <string>

#include "batch_runner.h"
#include "recognizer.h"
#include "text_dragger.h"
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
    // the wait dialog. When it is done the text is dragged (its picture follows the pointer) and a release
    // over the result view puts it at the view's start; a release anywhere else drops nothing.
    void RecognizeRegion(int tool, const QRect& imageRect);
    // Save result (kCmdSaveResult): the first selected thumbnail's page saved by the chosen name's
    // extension (SaveResult). Word-processor and spreadsheet names recognise that page again first, so
    // the table exports read its own result and not the last page of an earlier batch.
    void SaveResultToFile();
    // The save of one page's result: the file prompt (suggesting the image's name without its extension),
    // then the write by the chosen extension, viewText standing for the result view's text. The page counts
    // as saved when the write succeeded. False when the prompt was cancelled or the write failed.
    bool SaveResultFor(const std::u16string& page, const QString& viewText);
    // Asked before recognised texts never written to a file are dropped: kMsgUnsavedResults with their
    // file names; Yes saves each through SaveResultFor, No drops them, Cancel keeps them (false).
    bool AskToSaveResults(const std::vector<std::u16string>& paths);
    // Save result as document (kCmdSaveResultAsDocument): the result view's text as a plain file.
    void SaveResultAsDocument();
    // Search (kCmdSearch): the thumbnails whose recognised text contains the search box's text
    // (ResultContains), in path order; an empty search box shows all again. Clear search (kCmdClearSearch):
    // all thumbnails again. Both then open the first thumbnail (or empty the document when none is left).
    void Search();
    void ClearSearch();
    // True while a batch or a region is being recognised.
    bool Busy() const { return runner_.Running() || region_.isRunning(); }
    // The drag of a recognised rectangle's text (tests).
    CTextDragger& TextDragger() { return dragger_; }

  signals:
    // A region's text was recognised and its drag began (also for tests).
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
    CTextDragger dragger_;
    int language_ = 2;
    bool traditional_ = false;
};

// Attaches a controller to every document the program makes that has a recognition host (called by
// RegisterRecognitionParts).
void AttachRecognitionToDocuments();

}  // namespace velloc
