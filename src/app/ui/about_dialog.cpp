/*
 * Builds the About box in code, then fills it from the resource set. Each control gets the object
 * name "c<id>" so that ApplyDialogTexts and the lookups in CreateAboutDialog can find it by its
 * number. BuildDialog lays out the widgets and applies the template texts. CreateAboutDialog then
 * sets the hyperlink and rewrites the version line from the text the template put there. The
 * template texts must therefore be applied before the version line is formatted.
 */
#include "about_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "resource_set.h"
#include "static_link.h"
#include "velloc_ids.h"

namespace velloc {
namespace {

constexpr int kTemplate = 100;
constexpr int kLinkControl = 1082;
constexpr int kVersionControl = 1087;
constexpr int kCopyrightControl = 1088;

// Every widget is created with the dialog as its parent, and the layouts are installed on it, so
// deleting the dialog frees them all.
QDialog* BuildDialog(const ResourceSet& resources, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    auto* outer = new QHBoxLayout(dialog);
    auto* icon = new QLabel(dialog);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    outer->addWidget(icon);
    auto* column = new QVBoxLayout;
    outer->addLayout(column);
    auto* version = new QLabel(dialog);
    version->setObjectName(QStringLiteral("c%1").arg(kVersionControl));
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    auto* copyright = new QLabel(dialog);
    copyright->setObjectName(QStringLiteral("c%1").arg(kCopyrightControl));
    copyright->setWordWrap(true);
    auto* link = new QLabel(dialog);
    link->setObjectName(QStringLiteral("c%1").arg(kLinkControl));
    auto* ok = new QPushButton(dialog);
    ok->setObjectName(QStringLiteral("c1"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(version);
    column->addWidget(copyright);
    column->addWidget(link);
    column->addSpacing(8);
    column->addWidget(ok, 0, Qt::AlignRight);
    resources.ApplyDialogTexts(kTemplate, dialog);
    return dialog;
}

}  // namespace

QString AboutVersionText(const QString& templateText, const QString& version, const QString& engineVersion) {
    return QStringLiteral("%1 %2 ( %3 )").arg(templateText, version, engineVersion);
}

QDialog* CreateAboutDialog(const ResourceSet& resources, const QString& version, const QString& engineVersion,
                           QWidget* parent) {
    QDialog* dialog = BuildDialog(resources, parent);
    // The name follows the same numbering as its controls, e.g. "dialog100".
    dialog->setObjectName(QStringLiteral("dialog%1").arg(kTemplate));

    // When no label has that name, findChild returns null and the link step is skipped.
    if (auto* link = dialog->findChild<QLabel*>(QStringLiteral("c%1").arg(kLinkControl))) {
        const QString address = resources.String(kStrAboutLink);
        link->setText(address);
        new CStaticLink(link, kLinkControl, address);
    }
    if (auto* line = dialog->findChild<QLabel*>(QStringLiteral("c%1").arg(kVersionControl)))
        line->setText(AboutVersionText(line->text(), version, engineVersion));
    return dialog;
}

}  // namespace velloc
