#pragma once

#include <string>
#include <string_view>

namespace velloc {

// Code pages of narrow text. The ANSI code page of this platform is UTF-8; the legacy ones go through iconv.
inline constexpr unsigned kCodePageAnsi = 0;
inline constexpr unsigned kCodePageJapanese = 932;     // "CP932" (Shift-JIS with the vendor extensions)
inline constexpr unsigned kCodePageChinese = 936;      // "GBK"
inline constexpr unsigned kCodePageTraditional = 950;  // "BIG5"
inline constexpr unsigned kCodePageWestern = 1252;     // "CP1252"
inline constexpr unsigned kCodePageUtf8 = 65001;

// The iconv name of a code page, or null for one this program does not know.
const char* CodePageCharset(unsigned codePage);

// Converts wide (UTF-16) text to a code page. A character the code page cannot hold becomes "?"; nothing is
// cut and nothing throws. An unknown code page converts as UTF-8.
std::string WideToNarrow(std::u16string_view text, unsigned codePage);
// Converts narrow text in a code page to UTF-16. A byte sequence that is not valid in the code page becomes
// U+FFFD and the conversion goes on after it.
std::u16string NarrowToWide(std::string_view text, unsigned codePage);
// True when every character of text can be written in the code page (lone surrogates cannot).
bool CanEncode(std::u16string_view text, unsigned codePage);

// Shorthands for the ANSI code page (UTF-8), used for file paths and messages.
inline std::string ToUtf8(std::u16string_view text) {
    return WideToNarrow(text, kCodePageAnsi);
}
inline std::u16string FromUtf8(std::string_view text) {
    return NarrowToWide(text, kCodePageAnsi);
}

}  // namespace velloc
