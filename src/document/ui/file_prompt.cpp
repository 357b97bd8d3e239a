/*
 * Shows the image open or save file dialog, built from the file-type setup for the mode and the
 * preset type, unless a hook set by SetFilePromptHook answers instead. Filter numbers in the setup
 * are 1-based, while QStringList positions are 0-based; the code converts between them with -1 and
 * +1.
 */
#include "file_prompt.h"

#include <QFileDialog>
#include <QStringList>

#include "file_types.h"

namespace velloc {
namespace {

FilePromptHook& Hook() {
    static FilePromptHook hook;
    return hook;
}

}  // namespace

void SetFilePromptHook(FilePromptHook hook) {
    Hook() = std::move(hook);
}

bool PromptForFileName(QWidget* parent, QString& name, bool save, int& type) {
    // With a hook installed, the dialog is never built and the hook's answer is returned as it is.
    if (Hook()) return Hook()(name, save, type);
    const PromptSetup setup = MakePromptSetup(save, type);
    QStringList filters;
    for (const FileTypeRow* row : setup.rows)
        filters << QString::fromStdU16String(FilterText(*row));
    QFileDialog dialog(parent, QString::fromStdU16String(setup.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(filters);
    // The filter number is 1-based, so a preset of 1 selects filters[0]; an out-of-range number
    // gives value() an empty string.
    dialog.selectNameFilter(filters.value(setup.presetFilter - 1));
    dialog.setDefaultSuffix(QString::fromStdU16String(setup.defaultExtension));
    // A name typed without an extension gets the extension of the filter chosen last.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        // indexOf gives -1 for an unknown filter, so TypeOfFilter then receives filter number 0.
        const int chosen = TypeOfFilter(setup, static_cast<int>(filters.indexOf(filter)) + 1);
        const PromptSetup rowSetup = MakePromptSetup(save, chosen);
        // Choosing the kTypeSupported row keeps the default suffix set by the last specific row.
        if (chosen != kTypeSupported)
            dialog.setDefaultSuffix(QString::fromStdU16String(rowSetup.defaultExtension));
    });
    // Only the first 260 characters of a preset name are put into the dialog.
    if (!name.isEmpty()) dialog.selectFile(name.left(260));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    name = dialog.selectedFiles().front();
    // The type comes from the filter selected at OK, not from the extension of the typed name.
    type = TypeOfFilter(setup, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return true;
}

}  // namespace velloc
