/*
 * Looks up entries of kRecognitionLanguages by command, by dialog position or by interface
 * language, returning the first match.
 */
#include "recognition_language.h"

namespace velloc {

const RecognitionLanguage* LanguageOfCommand(int command) {
    for (const auto& language : kRecognitionLanguages)
        if (language.interactiveCommand == command || language.batchCommand == command) return &language;
    return nullptr;
}

const RecognitionLanguage* LanguageAtDialogPosition(int position) {
    for (const auto& language : kRecognitionLanguages)
        if (language.dialogPosition == position) return &language;
    return nullptr;
}

const RecognitionLanguage& LanguageForInterface(int interfaceLanguage) {
    int code = kLanguageEnglish;
    // Only the Traditional interface (3) picks the entry with traditional set; interface 2 picks
    // the plain Chinese one.
    const bool traditional = interfaceLanguage == 3;
    switch (interfaceLanguage) {
        case 2:  // simplified and traditional Chinese
        case 3:
            code = kLanguageChinese;
            break;
        case 4:  // Portuguese
            code = kLanguageWestern;
            break;
        case 5:
            code = kLanguageJapanese;
            break;
    }
    for (const auto& language : kRecognitionLanguages)
        if (language.code == code && language.traditional == traditional) return language;
    // The English entry, used when no entry matches both the code and the flag.
    return kRecognitionLanguages[1];
}

}  // namespace velloc
