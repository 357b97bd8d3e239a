#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velloc {

// Removes every leading and trailing character of text that belongs to set; returns a copy of the result.
std::u16string TrimChars(std::u16string& text, std::u16string_view set);
// The maximal runs of characters outside the delimiter set, in order; no empty fields.
std::vector<std::u16string> SplitFields(std::u16string_view text, std::u16string_view delimiters);
std::vector<std::u16string> SplitFields(std::u16string_view text, std::u16string_view delimiters,
                                        std::vector<std::u16string>& out);

}  // namespace velloc
