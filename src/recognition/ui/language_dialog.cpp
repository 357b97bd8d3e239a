#include "language_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "recognition_language.h"
#include "resource_set.h"
#include "velloc_app.h"

namespace velloc {

CLanguageDialog::CLanguageDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlg184"));
    auto* layout = new QVBoxLayout(this);
    const char* names[4] = {"Chinese", "English", "Japanese", "Western European"};
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QRadioButton(tr(names[i]), this);
        buttons_[i]->setObjectName(QStringLiteral("c%1").arg(1048 + i));
        layout->addWidget(buttons_[i]);
    }
    buttons_[0]->setChecked(true);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("c1"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("c2"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    if (CVellocApp* app = CVellocApp::Instance(); app && app->Resources())
        app->Resources()->ApplyDialogTexts(184, this);
}

int CLanguageDialog::Language() const {
    for (int i = 0; i < 4; ++i)
        if (buttons_[i]->isChecked()) return LanguageAtDialogPosition(i)->code;
    return LanguageAtDialogPosition(0)->code;
}

void CLanguageDialog::ChoosePosition(int position) {
    if (position >= 0 && position < 4) buttons_[position]->setChecked(true);
}

}  // namespace velloc
