#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "capture_graph.h"
#include "recorder_texts.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace velloc {

// The live picture of a recorder window, drawn from the latest frame.
class RecorderPreview : public QWidget {
  public:
    explicit RecorderPreview(QWidget* parent) : QWidget(parent) {}
    void SetGraph(const CCaptureGraph* graph) { graph_ = graph; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const CCaptureGraph* graph_ = nullptr;
};

// The video recorder: the camera (or the virtual one) with a live preview; Record starts writing a VP8
// video (WebM or Matroska) into the photographs folder, Stop completes it. Shows the elapsed time and the
// file's name. UI thread only.
class RecorderWindow : public QWidget {
    Q_OBJECT
  public:
    RecorderWindow(CCaptureGraph::Options options, QString folder, RecorderTexts texts);
    ~RecorderWindow() override;

    // Starts the preview; false when no camera can be started (the reason is shown in the window).
    bool StartPreview();
    void StartRecording();
    // Stops and completes the file; false when it could not be completed.
    bool StopRecording();
    bool Recording() const { return graph_.Recording(); }
    QString FilePath() const { return filePath_; }
    QString StatusText() const;

  private:
    bool Run(const CCaptureGraph::Options& options);
    void Tick();
    void UpdateControls();

    CCaptureGraph graph_;
    CCaptureGraph::Options options_;
    QString folder_;
    RecorderTexts texts_;
    QString filePath_;
    RecorderPreview* preview_;
    QComboBox* format_;
    QPushButton* button_;
    QLabel* elapsed_;
    QLabel* file_;
    QLabel* status_;
    QTimer repaint_;
    QElapsedTimer clock_;
};

// The next free name for a recording in a folder: VID_<%Y_%m_%d_%H_%M_%S>.<extension>, with "_2", "_3" ...
// when taken.
QString NextRecordingPath(const QString& folder, const QString& extension);

}  // namespace velloc
