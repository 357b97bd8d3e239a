#pragma once

#include <QObject>
#include <QRect>

#include "batch_runner.h"
#include "recognizer.h"

namespace velloc {

class RecognitionHost;

// Recognition in the document: the batch commands (kCmdRecognize*, kCmdRecognizeWithDialog with the
// language dialog) over the selected thumbnails, and the four region tools (kCmdRegionTool1..4), whose
// rectangle is recognised on a press and brought into the result view. Sees the document only through its
// RecognitionHost. Owns the document's recognizer. UI thread only, apart from the batch worker, which has
// the recognizer to itself while the wait dialog is up (the commands are disabled meanwhile).
class RecognitionController : public QObject {
    Q_OBJECT
  public:
    // parent owns the controller (the document); host must outlive it.
    RecognitionController(RecognitionHost& host, QObject* parent);

    // Adds the batch commands to the host's command table and takes the region tools' presses.
    void Attach();
    Recognizer& TheRecognizer() { return recognizer_; }
    int Language() const { return language_; }

    void StartBatch(int language);
    // Recognises a rectangle of the current image with the language of a region tool.
    void RecognizeRegion(int tool, const QRect& imageRect);

  private:
    void OnBatchFinished(const ResultMap& results);
    QString FailureText() const;

    RecognitionHost& host_;
    Recognizer recognizer_;
    BatchRecognitionRunner runner_;
    int language_ = 2;
};

// Attaches a controller to every document the program makes that has a recognition host (called by
// RegisterRecognitionParts).
void AttachRecognitionToDocuments();

}  // namespace velloc
