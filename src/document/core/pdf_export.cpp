/*
 * Builds one PDF from a list of image files, one page per image in list order. ExportImagesToPdf
 * checks every path's type first, then loads each file into the caller's work image. A pure
 * black-and-white page is added as a lossless bilevel page; any other page is added as JPEG
 * through a private temporary file. An optional recognize callback adds a text layer for each
 * page. The progress callback can cancel before each page and before the end, and pdfPath reaches
 * the writer only in the final End call.
 */
#include "pdf_export.h"

#include "image_format.h"
#include "pdf_writer.h"
#include "private_temp_file.h"

namespace velloc {
namespace {

// A 1-bit picture whose two palette entries are black and white goes into the PDF losslessly as a bilevel
// image; blackIs1 tells which bit value is black.
bool IsBlackAndWhite(const RasterImage& image, bool& blackIs1) {
    // At least two palette entries are required; only entries 0 and 1 are compared.
    if (image.Bpp() != 1 || image.NumColors() < 2) return false;
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    const Rgb c0 = image.PaletteColor(0), c1 = image.PaletteColor(1);
    // blackIs1 is set even when false is returned; the caller reads it only after true.
    blackIs1 = c1 == black;
    return (c0 == black && c1 == white) || (c0 == white && c1 == black);
}

// A palette picture that JPEG cannot take as it is (1 or 4 bits, or colours) as 8-bit grey when every
// palette entry is grey, else as 24-bit colour.
bool ToJpegReady(const RasterImage& src, RasterImage& dst) {
    bool gray = true;
    // Stops at the first non-grey palette entry; a palette with no entries counts as grey.
    for (uint32_t i = 0; i < src.NumColors() && gray; ++i) {
        const Rgb c = src.PaletteColor(i);
        gray = c.r == c.g && c.g == c.b;
    }
    if (!dst.Create(src.Width(), src.Height(), gray ? 8 : 24, kFormatJpeg)) return false;
    // dst takes the source's JPEG quality and resolution, so the page keeps its dpi.
    if (gray) dst.SetGrayPalette();
    dst.SetJpegQuality(src.JpegQuality());
    dst.SetXDpi(src.XDpi());
    dst.SetYDpi(src.YDpi());
    for (uint32_t y = 0; y < src.Height(); ++y) {
        uint8_t* row = dst.Row(y);
        for (uint32_t x = 0; x < src.Width(); ++x) {
            // Each pixel goes through the palette: one byte in the grey case, where red equals
            // green and blue, and otherwise three bytes written blue first.
            const Rgb c = src.PaletteColor(src.PixelIndex(x, y));
            if (gray) {
                row[x] = c.r;
            } else {  // rows hold blue, green, red
                row[3 * x] = c.b;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.r;
            }
        }
    }
    return true;
}

// Encodes the picture as JPEG into a private temporary file and adds it as a page.
bool AddJpegPage(RasterImage& image, PdfWriter& writer, const std::string& path, std::string& message) {
    // The temporary file is opened before any conversion, so a missing temporary file fails before
    // any work is done.
    PrivateTempFile temp(".jpg");
    if (!temp.file()) {
        message = "Cannot export to PDF: no temporary file for the JPEG data.";
        return false;
    }
    RasterImage converted;
    // 24-bit pictures and 8-bit grey pictures are encoded as they are; every other picture is
    // first copied into converted.
    const bool direct = image.Bpp() == 24 || (image.Bpp() == 8 && image.IsGrayScale());
    if (!direct && !ToJpegReady(image, converted)) {
        message = "Cannot export to PDF: " + path + " cannot be converted for JPEG (" +
                  converted.LastError() + ").";
        return false;
    }
    RasterImage& jpegReady = direct ? image : converted;
    const bool encoded = jpegReady.Encode(temp.file(), kFormatJpeg);
    // Close is evaluated first and so runs even when encoding failed; the file is always closed
    // before the writer reads temp.path().
    if (!temp.Close() || !encoded) {
        message =
            "Cannot export to PDF: " + path + " cannot be encoded as JPEG (" + jpegReady.LastError() + ").";
        return false;
    }
    if (!writer.AddJpegPage(temp.path())) {
        message = "Cannot export to PDF: page for " + path + ": " + writer.Error() + ".";
        return false;
    }
    return true;
}

}  // namespace

bool ExportImagesToPdf(const std::vector<std::string>& imagePaths, const std::string& pdfPath,
                       RasterImage& work, std::string& message, const PdfExportOptions& options) {
    message.clear();
    // An empty list succeeds with an empty message and never starts a writer.
    if (imagePaths.empty()) return true;
    // Every path is checked before the writer starts, so one unknown extension refuses the whole
    // export before any image is loaded.
    for (const std::string& path : imagePaths) {
        if (FormatByThreeLetterRule(path) == kFormatUnknown) {
            message = "Cannot export to PDF: " + path + " is not a BMP, JPEG, PNG or TIFF file.";
            return false;
        }
    }
    PdfWriter writer;
    if (!writer.Begin()) {
        message = "Cannot export to PDF: " + writer.Error() + ".";
        return false;
    }
    const auto cancelled = [&](size_t done) {
        // progress receives (pages done, total), and false cancels; without a callback nothing
        // cancels. With 3 images it is called with 0, 1 and 2, then with 3 before End.
        if (!options.progress || options.progress(done, imagePaths.size())) return false;
        message = "The PDF export was cancelled; nothing was written.";
        return true;
    };
    for (size_t page = 0; page < imagePaths.size(); ++page) {
        const std::string& path = imagePaths[page];
        if (cancelled(page)) return false;
        // work is reused for every page and keeps the last page loaded; the format comes from the
        // path's extension.
        if (!work.Load(path, FormatByThreeLetterRule(path))) {
            message = "Cannot export to PDF: " + path + " cannot be read (" + work.LastError() + ").";
            return false;
        }
        bool blackIs1 = false;
        if (IsBlackAndWhite(work, blackIs1)) {
            if (!writer.AddBilevelPage(work.Bits(), work.Width(), work.Height(), work.Stride(), blackIs1,
                                       false)) {
                message = "Cannot export to PDF: page for " + path + ": " + writer.Error() + ".";
                return false;
            }
        } else if (!AddJpegPage(work, writer, path, message)) {
            return false;
        }
        // Runs only with a recognize callback, on work after the page's picture was added. A
        // failure in recognition or in AddTextLayer ends the whole export.
        if (options.recognize) {
            PdfTextLayer layer;
            std::string error;
            if (!options.recognize(work, path, layer, error)) {
                message = "Cannot export to PDF: " + path + " cannot be recognised (" + error + ").";
                return false;
            }
            if (!writer.AddTextLayer(layer, options.textFontPath)) {
                message = "Cannot export to PDF: text of " + path + ": " + writer.Error() + ".";
                return false;
            }
        }
    }
    // A final progress call with done equal to the total can still cancel before pdfPath is given
    // to End.
    if (cancelled(imagePaths.size())) return false;
    if (!writer.End(pdfPath)) {
        message = "Cannot export to PDF: " + writer.Error() + ".";
        return false;
    }
    return true;
}

}  // namespace velloc
