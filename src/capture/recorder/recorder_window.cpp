/*
 * A camera window that previews and records video through one capture graph member, which the
 * preview widget reads frames from. Preview and recording are separate runs of that graph.
 * Starting a recording tears the graph down and runs it again with a file path, and stopping
 * finishes the file and starts preview again. A 100 ms timer drives the repaint, the elapsed clock
 * and the check for a lost camera. UpdateControls follows each change of state so that the button
 * and the format list match the graph.
 */
#include "recorder_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "code_page.h"
#include "photo_naming.h"

namespace velloc {

// The name is VID_, then DateSuffix of the local time, then the extension chosen in the format
// list. If that path exists, FreeName picks another, given a test of whether a candidate exists on
// disk.
QString NextRecordingPath(const QString& folder, const QString& extension) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const QString path = QDir(folder).filePath(
        QStringLiteral("VID_") + QString::fromStdU16String(DateSuffix(local)) + QLatin1Char('.') + extension);
    if (!QFileInfo::exists(path)) return path;
    return QString::fromStdU16String(FreeName(path.toStdU16String(), [](const std::u16string& p) {
        return QFileInfo::exists(QString::fromStdU16String(p));
    }));
}

// Without a graph or a frame the widget stays black. Otherwise the frame is scaled to fit and
// centred: a 1280×720 frame in a 640×480 widget is drawn at 640×360 from (0, 60).
void RecorderPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const auto frame = graph_ ? graph_->LatestFrame() : nullptr;
    if (!frame) return;
    const FrameView& v = frame->View();
    // The frame's pixels are drawn where they are: the image only wraps them for this paint.
    const QImage image(v.data, v.width, v.height, v.stride, QImage::Format_BGR888);
    QSize size = image.size().scaled(this->size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), image);
}

// The constructor starts no graph. StartPreview must be called before the record button, which is
// enabled only while the graph runs, can be used.
RecorderWindow::RecorderWindow(CCaptureGraph::Options options, QString folder, RecorderTexts texts)
    : options_(std::move(options)), folder_(std::move(folder)), texts_(std::move(texts)) {
    setWindowTitle(texts_.title);
    preview_ = new RecorderPreview(this);
    preview_->SetGraph(&graph_);
    preview_->setMinimumSize(480, 270);
    format_ = new QComboBox(this);
    format_->addItem(QStringLiteral("WebM (VP8)"), QStringLiteral("webm"));
    format_->addItem(QStringLiteral("Matroska (VP8)"), QStringLiteral("mkv"));
    button_ = new QPushButton(texts_.start, this);
    button_->setObjectName(QStringLiteral("record"));
    elapsed_ = new QLabel(this);
    file_ = new QLabel(this);
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_ = new QLabel(this);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(texts_.format, this));
    row->addWidget(format_);
    row->addWidget(button_);
    row->addStretch();
    row->addWidget(new QLabel(texts_.elapsed, this));
    row->addWidget(elapsed_);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(texts_.file, this));
    fileRow->addWidget(file_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(preview_, 1);
    layout->addLayout(row);
    layout->addLayout(fileRow);
    layout->addWidget(status_);

    connect(button_, &QPushButton::clicked, this, [this] {
        if (graph_.Recording())
            StopRecording();
        else
            StartRecording();
    });
    connect(&repaint_, &QTimer::timeout, this, &RecorderWindow::Tick);
    repaint_.start(100);
    UpdateControls();
}

RecorderWindow::~RecorderWindow() {
    if (graph_.Recording()) graph_.FinishRecording();
    graph_.TearDown();
}

// A failure of either step shows the no-camera text. The caller decides whether to fall back.
bool RecorderWindow::Run(const CCaptureGraph::Options& options) {
    if (graph_.Initialise(options) && graph_.StartPreview()) return true;
    status_->setText(texts_.noCamera);
    return false;
}

bool RecorderWindow::StartPreview() {
    CCaptureGraph::Options preview = options_;
    // Clearing the path makes this run preview only, while options_ keeps whatever path it was
    // given.
    preview.recordPath.clear();
    const bool ok = Run(preview);
    UpdateControls();
    return ok;
}

void RecorderWindow::StartRecording() {
    QDir().mkpath(folder_);
    const QString extension = format_->currentData().toString();
    CCaptureGraph::Options record = options_;
    record.recordPath = ToUtf8(NextRecordingPath(folder_, extension).toStdU16String());
    record.container = extension == QLatin1String("webm") ? CCaptureGraph::Options::kWebm
                                                          : CCaptureGraph::Options::kMatroska;
    // The preview graph is torn down so that it can be initialised again with the recording path.
    // If that fails, preview starts again so that the window keeps showing the camera.
    graph_.TearDown();
    if (Run(record)) {
        filePath_ = QString::fromStdString(record.recordPath);
        file_->setText(QDir::toNativeSeparators(filePath_));
        status_->clear();
        clock_.start();
    } else {
        StartPreview();
    }
    UpdateControls();
}

bool RecorderWindow::StopRecording() {
    if (!graph_.Recording()) return false;
    // A recording that did not complete leaves its text in the status line during the preview that
    // follows.
    const bool completed = graph_.FinishRecording();
    status_->setText(completed ? QString() : texts_.notCompleted);
    clock_.invalidate();
    StartPreview();
    return completed;
}

QString RecorderWindow::StatusText() const {
    return status_->text();
}

void RecorderWindow::Tick() {
    // A graph that reports failure while running is treated as a lost camera. It is torn down, the
    // clock stops and no preview restart is tried.
    if (graph_.Failed() && graph_.Running()) {
        const bool wasRecording = graph_.Recording();
        graph_.TearDown();
        status_->setText(texts_.lost);
        clock_.invalidate();
        if (wasRecording) file_->setText(file_->text());
        UpdateControls();
    }
    // Hours are not wrapped: 3725 seconds shows 01:02:05, and at 100 hours the first field grows
    // to three digits.
    if (clock_.isValid()) {
        const qint64 s = clock_.elapsed() / 1000;
        elapsed_->setText(QStringLiteral("%1:%2:%3")
                              .arg(s / 3600, 2, 10, QLatin1Char('0'))
                              .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(s % 60, 2, 10, QLatin1Char('0')));
    }
    preview_->update();
}

void RecorderWindow::UpdateControls() {
    const bool recording = graph_.Recording();
    button_->setText(recording ? texts_.stop : texts_.start);
    // After a lost camera or a failed start the button stays disabled. The format list is locked
    // while recording because the container is chosen when a recording starts.
    button_->setEnabled(graph_.Running());
    format_->setEnabled(!recording);
    if (!recording && !clock_.isValid()) elapsed_->setText(QStringLiteral("00:00:00"));
}

}  // namespace velloc
