/*
 * Writes image files into a PDF on a QtConcurrent worker while the wait dialog with Cancel is
 * shown. A searchable export also adds a text layer from a recognizer created for that run. A
 * shared atomic flag links the dialog's cancel action to the export's progress callback. The
 * watcher's finished signal leads to OnDone, which closes the dialog and emits the result.
 */
#include "pdf_export_runner.h"

#include <QtConcurrent/QtConcurrentRun>

#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "page_text_recognition.h"
#include "pdf_export.h"
#include "program_files.h"
#include "raster_image.h"
#include "recognizer.h"
#include "velloc_app.h"
#include "wait_dialog.h"

namespace velloc {

PdfExportRunner::PdfExportRunner(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, &PdfExportRunner::OnDone);
}

PdfExportRunner::~PdfExportRunner() {
    watcher_.waitForFinished();
    // Blocking here keeps the watcher alive until the worker has returned; a dialog with a parent
    // window is left for that window to delete.
    if (dialog_ && !dialog_->parent()) delete dialog_;
}

bool PdfExportRunner::Start(std::vector<std::string> imagePaths, std::string pdfPath, int recognitionLanguage,
                            bool traditional) {
    if (Running()) return false;
    // Each run gets a new flag, so a cancel from an earlier run cannot stop this one; the worker
    // and the dialog action each hold a reference.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // The worker's recognizer reads the settings file of the window's program folder.
    CVellocApp* app = CVellocApp::Instance();
    // The folder is chosen in this order: one given to SetProgramFolder, then the running
    // application's, then ProgramFolder().
    const std::u16string folder = !programFolder_.empty() ? programFolder_
                                  : app                   ? app->ProgramFolder()
                                                          : ProgramFolder();
    watcher_.setFuture(QtConcurrent::run([imagePaths = std::move(imagePaths), pdfPath = std::move(pdfPath),
                                          language = recognitionLanguage, traditional, cancel = cancel_,
                                          folder] {
        Outcome out;
        RasterImage work;
        PdfExportOptions options;
        // The callback returns false once Cancel was pressed, which stops the export at its next
        // progress call.
        options.progress = [cancel](size_t, size_t) { return !cancel->load(); };
        ConfigFile config;
        std::unique_ptr<Recognizer> recognizer;
        // Language 0 needs no configuration, recognizer or text font.
        if (language != 0) {
            const std::u16string configPath = ResolveConfigPath(folder);
            // An unreadable configuration file ends the run with ok false and this message, before
            // ExportImagesToPdf is called.
            if (!config.Load(configPath)) {
                out.message =
                    "Cannot export to PDF: cannot read the configuration file " + ToUtf8(configPath) + ".";
                return out;
            }
            recognizer = std::make_unique<Recognizer>(config, folder);
            recognizer->SetTraditionalRequested(traditional);
            options.textFontPath = recognizer->DataFolder() + "pdf.ttf";
            // Capturing the recognizer by reference works because ExportImagesToPdf calls this
            // only within this lambda, while recognizer is still alive.
            options.recognize = [&](RasterImage& page, const std::string& path, PdfTextLayer& layer,
                                    std::string& error) {
                return RecognizeTextLayer(*recognizer, page, path, language, layer, error);
            };
        }
        out.ok = ExportImagesToPdf(imagePaths, pdfPath, work, out.message, options);
        return out;
    }));
    if (!dialog_) dialog_ = new CWaitDialog(dialogParent_, 183, 1088, QObject::tr("Please wait"));
    // The cancel action only sets the flag; the worker sees it at its next progress call.
    dialog_->AllowCancel([cancel = cancel_] { cancel->store(true); });
    dialog_->Start();
    return true;
}

void PdfExportRunner::OnDone() {
    if (dialog_) dialog_->Finish();
    const Outcome out = watcher_.result();
    emit finished(out.ok, QString::fromStdString(out.message));
}

}  // namespace velloc
