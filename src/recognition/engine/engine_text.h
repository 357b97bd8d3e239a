#pragma once

#include <string>
#include <string_view>

#include "engine_config.h"

namespace velloc::kv {

// Writes recognised UTF-8 text in a language's narrow encoding. ASCII folds typographic characters
// (quotes, dashes, ligatures, accented letters ...) to their plain forms; a character the encoding cannot
// hold becomes "?".
std::string EncodeResult(std::string_view utf8, TextEncoding encoding);

// The plain ASCII form of one character, or null when it has none.
const char* FoldToAscii(char32_t c);

// Simplified to Traditional Chinese: GBK text in, BIG5 text out, no longer than the input (a character
// that would not fit is dropped from the end). Text read from Traditional print (fromTraditional) keeps
// every character BIG5 holds, so that its words are not taken for Simplified ones and replaced (了解 and 岩
// stay, where Simplified text becomes 瞭解 and 巖); the others are converted one by one. False with a
// message when the converter is not available.
bool ConvertToTraditional(std::string& text, std::string& error, bool fromTraditional = false);

}  // namespace velloc::kv
