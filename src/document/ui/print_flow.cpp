/*
 * Prints a raster image in the background. PrintJob copies the printer settings and the image into
 * a shared Work block, and a QtConcurrent worker converts and draws the page. A window-modal
 * progress dialog, updated from a timer, shows the percent the worker writes. g_running counts
 * jobs from construction to Done, so Running tells whether any job is unfinished. Done reports a
 * failure, emits Finished and deletes the job.
 */
#include "print_flow.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "print_page.h"
#include "ui_support.h"
#include "velloc_ids.h"

namespace velloc {
namespace {

std::atomic<int> g_running{0};

}  // namespace

std::unique_ptr<QPrinter> ClonePrinter(const QPrinter& from) {
    // A new high-resolution printer gets the source's settings one by one; the printer name is
    // copied only for native output.
    auto to = std::make_unique<QPrinter>(QPrinter::HighResolution);
    to->setOutputFormat(from.outputFormat());
    if (from.outputFormat() == QPrinter::NativeFormat) to->setPrinterName(from.printerName());
    to->setOutputFileName(from.outputFileName());
    to->setResolution(from.resolution());
    to->setPageLayout(from.pageLayout());
    to->setColorMode(from.colorMode());
    to->setCopyCount(from.copyCount());
    to->setCollateCopies(from.collateCopies());
    to->setDuplex(from.duplex());
    to->setDocName(from.docName());
    return to;
}

// The block is shared by the UI thread and the worker, so the canceled lambda and the worker keep
// it alive; the fields crossing threads are atomic.
struct PrintJob::Work {
    std::unique_ptr<QPrinter> printer;
    RasterImage image;
    int mode = 94;
    std::atomic<bool> cancel{false};
    std::atomic<int> percent{0};
};

PrintJob* PrintJob::Start(QWidget* parent, const QPrinter& printer, const RasterImage& image, int mode) {
    // The returned job deletes itself in Done, so the caller must not delete it.
    return new PrintJob(parent, printer, image, mode);
}

bool PrintJob::Running() {
    return g_running.load() > 0;
}

PrintJob::PrintJob(QWidget* parent, const QPrinter& printer, const RasterImage& image, int mode)
    : QObject(parent), work_(std::make_shared<Work>()) {
    work_->printer = ClonePrinter(printer);
    work_->image = image;
    work_->mode = mode;
    ++g_running;

    progress_ = new QProgressDialog(QObject::tr("Printing..."), QObject::tr("Cancel"), 0, 100, parent);
    progress_->setObjectName(QStringLiteral("printProgress"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    // With auto close and auto reset off, the dialog does not close or reset at any value; Done
    // removes it.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);
    // The lambda holds the Work block rather than this, and only sets the flag that the worker
    // checks.
    connect(progress_, &QProgressDialog::canceled, this, [w = work_] { w->cancel = true; });
    timer_ = new QTimer(this);
    // percent is written on the worker thread, so it is read here every 100 ms and the dialog is
    // touched only on the UI thread.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (progress_) progress_->setValue(work_->percent.load());
    });
    timer_->start(100);

    connect(&watcher_, &QFutureWatcher<Outcome>::finished, this, &PrintJob::Done);
    watcher_.setFuture(QtConcurrent::run([w = work_]() -> Outcome {
        // The copy takes most of the time: 0...90 %; starting and ending the page the rest.
        const QImage printable =
            PrintableImage(w->image, &w->cancel, [&w](int p) { w->percent = p * 9 / 10; });
        if (w->cancel) return Outcome::Cancelled;
        if (printable.isNull()) return Outcome::Failed;
        QPainter painter;
        if (!painter.begin(w->printer.get())) return Outcome::Failed;
        // Cancel is checked again once the page has begun; abort then drops the job already opened
        // on the printer.
        if (w->cancel) {
            w->printer->abort();
            return Outcome::Cancelled;
        }
        DrawPrintPage(painter, PrintDeviceOf(*w->printer), printable, w->mode);
        // After drawing the value is 95; ending the page covers the rest.
        w->percent = 95;
        return painter.end() ? Outcome::Printed : Outcome::Failed;
    }));
}

void PrintJob::Done() {
    timer_->stop();
    --g_running;
    if (progress_) progress_->deleteLater();
    const Outcome outcome = watcher_.result();
    // Only a failure shows a message; a cancelled job ends without one.
    if (outcome == Outcome::Failed) AskString(kMsgPrintFailed, MessageButtons::Ok, MessageIcon::Stop);
    emit Finished(outcome);
    // Deletion is deferred until after the emit, so slots connected to Finished can still use the
    // job.
    deleteLater();
}

}  // namespace velloc
