#pragma once

#include <QDialog>

class QRadioButton;

namespace velloc {

// The recognition language dialog (template 184): four radio buttons from control 1048 for languages 2,
// 1, 6 and 3, the first chosen; OK and Cancel. UI thread only.
class CLanguageDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CLanguageDialog(QWidget* parent);
    // The engine language code of the chosen button.
    int Language() const;
    void ChoosePosition(int position);

  private:
    QRadioButton* buttons_[4] = {};
};

}  // namespace velloc
