/*
 * Builds the stored text of a failed page, and ends the process when the engine throws.
 */
#include "recognition_failure.h"

#include <cstdlib>

#include "message_sink.h"

namespace velloc {

std::u16string FailureText(const std::u16string& failureText, const std::u16string& message, int code) {
    if (code == 0) return failureText;
    std::u16string text = failureText + u"\r\nOcr error infomation: " + message + u"\r\nError code: ";
    const std::string number = std::to_string(code);
    // The decimal digits are ASCII, so each char widens to its char16_t unchanged.
    text.append(number.begin(), number.end());
    return text;
}

void EngineBreakdown(const std::u16string& path) {
    ShowMessage(path + u"\r\nThe breakdown of OCR engine! Click ok button to exit process!",
                MessageButtons::Ok, MessageIcon::Stop);
    std::_Exit(-1);
}

}  // namespace velloc
