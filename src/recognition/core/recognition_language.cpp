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

}  // namespace velloc
