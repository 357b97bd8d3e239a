#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include "batch_runner.h"
#include "recognizer.h"

namespace velloc {

class CVellocDoc;

// Recognition in the document: the batch commands (kCmdRecognize*, kCmdRecognizeWithDialog with the
// language dialog) over the selected thumbnails, and the four region tools (kCmdRegionTool1..4), whose
// rectangle is recognised on a press and brought into the result view. Owns the document's recognizer;
// a child of the document. UI thread only, apart from the batch worker, which has the recognizer to itself
// while the wait dialog is up (the commands are disabled meanwhile).
class RecognitionController : public QObject {
    Q_OBJECT
  public:
    explicit RecognitionController(CVellocDoc& doc);

    // Adds the batch commands to the document's command table and follows its tool changes.
    void Attach();
    Recognizer& TheRecognizer() { return recognizer_; }
    int Language() const { return language_; }

    void StartBatch(int language);
    void RecognizeRegion(const QRect& imageRect);

  private:
    void OnToolChanged(int oldTool, int newTool);
    void OnBatchFinished(const ResultMap& results);
    QString FailureText() const;

    CVellocDoc& doc_;
    Recognizer recognizer_;
    BatchRecognitionRunner runner_;
    int language_ = 2;
};

// Attaches a controller to every CVellocDoc the program makes (called by RegisterRecognitionParts).
void AttachRecognitionToDocuments();

}  // namespace velloc
