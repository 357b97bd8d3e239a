#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velloc {

// The image file-name prompt: a file dialog titled "Open image file" / "Save image file", offering the
// rows of the file-type table for its mode with the caller's type preset (0 counts as 1) and that type's
// default extension. On OK name holds the chosen path and type the chosen row's type (-1 for the first
// row). UI thread only.
bool PromptForFileName(QWidget* parent, QString& name, bool save, int& type);

// Tests replace the dialog with an answer function; an empty function restores the dialog.
using FilePromptHook = std::function<bool(QString& name, bool save, int& type)>;
void SetFilePromptHook(FilePromptHook hook);

}  // namespace velloc
