// The document's text stamp and print commands: the stamp dialog (32857), print (57607, the tool bar's
// 1043, and 32804 at 96 dpi), the print preview (57609) and Print setup (57606).
#include <QPrintDialog>
#include <QPrinter>

#include "command_rules.h"
#include "doc_frame.h"
#include "preview_window.h"
#include "print_flow.h"
#include "print_geometry.h"
#include "print_page.h"
#include "stamp_dialog.h"
#include "stamp_tool.h"
#include "ui_support.h"
#include "velloc_doc.h"
#include "velloc_view.h"

namespace velloc {
namespace {

constexpr int kCmdToolbarPrint = 1043;      // the tool bar's print button
constexpr int kMsgPrintPreviewFailed = 61705;  // the print preview could not be shown

}  // namespace

// Registers the stamp and print commands with rules built by rule(id), each of which captures its
// id.
void CVellocDoc::AddStampAndPrintCommands() {
    // With an image in image mode and no image command running; printing also waits for a print job.
    auto rule = [this](int id) {
        return [this, id] {
            const bool e = HasImage() && !Busy() && ImageMode();
            // The stamp tool ignores a running print job, and it reads as checked while it is the
            // current tool.
            if (id == kCmdStampTool) return CommandState{e, tool_ == id};
            // The print commands are also disabled while a print job is running.
            return CommandState{e && !PrintJob::Running(), false};
        };
    };
    commands_.Add(
        kCmdStampTool, [this] { StampWithDialog(); }, rule(kCmdStampTool));
    commands_.Add(
        kCmdPrint, [this] { Print(PrintScaling()); }, rule(kCmdPrint));
    // The tool bar button hands kCmdPrint to the frame. Without a frame, it prints directly at the
    // current scaling.
    commands_.Add(
        kCmdToolbarPrint, [this] { frame_ ? frame_->SendCommand(kCmdPrint) : Print(PrintScaling()); },
        rule(kCmdPrint));
    commands_.Add(
        kCmdPrint96,
        [this] {
            // The frame is told to switch its scaling to 96 dpi. Printing then uses kPrintAt96Dpi
            // whether or not a frame exists.
            if (frame_) frame_->SendCommand(kCmdPrintScaling96);
            Print(kPrintAt96Dpi);
        },
        rule(kCmdPrint96));
    commands_.Add(
        kCmdPrintPreview, [this] { PrintPreview(); }, rule(kCmdPrintPreview));
    commands_.Add(
        kCmdPrintSetup, [this] { RunPrintSetup(DialogParent()); }, rule(kCmdPrintSetup));
}

int CVellocDoc::PrintScaling() const {
    // Without a frame, printing uses fit to page.
    return frame_ ? frame_->PrintScaling() : kPrintFitToPage;
}

void CVellocDoc::StampWithDialog() {
    // Choosing the stamp command while the stamp tool is active turns the tool off instead of
    // opening the dialog.
    if (tool_ == kCmdStampTool) {
        SetTool(0);
        return;
    }
    if (!HasImage() || !view_) return;
    CTextStampDialog dialog(DialogParent(), ProgramStampSettings());
    if (dialog.exec() != QDialog::Accepted) return;
    // The accepted settings replace the program-wide stamp settings before the view is armed, so
    // the next press uses them.
    ProgramStampSettings() = dialog.Settings();
    SetTool(kCmdStampTool);
    view_->ArmStamp(true);
}

void CVellocDoc::Print(int mode) {
    if (!HasImage() || PrintJob::Running()) return;
    QPrinter& printer = KeptPrinter();
    QPrintDialog dialog(&printer, DialogParent());
    // Page-range and current-page choices are turned off, so the whole image is always printed.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted) return;
    // A printer that is not valid after the dialog shows the print-failed message, and no job is
    // started.
    if (!printer.isValid()) {
        AskString(kMsgPrintFailed, MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    PrintJob::Start(DialogParent(), printer, *image_, mode);
}

void CVellocDoc::PrintPreview() {
    if (!HasImage()) return;
    QPrinter& printer = KeptPrinter();
    const QImage printable = PrintableImage(*image_);
    // The preview needs both a valid printer and a non-null printable image; otherwise it shows
    // the preview-failed message.
    if (!printer.isValid() || printable.isNull()) {
        AskString(kMsgPrintPreviewFailed, MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    CPreviewView2::Hooks hooks;
    // The mode hook reads the scaling each time the preview asks. Forwarded commands go to the
    // frame; without a frame, only kCmdPrint is acted on.
    hooks.mode = [this] { return PrintScaling(); };
    hooks.commandSent = [this](int id) {
        if (frame_)
            frame_->SendCommand(id);
        else if (id == kCmdPrint)
            Print(PrintScaling());
    };
    auto* preview = new CPreviewView2(DialogParent(), printer, printable, std::move(hooks));
    preview->setWindowModality(Qt::WindowModal);
    preview->show();
}

}  // namespace velloc
