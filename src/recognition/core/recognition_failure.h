#pragma once

#include <string>

namespace velloc {

// The text stored for a page that failed: the failure text alone when the engine gave code 0, else
// "<failure text>\r\nOcr error infomation: <message>\r\nError code: <code>".
std::u16string FailureText(const std::u16string& failureText, const std::u16string& message, int code);

// The engine broke down (an exception escaped it): shows "<path>\r\nThe breakdown of OCR engine! Click ok
// button to exit process!" with the stop icon, then ends the process at once with exit code -1.
[[noreturn]] void EngineBreakdown(const std::u16string& path);

}  // namespace velloc
