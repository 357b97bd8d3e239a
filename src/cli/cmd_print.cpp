// velloc-cli print-pdf: prints an image through the program's print path into Qt's PDF printer.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QString>

#include "cli_command.h"
#include "image_format.h"
#include "offscreen_gui.h"
#include "print_page.h"
#include "raster_image.h"

namespace velloc::cli {
namespace {

// Shown by Fail on a wrong file count and after an option that lacks its value.
constexpr const char* kUsage =
    "usage: velloc-cli print-pdf IN OUT.pdf [--mode fit|96] [--dpi N] [--landscape] [--paper A4|Letter]";

// Defaults: fit to page, 600 dpi, A4 portrait. Arguments not starting with "--" are the files;
// each other option consumes the argument after it.
int RunPrintPdf(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    int mode = kPrintFitToPage, dpi = 600;
    bool landscape = false;
    QPageSize paper(QPageSize::A4);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--landscape") {
            landscape = true;
        } else if (!a.starts_with("--")) {
            files.push_back(a);
        } else if (i + 1 == args.size()) {
            return Fail(a + " needs a value\n" + kUsage);
        } else if (a == "--mode") {
            const std::string& v = args[++i];
            // "94" is taken as a second name for fit mode.
            if (v == "fit" || v == "94")
                mode = kPrintFitToPage;
            else if (v == "96")
                mode = kPrintAt96Dpi;
            else
                return Fail("--mode: fit or 96 expected, not \"" + v + "\"");
        } else if (a == "--dpi") {
            char* end = nullptr;
            const long v = std::strtol(args[++i].c_str(), &end, 10);
            // A non-empty *end means trailing characters, so "600dpi" is rejected; the accepted
            // range is 72 to 2400 inclusive.
            if (*end || v < 72 || v > 2400) return Fail("--dpi: a resolution of 72...2400 expected");
            dpi = int(v);
        } else if (a == "--paper") {
            const std::string& v = args[++i];
            // Both capitalised and lowercase paper names are accepted.
            if (v == "A4" || v == "a4")
                paper = QPageSize(QPageSize::A4);
            else if (v == "Letter" || v == "letter")
                paper = QPageSize(QPageSize::Letter);
            else
                return Fail("--paper: A4 or Letter expected, not \"" + v + "\"");
        }
    }
    if (files.size() != 2) return Fail(kUsage);
    const std::string &in = files[0], &out = files[1];
    RasterImage image;
    if (!image.Load(in, FormatByThreeLetterRule(in)))
        return Fail(in + ": " + (*image.LastError() ? image.LastError() : "cannot open the file"));

    // Created only after the input has loaded, and before the printer and the painter, which need
    // the Qt application for fonts and PDF output.
    OffscreenGui gui;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The PDF is written to OUT.part and renamed only once it is finished, so OUT itself appears
    // only after a complete document.
    printer.setOutputFileName(QString::fromStdString(out + ".part"));
    printer.setResolution(dpi);
    // A PDF has no unprintable border: the printable area is the whole sheet.
    printer.setPageLayout(QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    // Prepared before the document starts, so a memory failure leaves no output document begun.
    const QImage printable = PrintableImage(image);
    if (printable.isNull()) return Fail(in + ": not enough memory for the printed copy");
    QPainter painter;
    // begin() opens the PDF file; when it fails, nothing is drawn.
    if (!painter.begin(&printer)) return Fail(out + ": cannot start the document");
    // Read after begin(), so the printable size and resolution come from the printer as it is
    // actually set up.
    const PrintDevice device = PrintDeviceOf(printer);
    const PrintPlacement p = DrawPrintPage(painter, device, printable, mode);
    if (!painter.end()) return Fail(out + ": cannot finish the document");
    // When the rename fails, the .part file is removed, so the run leaves neither name behind.
    if (std::rename((out + ".part").c_str(), out.c_str()) != 0) {
        std::remove((out + ".part").c_str());
        return Fail(out + ": cannot write the file");
    }
    // The measurements go to stderr, so stdout stays empty.
    std::fprintf(stderr, "printable=%d,%d dpi=%d,%d\nplaced=%d,%d,%d,%d\n", device.printableWidth,
                 device.printableHeight, device.dpiX, device.dpiY, p.left, p.top, p.width, p.height);
    return 0;
}

const Registration reg{
    {"print-pdf",
     "print-pdf IN OUT.pdf [--mode fit|96] [--dpi N] [--landscape] [--paper A4|Letter]\n"
     "                          print IN on one page of a PDF printer (default: fit, 600 dpi, A4,\n"
     "                          portrait, no margins), centred; prints the printable area and the\n"
     "                          image's rectangle in device pixels on stderr: placed=L,T,W,H",
     &RunPrintPdf,
     {{"--mode", true}, {"--dpi", true}, {"--landscape", false}, {"--paper", true}}}};

}  // namespace
}  // namespace velloc::cli
