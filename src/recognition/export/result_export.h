#pragma once

#include <string>

#include "engine_api.h"

namespace velloc {

class Recognizer;

// Which writer a chosen file name takes: "doc" and "docx" the word processor, "xls" and "xlsx" the
// spreadsheet, anything else plain text. Upper-case extensions count the same.
enum class ExportKind { Text, Word, Sheet };
ExportKind ExportKindFor(const std::string& path);
// The export mode the recognizer's GetText runs for a kind: 0 none, 2 word processor, 3 spreadsheet.
int ExportModeFor(ExportKind kind);

// What the table exports read: the last whole-page recognition's engine image (its bilevel picture) and
// result list, whose texts are narrow in codePage.
struct ExportSource {
    const EngineApi* api = nullptr;
    const KV_Image* image = nullptr;
    BField* fields = nullptr;
    unsigned codePage = 0;
};
ExportSource ExportSourceOf(const Recognizer& recognizer);

// The has-table test on the page.
bool PageHasTable(const ExportSource& source);

// Writes text (UTF-8) as it is: no byte-order mark, no added line end. False when the file could not be
// written; an old file of that name then stays as it was.
bool WritePlainText(const std::string& path, const std::string& text);
// The word processor's plain export: a paragraph break, "宋体" 10.5 points, the text.
bool ExportWordPlain(const std::string& path, const std::string& text);
// The table exports: the page's grid rebuilt as a table, the text around it, the file written. Failures
// show their message; false when no file was written.
bool ExportWordTable(const std::string& path, const ExportSource& source);
bool ExportSheetTable(const std::string& path, const ExportSource& source);

// Installs the table exports as the recognizer's export for GetText modes 2 and 3; ok (when given) tells
// whether the last one wrote its file.
void InstallTableExport(Recognizer& recognizer, bool* ok = nullptr);

// Saves a recognised page by the chosen name's extension: "doc" the stored text through the word
// processor or, for a page with a table, the table; "xls" the table, or the view's text as a plain file
// for a page without one; any other name the stored text as a plain file. Texts are UTF-8. The recognizer
// holds the page's last whole-page recognition (or none). False when nothing was written.
bool SaveResult(Recognizer* recognizer, const std::string& path, const std::string& storedText,
                const std::string& viewText);

inline constexpr char kSongFace[] = "宋体";
inline constexpr char16_t kMsgNoFileName[] = u"please input the name of file!";
inline constexpr char16_t kMsgException[] = u"exception";

}  // namespace velloc
