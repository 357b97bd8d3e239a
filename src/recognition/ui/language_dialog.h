#pragma once

#include <QDialog>

class QRadioButton;

namespace velloc {

class ResourceSet;

// The recognition language dialog (template 184): four radio buttons from control 1048 for languages 2,
// 1, 6 and 3, labelled from the resource set, the interface language's own recognition language chosen;
// OK and Cancel. UI thread only.
class CLanguageDialog : public QDialog {
    Q_OBJECT
  public:
    // resources and interfaceLanguage (1 to 5) default to the application's.
    explicit CLanguageDialog(QWidget* parent, const ResourceSet* resources = nullptr,
                             int interfaceLanguage = -1);
    // The engine language code of the chosen button.
    int Language() const;
    void ChoosePosition(int position);

  private:
    QRadioButton* buttons_[4] = {};
};

}  // namespace velloc
