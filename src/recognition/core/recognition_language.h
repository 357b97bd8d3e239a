#pragma once

#include "velloc_ids.h"

namespace velloc {

// The engine's recognition languages and the code page of each one's narrow text.
inline constexpr int kLanguageEnglish = 1;
inline constexpr int kLanguageChinese = 2;
inline constexpr int kLanguageWestern = 3;
inline constexpr int kLanguageJapanese = 6;

// One recognition language: its code, the commands that recognise a rectangle (interactive) and the
// selected thumbnails (batch) in it, its radio button in the language dialog (0 is the first), and whether
// Chinese is wanted in Traditional characters whatever the interface language (the recognizer's
// SetTraditionalRequested; the plain Chinese entry follows the interface language).
struct RecognitionLanguage {
    int code;
    int interactiveCommand;
    int batchCommand;
    int dialogPosition;
    bool traditional = false;
};

inline constexpr RecognitionLanguage kRecognitionLanguages[] = {
    {kLanguageChinese, kCmdRegionTool1, kCmdRecognizeChinese, 0},
    {kLanguageEnglish, kCmdRegionTool2, kCmdRecognizeEnglish, 1},
    {kLanguageJapanese, kCmdRegionTool3, kCmdRecognizeJapanese, 2},
    {kLanguageWestern, kCmdRegionTool4, kCmdRecognizeWestern, 3},
    {kLanguageChinese, kCmdRegionTool5, kCmdRecognizeTraditionalChinese, 4, true},
};

// The language of a command (interactive or batch), or null.
const RecognitionLanguage* LanguageOfCommand(int command);
// The language of a radio position of the language dialog, or null.
const RecognitionLanguage* LanguageAtDialogPosition(int position);
// The recognition language a reader of an interface language (1 to 5: en, ch, cht, pg, jp) most likely
// wants (Traditional Chinese for the Traditional interface); English for any other index.
const RecognitionLanguage& LanguageForInterface(int interfaceLanguage);

}  // namespace velloc
