/*
 * Fixed table of five interface languages, looked up by configured code without regard to ASCII
 * case, by index, or by language command.
 */
#include "language_table.h"

#include "velloc_ids.h"

namespace velloc {
namespace {

// Only A to Z are folded; every other character must match exactly.
char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    // Lengths must match first, so "chT" matches "cht" but "ch" does not.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

const std::array<LanguageInfo, 5>& Languages() {
    // Built once, on the first call; lookups return the first matching row in this order.
    static const std::array<LanguageInfo, 5> table{{
        {u"en", 1, u"resDll/enResDll.rcc", u"help/enHelp.html", kCmdLanguageEnglish, 13},
        {u"ch", 2, u"resDll/chResDll.rcc", u"help/ChHelp.html", kCmdLanguageChinese, 13},
        {u"cht", 3, u"resDll/chtResDll.rcc", u"help/ChtHelp.html", kCmdLanguageTraditionalChinese, 13},
        {u"pg", 4, u"resDll/pgResDll.rcc", u"help/PgHelp.html", kCmdLanguagePortuguese, 14},
        {u"jp", 5, u"resDll/jpResDll.rcc", u"help/JpHelp.html", kCmdLanguageJapanese, 14},
    }};
    return table;
}

const LanguageInfo* FindLanguage(std::u16string_view code) {
    for (const auto& language : Languages())
        if (EqualNoCase(language.code, code)) return &language;
    return nullptr;
}

const LanguageInfo* LanguageByIndex(int index) {
    for (const auto& language : Languages())
        if (language.index == index) return &language;
    return nullptr;
}

const LanguageInfo& LanguageForCommand(int command) {
    for (const auto& language : Languages())
        if (language.command == command) return language;
    // An unknown command falls back to the second row, the "ch" language.
    return Languages()[1];
}

}  // namespace velloc
