#include "result_search.h"

namespace velloc {
namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x00A0 || c == 0x3000;
}

// Letters, marks and symbols of the scripts written without spaces between words (surrogate halves count:
// the rarer ideographs lie beyond the basic plane).
bool IsCjk(char16_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xD800 && c <= 0xDFFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF5F && c <= 0xFFEF);
}

char16_t FoldLetter(char16_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<char16_t>(c - 0xFF01 + 0x21);  // full-width ASCII
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<char16_t>(c + 0x20);
    // Latin Extended-A: capital and small letters alternate, capital first except in 0139..0148 and
    // 0179..017E; 0130 (dotted I) and 0131 (dotless i) stay apart, 0178 is the capital of U+00FF.
    if (c == 0x0178) return 0x00FF;
    if ((c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177))
        return static_cast<char16_t>(c | 1);
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
        return static_cast<char16_t>(c % 2 == 1 ? c + 1 : c);
    return c;
}

}  // namespace

std::u16string FoldForSearch(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (!IsSpace(text[i])) {
            out.push_back(FoldLetter(text[i++]));
            continue;
        }
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        // A run at either end goes; between two CJK characters it goes; anywhere else it is one space.
        if (out.empty() || i == text.size()) continue;
        if (IsCjk(out.back()) && IsCjk(FoldLetter(text[i]))) continue;
        out.push_back(u' ');
    }
    return out;
}

bool ResultContains(std::u16string_view text, std::u16string_view needle) {
    const std::u16string folded = FoldForSearch(needle);
    return !folded.empty() && FoldForSearch(text).find(folded) != std::u16string::npos;
}

std::vector<std::u16string> MatchingPaths(const std::map<std::u16string, std::u16string>& results,
                                          std::u16string_view needle) {
    std::vector<std::u16string> paths;
    const std::u16string folded = FoldForSearch(needle);
    if (folded.empty()) return paths;
    for (const auto& [path, text] : results)
        if (!text.empty() && FoldForSearch(text).find(folded) != std::u16string::npos) paths.push_back(path);
    return paths;
}

}  // namespace velloc
