#pragma once

#include <string>

#include "recognition_language.h"

namespace velloc::cli {

// The recognition languages by the names the commands take after --lang.
struct LanguageName {
    const char* name;
    int code;
    bool traditional;  // Chinese text in Traditional characters
};

inline constexpr LanguageName kLanguageNames[] = {
    {"en", kLanguageEnglish, false},  {"zh", kLanguageChinese, false},   {"zh-tw", kLanguageChinese, true},
    {"ja", kLanguageJapanese, false}, {"west", kLanguageWestern, false},
};

// The language of a --lang value, or null.
inline const LanguageName* FindLanguage(const std::string& name) {
    for (const LanguageName& l : kLanguageNames)
        if (name == l.name) return &l;
    return nullptr;
}

}  // namespace velloc::cli
