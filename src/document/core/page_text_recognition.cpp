/*
 * Runs the recogniser over one page and copies its fields into a PdfTextLayer. The image path and
 * language are set on the recogniser before Start, and a 4-bit page is turned grey first. Every
 * failure fills error and returns false.
 */
#include "page_text_recognition.h"

#include "code_page.h"
#include "recognizer.h"

namespace velloc {

bool RecognizeTextLayer(Recognizer& recognizer, RasterImage& page, const std::string& path, int language,
                        PdfTextLayer& layer, std::string& error) {
    recognizer.SetImagePath(FromUtf8(path));
    recognizer.SetLanguage(language);
    // The engine takes 1- and 8-bit pictures; RecognizePage makes deeper ones grey itself.
    if (page.Bpp() == 4 && !page.ToGray()) {
        // A failed grey conversion reports the image's own error, not the recogniser's.
        error = page.LastError();
        return false;
    }
    if (!recognizer.Start(language) || !recognizer.RecognizePage(page)) {
        int code = 0;
        // The numeric code from GetLastError is dropped; only the message reaches the caller.
        recognizer.GetLastError(error, code);
        return false;
    }
    layer.angle = recognizer.PageAngle();
    // Runs are appended to whatever layer already holds. Each keeps its field's left, top, right
    // and bottom as doubles.
    for (const RecognizedField& f : recognizer.GetFields())
        layer.runs.push_back({f.text, static_cast<double>(f.rect.left), static_cast<double>(f.rect.top),
                              static_cast<double>(f.rect.right), static_cast<double>(f.rect.bottom)});
    return true;
}

}  // namespace velloc
