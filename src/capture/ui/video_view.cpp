/*
 * Runs the live camera view: a scroll area that paints the capture graph's latest frame every 100
 * ms, zooms and pans it, and turns frames into photographs. TakePhotograph names a photograph
 * through the configuration, copies the frame into a Job and queues it, and StartNext runs the
 * queue's front job on a worker. JobDone pops it, reports the result to the host and starts the
 * next job, so at most one job runs at a time. Auto-capture is a timer that calls TakePhotograph,
 * and graph errors come back as a queued CameraLost, which tears the graph down and hands control
 * back to the host.
 */
#include "video_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include "camera_properties_dialog.h"
#include "capture_settings.h"
#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "live_zoom.h"
#include "log_categories.h"
#include "photo_naming.h"
#include "print_geometry.h"
#include "print_page.h"
#include "print_setup.h"
#include "program_files.h"
#include "ui_support.h"
#include "velloc_ids.h"
#include "video_host.h"
#include "virtual_scene.h"

namespace velloc {
namespace {

constexpr int kRepaintMs = 100;   // timer 128
constexpr int kCursorHand = 175;  // the view's own cursor resource

// Held as a QPointer, so Current() returns null once the view is destroyed instead of a dangling
// pointer.
QPointer<CVideoView>& CurrentView() {
    static QPointer<CVideoView> view;
    return view;
}

// Any non-empty value of VELLOC_UNATTENDED counts. It turns name collisions into free names and
// suppresses the save-failure message box.
bool Unattended() {
    return !qEnvironmentVariableIsEmpty("VELLOC_UNATTENDED");
}

}  // namespace

CVideoView::CVideoView(VideoHost& host, QWidget* parent) : QAbstractScrollArea(parent), host_(host) {
    setObjectName(QStringLiteral("CVideoView"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    repaint_.setSingleShot(true);
    connect(&repaint_, &QTimer::timeout, viewport(), [this] { viewport()->update(); });
    connect(&autoTimer_, &QTimer::timeout, this, [this] { TakePhotograph(true); });
    connect(&watcher_, &QFutureWatcher<RoadResult>::finished, this, &CVideoView::JobDone);
    // The queued call defers CameraLost to the view's event loop instead of running it inside the
    // graph's callback.
    graph_.SetErrorHandler([this](const std::string&) {
        QMetaObject::invokeMethod(this, &CVideoView::CameraLost, Qt::QueuedConnection);
    });
    BuildCommands();
    CurrentView() = this;
}

// Clearing the handler first stops further CameraLost calls from being queued. Waiting on the
// watcher lets the running road finish before the graph is torn down.
CVideoView::~CVideoView() {
    StopAutoCapture();
    graph_.SetErrorHandler({});
    watcher_.waitForFinished();
    graph_.TearDown();
}

CVideoView* CVideoView::Current() {
    return CurrentView().data();
}

bool CVideoView::StartPreview() {
    CCaptureGraph::Options options;
    options.choice = CameraChoice::FromEnvironment();
    options.profile = CameraProfile::ReadIni(CameraProfile::DefaultPath());
    options.programFolder = programFolder_.empty() ? ToUtf8(ProgramFolder()) : programFolder_;
    options.virtualPage = VirtualScene::PinnedPageFromEnvironment();
    // A failed Initialise still tears the graph down, so a later StartPreview starts from nothing.
    if (!graph_.Initialise(options)) {
        graph_.TearDown();
        return false;
    }
    graph_.StartPreview();
    // Clearing lost_ re-arms CameraLost for the new session. Zoom returns to 1, where the frame is
    // stretched to the viewport and the scroll ranges are 0.
    lost_ = false;
    zoom_ = 1.0f;
    UpdateScrollBars();
    repaint_.start(kRepaintMs);
    qCInfo(lcCapture) << "live view:" << graph_.DeviceName().c_str() << graph_.Mode().Name().c_str();
    return true;
}

void CVideoView::BuildCommands() {
    auto on = [](bool enabled, bool checked = false) { return CommandState{enabled, checked}; };
    // Take photo and Start auto-capture are disabled while auto-capture runs. Fit and Actual size
    // each show as checked when active and are enabled only when the other mode is active.
    commands_.Add(
        kCmdTakePhoto, [this] { TakePhotograph(true); }, [this, on] { return on(!AutoCapture()); });
    commands_.Add(
        kCmdAutoCaptureStart, [this] { StartAutoCapture(); }, [this, on] { return on(!AutoCapture()); });
    commands_.Add(
        kCmdAutoCaptureStop, [this] { StopAutoCapture(); }, [this, on] { return on(AutoCapture()); });
    commands_.Add(
        kCmdFitToWindow, [this] { FitToWindow(); }, [this, on] { return on(!fit_, fit_); });
    commands_.Add(
        kCmdActualSizeLive, [this] { ActualSize(); }, [this, on] { return on(fit_, !fit_); });
    commands_.Add(
        kCmdZoomIn,
        [this] {
            // The toolbar zoom commands anchor at the viewport's top-left corner. The wheel
            // anchors at the cursor instead.
            ZoomIn({0, 0});
        },
        [this, on] { return on(zoom_ < kLiveZoomMax); });
    commands_.Add(
        kCmdZoomOut,
        [this] {
            ZoomOut({0, 0});
        },
        [this, on] { return on(zoom_ > kLiveZoomMin); });
    commands_.Add(kCmdCameraProperties, [this] {
        // Without camera controls the command does nothing. A mode chosen in the dialog restarts
        // the graph through ChooseMode.
        if (CameraControls* controls = graph_.Controls()) {
            CameraPropertiesDialog dialog(*controls, QString::fromStdString(graph_.DeviceName()), this,
                                          graph_.Modes(), graph_.Mode().Name(),
                                          [this](const std::string& mode) { ChooseMode(mode); });
            dialog.move(mapToGlobal(QPoint(30, 30)));
            dialog.exec();
        }
    });
    commands_.Add(kCmdPrintLive, [this] { PrintLive(); });
}

// ---- drawing, zoom and panning ----

void CVideoView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const auto frame = graph_.LatestFrame();
    // No frame yet, or after TearDown: the opaque viewport is filled black so stale pixels never
    // show.
    if (!frame) {
        p.fillRect(viewport()->rect(), Qt::black);
    } else {
        const FrameView& v = frame->View();
        // The image wraps the frame's pixels for this paint only; the frame stays whole while held.
        const QImage image(v.data, v.width, v.height, v.stride, QImage::Format_BGR888);
        QRect target = viewport()->rect();
        // Above zoom 1 the frame is drawn at its scrolled size, offset by the scroll position. At
        // zoom 1 or below it fills the viewport.
        if (zoom_ > 1.0f) {
            const ScrollPoint size = LiveScrollSize(viewport()->width(), viewport()->height(), zoom_);
            target = QRect(-horizontalScrollBar()->value(), -verticalScrollBar()->value(), size.x, size.y);
        }
        p.drawImage(target, image);
        ++drawn_;
    }
    // Timer 128: the next repaint 100 ms after this one.
    if (!repaint_.isActive() && graph_.Running()) repaint_.start(kRepaintMs);
}

void CVideoView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CVideoView::scrollContentsBy(int, int) {
    viewport()->update();
}

void CVideoView::UpdateScrollBars() {
    // At zoom 1 or below the size is 0, so both ranges collapse to 0 and the scroll bars stay
    // inert.
    const ScrollPoint size = zoom_ > 1.0f ? LiveScrollSize(width(), height(), zoom_) : ScrollPoint{0, 0};
    horizontalScrollBar()->setRange(0, std::max(0, size.x - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, size.y - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

QPoint CVideoView::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CVideoView::SetZoom(float zoom, QPoint at) {
    const float old = zoom_;
    zoom_ = zoom;
    // Ranges are updated before the new position is computed, so ScrollAfterZoom works against the
    // new content size. QScrollBar::setValue clamps any result into that range.
    UpdateScrollBars();
    const QPoint s = ScrollPosition();
    const ScrollPoint next = ScrollAfterZoom(zoom_, old, at.x(), at.y(), {s.x(), s.y()});
    horizontalScrollBar()->setValue(next.x);
    verticalScrollBar()->setValue(next.y);
    viewport()->update();
}

void CVideoView::ZoomIn(QPoint at) {
    SetZoom(LiveZoomIn(zoom_), at);
}

void CVideoView::ZoomOut(QPoint at) {
    SetZoom(LiveZoomOut(zoom_), at);
}

void CVideoView::FitToWindow() {
    fit_ = true;
    zoom_ = CCaptureGraph::FitToWindowZoom();
    UpdateScrollBars();
    viewport()->update();
}

void CVideoView::ActualSize() {
    fit_ = false;
    // When the graph gives no actual-size zoom the old zoom stays, but the view still leaves fit
    // mode.
    if (const auto zoom = graph_.ActualSizeZoom(width())) zoom_ = *zoom;
    UpdateScrollBars();
    viewport()->update();
}

void CVideoView::wheelEvent(QWheelEvent* event) {
    const QPoint at = event->position().toPoint();
    // Wheel turned towards the user (negative delta) zooms in; away zooms out.
    if (event->angleDelta().y() < 0)
        ZoomIn(at);
    else
        ZoomOut(at);
    event->accept();
}

void CVideoView::mousePressEvent(QMouseEvent* event) {
    // The drag origin and the scroll position at press are kept, so each move computes the pan
    // from the origin rather than adding up small steps.
    dragStart_ = event->position().toPoint();
    dragScroll_ = ScrollPosition();
    QAbstractScrollArea::mousePressEvent(event);
}

void CVideoView::mouseMoveEvent(QMouseEvent* event) {
    // Moves without the left button held neither pan nor change the cursor.
    if (!(event->buttons() & Qt::LeftButton)) return;
    viewport()->setCursor(ResCursor(kCursorHand, Qt::ClosedHandCursor));
    PanInput in;
    in.x0 = dragStart_.x();
    in.y0 = dragStart_.y();
    in.startScroll = {dragScroll_.x(), dragScroll_.y()};
    in.total = LiveScrollSize(width(), height(), zoom_);
    in.clientWidth = viewport()->width();
    in.clientHeight = viewport()->height();
    in.x = event->position().toPoint().x();
    in.y = event->position().toPoint().y();
    const ScrollPoint p = PanScroll(in);
    horizontalScrollBar()->setValue(p.x);
    verticalScrollBar()->setValue(p.y);
}

// ---- the capture road ----

void CVideoView::TakePhotograph(bool save, bool attended) {
    ConfigFile* config = host_.Config();
    // The frame is taken before naming and its dialogs, so the photograph is the frame seen when
    // the command came. A null configuration means no photographs, silently.
    const auto frame = graph_.LatestFrame();
    if (!config) return;
    NamingHooks hooks;
    hooks.documentsFolder = DocumentsFolder();
    // Nobody may be there to answer about a taken name: in auto-capture, for the camera's button and when
    // running unattended the photograph takes a free name instead.
    hooks.rule = attended && !Unattended() && !AutoCapture() ? CollisionRule::kAsk : CollisionRule::kFreeName;
    const std::u16string configPath = host_.ConfigPath();
    // An empty configuration path counts as a successful save.
    hooks.saveConfig = [config, configPath] { return configPath.empty() || config->Save(configPath); };
    hooks.askReplace = [](const std::u16string& name) {
        const QString text = QString::fromStdU16String(name) + QLatin1Char(' ') + ResString(kMsgNameTaken);
        return ShowMessage(MessageRequest{text.toStdU16String(), MessageButtons::YesNo, MessageIcon::Question,
                                          kMsgNameTaken}) == kIdYes;
    };
    hooks.confirmReplace = [] { AskString(kMsgReplacing, MessageButtons::Ok, MessageIcon::Information); };
    // Paths of queued, unwritten photographs count as taken. Two quick shots therefore never get
    // the same name before the first file exists.
    hooks.pending = [this](const std::u16string& p) {
        return pending_.contains(QString::fromStdU16String(p));
    };
    const PhotoName name = NextPhotoPath(*config, hooks);
    if (!name.configSaved) qCWarning(lcCapture) << "the configuration could not be saved";
    // A name was already drawn by now even if the frame then turns out to be missing.
    if (name.cancelled) return;

    if (!frame) {
        AskString(kMsgGrabFailed, MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    const CaptureSettings settings = CaptureSettings::Read(*config);
    const bool preset = host_.PresetAreaSet();
    const std::u16string pageName = EffectivePageName(*config, preset);
    // A named page reports its size to the host. The preset page instead crops the frame to the
    // host's preset area.
    if (pageName != kPresetPageName) {
        const PageSizeMm page = PageSizeOf(*config, pageName);
        host_.SetPageSize(page.height, page.width);
    }
    Job job;
    // The job owns a copy of the pixels, so the worker never reads the graph's live buffer.
    job.frame = std::make_shared<VideoFrame>(VideoFrame::CopyOf(frame->View()));
    job.path = QString::fromStdU16String(name.path);
    job.road.path = ToUtf8(name.path);
    job.road.framePath = ToUtf8(TemporaryFramePath(*config, ProgramFolder(), RuntimeFolder()));
    job.road.pictureFormat = ToUtf8(settings.pictureFormat);
    job.road.imageDirection = settings.imageDirection;
    job.road.presetCrop = pageName == kPresetPageName;
    if (job.road.presetCrop) job.road.preset = host_.Preset();
    job.road.save = save;
    // Only photographs to be saved reserve their name; PrintLive's unsaved one does not.
    if (save) pending_.insert(job.path);
    queue_.push_back(std::move(job));
    StartNext();
}

void CVideoView::StartNext() {
    // The running job stays at the queue's front until JobDone pops it. The lambda captures
    // copies, so the worker shares nothing with the queue.
    if (running_ || queue_.empty()) return;
    running_ = true;
    const Job& job = queue_.front();
    watcher_.setFuture(QtConcurrent::run(
        [frame = job.frame, road = job.road] { return RunCaptureRoad(frame->View(), road); }));
}

void CVideoView::JobDone() {
    running_ = false;
    if (queue_.empty()) return;
    const Job job = std::move(queue_.front());
    queue_.pop_front();
    const RoadResult result = watcher_.result();
    // The name is released before reporting, whatever the outcome.
    pending_.remove(job.path);
    switch (result.status) {
        case RoadResult::kSaved:
            host_.PhotographSaved(job.path);
            break;
        case RoadResult::kGrabFailed:
            AskString(kMsgGrabFailed, MessageButtons::Ok, MessageIcon::Stop);
            break;
        case RoadResult::kSaveFailed:
            // A photograph that could not be written is not passed over in silence.
            qCWarning(lcCapture) << "cannot write" << job.path << result.error.c_str();
            // The failure is always logged. The box appears only when someone is likely to see it.
            if (!Unattended() && !AutoCapture())
                ShowFixedText(job.path + QStringLiteral(": ") + QString::fromStdString(result.error));
            break;
        default:
            break;
    }
    // Chains to the next queued job, if any.
    StartNext();
}

void CVideoView::ChooseMode(const std::string& mode) {
    // StartPreview reads the mode back from this profile, so the ini must be written and synced
    // before the graph restarts.
    QSettings profile(QString::fromStdString(CameraProfile::DefaultPath()), QSettings::IniFormat);
    profile.setValue(QStringLiteral("avcap/Mode"), QString::fromStdString(mode));
    profile.sync();
    StopAutoCapture();
    graph_.TearDown();
    // If the camera cannot restart in the new mode, the work area returns to the image view.
    if (!StartPreview()) host_.LeaveLiveView();
}

void CVideoView::PrintLive() {
    // The print preparation takes a photograph without saving it (the naming rule still runs), then the
    // page shows a copy of the latest live frame, fitted to the page and centred.
    TakePhotograph(false);
    const auto frame = graph_.LatestFrame();
    if (!frame) return;
    const FrameView& v = frame->View();
    // copy() detaches the image from the frame's pixels, which are not kept past this call.
    const QImage copy = QImage(v.data, v.width, v.height, v.stride, QImage::Format_BGR888).copy();
    QPrinter& printer = KeptPrinter();  // the printer, paper and orientation chosen in Print setup
    QPrintDialog dialog(&printer, this);
    // Cancelling the print dialog prints nothing, though the unsaved photograph was already
    // queued.
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter(&printer);
    DrawPrintPage(painter, PrintDeviceOf(printer), copy, kPrintFitToPage);
}

bool CVideoView::WaitForPhotographs(int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // Events are pumped so the watcher's finished signal reaches JobDone and the queue drains. A
    // timeout of 0 only reports the current state.
    while ((running_ || !queue_.empty()) && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return !running_ && queue_.empty();
}

void CVideoView::StartAutoCapture() {
    ConfigFile* config = host_.Config();
    int interval = 0;
    if (config) config->GetInt(capture_key::kInterval, interval, cfg::kTakePhotosSet);
    host_.SetAutoCapture(true);
    autoTimer_.stop();
    // The configured interval is in seconds, with at least one second. For example, a missing or 0
    // value gives 1000 ms and 5 gives 5000 ms.
    autoTimer_.setInterval(std::max(1, interval) * 1000);
    autoTimer_.start();  // started first, so the photograph taken now counts as unattended
    TakePhotograph(true);
}

void CVideoView::StopAutoCapture() {
    autoTimer_.stop();
    host_.SetAutoCapture(false);
}

// Restarts with a freshly read interval, but only when auto-capture is already on.
void CVideoView::RestartAutoCapture() {
    if (!AutoCapture()) return;
    StopAutoCapture();
    StartAutoCapture();
}

void CVideoView::CameraLost() {
    // Repeated graph errors while lost show one message and leave the live view once.
    if (lost_) return;
    lost_ = true;
    StopAutoCapture();
    // The error text is read before TearDown, which may reset it.
    const QString why = QString::fromStdString(graph_.LastError());
    graph_.TearDown();
    viewport()->update();
    ShowFixedText(QStringLiteral("The camera stopped (%1). Connect it again and choose Live view.").arg(why),
                  MessageButtons::Ok, MessageIcon::Warning);
    host_.LeaveLiveView();
}

}  // namespace velloc
