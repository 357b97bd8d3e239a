#include "pdf_export_runner.h"

#include <QtConcurrent/QtConcurrentRun>

#include "pdf_export.h"
#include "raster_image.h"
#include "wait_dialog.h"

namespace velloc {

PdfExportRunner::PdfExportRunner(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, &PdfExportRunner::OnDone);
}

PdfExportRunner::~PdfExportRunner() {
    watcher_.waitForFinished();
    if (dialog_ && !dialog_->parent()) delete dialog_;
}

bool PdfExportRunner::Start(std::vector<std::string> imagePaths, std::string pdfPath) {
    if (Running()) return false;
    watcher_.setFuture(QtConcurrent::run([imagePaths = std::move(imagePaths), pdfPath = std::move(pdfPath)] {
        Outcome out;
        RasterImage work;
        out.ok = ExportImagesToPdf(imagePaths, pdfPath, work, out.message);
        return out;
    }));
    if (!dialog_) dialog_ = new CWaitDialog(dialogParent_, 183, 1088, QObject::tr("Please wait"));
    dialog_->Start();
    return true;
}

void PdfExportRunner::OnDone() {
    if (dialog_) dialog_->Finish();
    const Outcome out = watcher_.result();
    emit finished(out.ok, QString::fromStdString(out.message));
}

}  // namespace velloc
