/*
 * Trimming and splitting of UTF-16 text by sets of characters.
 */
#include "text_fields.h"

namespace velloc {

std::u16string TrimChars(std::u16string& text, std::u16string_view set) {
    const size_t first = text.find_first_not_of(set);
    if (first == std::u16string::npos) {
        text.clear();
    } else {
        // The tail is erased first so that first still indexes the same character. For example, "
        // ab " with set " " becomes "ab".
        text.erase(text.find_last_not_of(set) + 1);
        text.erase(0, first);
    }
    return text;
}

std::vector<std::u16string> SplitFields(std::u16string_view text, std::u16string_view delimiters) {
    std::vector<std::u16string> fields;
    size_t pos = 0;
    while (true) {
        const size_t start = text.find_first_not_of(delimiters, pos);
        if (start == std::u16string_view::npos) break;
        size_t end = text.find_first_of(delimiters, start);
        if (end == std::u16string_view::npos) end = text.size();
        // For example, ",a,,b" with "," gives "a" and "b"; runs of delimiters never make empty
        // fields.
        fields.emplace_back(text.substr(start, end - start));
        pos = end;
    }
    return fields;
}

std::vector<std::u16string> SplitFields(std::u16string_view text, std::u16string_view delimiters,
                                        std::vector<std::u16string>& out) {
    // Replaces whatever out held and also returns a copy of it.
    out = SplitFields(text, delimiters);
    return out;
}

}  // namespace velloc
