#pragma once

#include <QAbstractScrollArea>
#include <QFutureWatcher>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>

#include "app_parts.h"
#include "capture_graph.h"
#include "capture_road.h"
#include "command_table.h"

namespace velloc {

class ConfigFile;
class VideoHost;

// The live camera view: draws the latest frame of the capture graph (zoomed and panned), and turns a
// frame into a photograph on the capture road: named on the UI thread (the running number saved at
// once, the question about a taken name asked here), the frame copied at that moment, then written,
// turned or straightened, trimmed, cropped and saved on one worker thread, photographs in the order they
// were taken; each is in the thumbnail strip the moment it is on disk. Auto-capture takes one at once and
// then every `interval` seconds. The picture is repainted every 100 ms (timer 128) from the frame held
// under the graph's lock, without copying it.
//
// UI thread only; the worker gets the frame copy and the job and gives back a result.
class CVideoView : public QAbstractScrollArea, public VideoPaneInterface, public CommandOwner {
    Q_OBJECT
  public:
    CVideoView(VideoHost& host, QWidget* parent = nullptr);
    ~CVideoView() override;

    // The view shown now, if any (the settings dialog restarts its auto-capture).
    static CVideoView* Current();

    // VideoPaneInterface: builds the graph and runs it (the camera chosen by VELLOC_CAMERA or the device
    // order, the virtual camera without one).
    bool StartPreview() override;
    bool BusyWithPhoto() const override { return !queue_.empty() || running_; }
    // The camera's button (codes 64 / 65): nobody need be at the screen, so a taken name gets a free one.
    void TakePhoto() override { TakePhotograph(true, false); }
    CommandTable& Commands() override { return commands_; }

    // The capture road for the current frame; save false only processes it (printing). attended false:
    // nobody is asked about a taken name (see CollisionRule).
    void TakePhotograph(bool save, bool attended = true);
    // Command 32805: a photograph without saving, then the latest live frame printed fitted to the page.
    void PrintLive();
    // Keeps a camera mode in the profile (avcap/Mode) and starts the picture again in it.
    void ChooseMode(const std::string& mode);
    void StartAutoCapture();
    void StopAutoCapture();
    bool AutoCapture() const { return autoTimer_.isActive(); }
    // After the settings dialog's OK: a running auto-capture starts again with the new period.
    void RestartAutoCapture();

    void ZoomIn(QPoint at);
    void ZoomOut(QPoint at);
    void FitToWindow();
    void ActualSize();
    float Zoom() const { return zoom_; }
    bool FitMode() const { return fit_; }
    QPoint ScrollPosition() const;

    CCaptureGraph& Graph() { return graph_; }
    // Where the virtual camera finds its pages (the program folder by default; benchmarks and tests).
    void SetProgramFolder(const std::string& folder) { programFolder_ = folder; }
    // Frames drawn since the view started (benchmarks).
    quint64 FramesDrawn() const { return drawn_; }
    // Waits (running the event loop) until every photograph taken so far is done (tests).
    bool WaitForPhotographs(int timeoutMs);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    struct Job {
        RoadJob road;
        std::shared_ptr<VideoFrame> frame;
        QString path;
    };
    void BuildCommands();
    void UpdateScrollBars();
    void SetZoom(float zoom, QPoint at);
    void StartNext();
    void JobDone();
    void CameraLost();

    VideoHost& host_;
    CCaptureGraph graph_;
    CommandTable commands_;
    float zoom_ = 1.0f;
    bool fit_ = true;
    QTimer repaint_;    // timer 128
    QTimer autoTimer_;  // timer 2029
    QPoint dragStart_;
    QPoint dragScroll_;
    quint64 drawn_ = 0;
    std::deque<Job> queue_;
    bool running_ = false;
    QSet<QString> pending_;  // names given to photographs not on disk yet
    QFutureWatcher<RoadResult> watcher_;
    bool lost_ = false;
    std::string programFolder_;
};

}  // namespace velloc
