#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velloc {

// One interface language: its code in the configuration, index, resource set, help page, language command
// and the position of the recently-used submenu in the first top-level menu.
struct LanguageInfo {
    std::u16string_view code;
    int index;
    std::u16string_view resourceFile;  // relative to the program folder
    std::u16string_view helpFile;      // relative to the program folder
    int command;
    int recentMenuPosition;
};

// The only interface languages, in the order a configured code is tested.
const std::array<LanguageInfo, 5>& Languages();

// The language whose code equals `code` without regard to case (first in table order), or null.
const LanguageInfo* FindLanguage(std::u16string_view code);
// The language by index 1..5, or null.
const LanguageInfo* LanguageByIndex(int index);
// The language of a language command; an unknown command counts as "ch".
const LanguageInfo& LanguageForCommand(int command);

}  // namespace velloc
