/*
 * Recognises image files one page at a time. RecognizeFile loads, recognises and reads out one
 * file, turning every failure into stored text. RecognizeBatch calls it for each requested path
 * and hands the export mode only to the first page.
 */
#include "batch_recognition.h"

#include "code_page.h"
#include "image_format.h"
#include "recognition_failure.h"
#include "recognizer.h"

namespace velloc {

std::u16string RecognizeFile(Recognizer& recognizer, const std::u16string& path, int language,
                             const std::u16string& failureText, const std::u16string& exportPath,
                             int exportMode) {
    // The language goes in before Start, which reads the script direction that SetLanguage
    // chooses.
    recognizer.SetLanguage(language);
    recognizer.SetImagePath(path);
    RasterImage image;
    if (!image.Load(ToUtf8(path), FormatByDocumentRule(path))) {
        // An empty load message gives the stock reason instead.
        const std::string reason = *image.LastError() ? image.LastError() : "cannot read the image file";
        return FailureText(failureText, FromUtf8(reason), KV_ERR_IMAGE);
    }
    if (!recognizer.Start(language) || !recognizer.RecognizePage(image)) {
        std::string message;
        int code = 0;
        recognizer.GetLastError(message, code);
        return FailureText(failureText, FromUtf8(message), code);
    }
    std::u16string text = recognizer.GetText(exportPath, exportMode);
    return text.empty() ? failureText : text;
}

size_t RecognizeBatch(Recognizer& recognizer, const BatchRequest& request, ResultMap& results,
                      int& exportMode, const std::function<bool()>& stopRequested) {
    recognizer.SetTraditionalRequested(request.traditional);
    size_t done = 0;
    for (const std::u16string& path : request.paths) {
        if (stopRequested && stopRequested()) break;
        results[path] = RecognizeFile(recognizer, path, request.language, request.failureText,
                                      request.exportPath, exportMode);
        // Only the first page may trigger an export. The caller's variable is 0 afterwards, unless
        // the batch stopped before any page.
        exportMode = 0;
        ++done;
    }
    return done;
}

}  // namespace velloc
