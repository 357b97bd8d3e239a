/*
 * Builds the recognition language dialog: a column of radio buttons, where a button's index is its
 * dialog position, followed by OK and Cancel. When they are not given, the resource set and
 * interface language come from the application. The button at that language's dialogPosition
 * starts out checked. Choice maps the checked index back through LanguageAtDialogPosition.
 */
#include "language_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "recognition_language.h"
#include "resource_set.h"
#include "velloc_app.h"

namespace velloc {

CLanguageDialog::CLanguageDialog(QWidget* parent, const ResourceSet* resources, int interfaceLanguage)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlg184"));
    CVellocApp* app = CVellocApp::Instance();
    if (!resources && app) resources = app->Resources();
    // With no application, interface language 0 is used.
    if (interfaceLanguage < 0) interfaceLanguage = app ? app->LanguageIndex() : 0;
    auto* layout = new QVBoxLayout(this);
    // Fallback labels for a run without a resource set; the set's texts replace them.
    const char* names[kButtons] = {"Chinese", "English", "Japanese", "Western European",
                                   "Traditional Chinese"};
    for (int i = 0; i < kButtons; ++i) {
        buttons_[i] = new QRadioButton(QString::fromLatin1(names[i]), this);
        // The buttons are named c1048 to c1052 by position.
        buttons_[i]->setObjectName(QStringLiteral("c%1").arg(1048 + i));
        layout->addWidget(buttons_[i]);
    }
    // An out-of-range position leaves no button checked.
    ChoosePosition(LanguageForInterface(interfaceLanguage).dialogPosition);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("c1"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("c2"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // Applied after every widget exists, so the set's texts replace the fallback labels.
    if (resources) resources->ApplyDialogTexts(184, this);
}

const RecognitionLanguage& CLanguageDialog::Choice() const {
    for (int i = 0; i < kButtons; ++i)
        if (buttons_[i]->isChecked()) return *LanguageAtDialogPosition(i);
    // When no button is checked, position 0 is returned.
    return *LanguageAtDialogPosition(0);
}

int CLanguageDialog::Language() const {
    return Choice().code;
}

void CLanguageDialog::ChoosePosition(int position) {
    if (position >= 0 && position < kButtons) buttons_[position]->setChecked(true);
}

}  // namespace velloc
