/*
 * One printer object serves Print setup and every later print or preview, so the dialog's choices
 * last for the whole run.
 */
#include "print_setup.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace velloc {

QPrinter& KeptPrinter() {
    // Created on first use and never deleted.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);  // lives for the whole run
    return *printer;
}

bool RunPrintSetup(QWidget* parent) {
    QPrinter& printer = KeptPrinter();
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Relabels the accept button through the dialog's button box; if none is found, Qt's label
    // stays.
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QPrintDialog::tr("OK"));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace velloc
