/*
 * Asks for the file name a recognised result is saved under: a process-wide hook, when set,
 * answers instead; otherwise a modal save dialog with text, word-processor and spreadsheet filters
 * (text only for documents) returns the chosen path through name.
 */
#include "result_name_prompt.h"

#include <QFileDialog>
#include <QObject>

namespace velloc {
namespace {

ResultNamePromptHook& Hook() {
    // Built on first use, so the hook can be set before any prompt runs.
    static ResultNamePromptHook hook;
    return hook;
}

}  // namespace

void SetResultNamePromptHook(ResultNamePromptHook hook) {
    Hook() = std::move(hook);
}

bool PromptForResultName(QWidget* parent, QString& name, bool asDocument) {
    if (Hook()) return Hook()(name, asDocument);
    const QString filter = asDocument ? QObject::tr("Text files (*.txt);;All files (*)")
                                      : QObject::tr(
                                            "Text files (*.txt);;Word documents (*.doc *.docx);;"
                                            "Excel workbooks (*.xls *.xlsx);;All files (*)");
    QFileDialog dialog(parent, QObject::tr("Save result"), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (!name.isEmpty()) dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    name = dialog.selectedFiles().front();
    return true;
}

}  // namespace velloc
