#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace velloc {

class ResourceSet;

// The text of control 1087: the template's text, the configured version and the engine's version,
// formatted "%s %s ( %s )".
QString AboutVersionText(const QString& templateText, const QString& version, const QString& engineVersion);

// The About box (dialog template 100): version line (control 1087), copyright (1088), the hyperlink
// (control 1082, string kStrAboutLink) and OK (1), with the texts of the template in the interface language.
// The caller owns the dialog.
QDialog* CreateAboutDialog(const ResourceSet& resources, const QString& version, const QString& engineVersion,
                           QWidget* parent);

}  // namespace velloc
