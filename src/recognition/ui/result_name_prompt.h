#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velloc {

// The file-name prompt of the save-result commands: a save dialog offering text, word-processor and
// spreadsheet files (asDocument: text files only), name (when not empty) suggested. True with name set
// when the user chose a file. UI thread only.
bool PromptForResultName(QWidget* parent, QString& name, bool asDocument);

// Tests (and unattended runs) replace the dialog with an answer function; an empty function restores it.
using ResultNamePromptHook = std::function<bool(QString& name, bool asDocument)>;
void SetResultNamePromptHook(ResultNamePromptHook hook);

}  // namespace velloc
