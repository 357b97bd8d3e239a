#pragma once

#include <QDialog>

class QRadioButton;

namespace velloc {

class ResourceSet;
struct RecognitionLanguage;

// The recognition language dialog (template 184): five radio buttons from control 1048 for the entries
// of kRecognitionLanguages by their dialog position (languages 2, 1, 6, 3 and Traditional Chinese),
// labelled from the resource set, the interface language's own recognition language chosen; OK and
// Cancel. UI thread only.
class CLanguageDialog : public QDialog {
    Q_OBJECT
  public:
    // resources and interfaceLanguage (1 to 5) default to the application's.
    explicit CLanguageDialog(QWidget* parent, const ResourceSet* resources = nullptr,
                             int interfaceLanguage = -1);
    // The chosen button's language, and its engine language code.
    const RecognitionLanguage& Choice() const;
    int Language() const;
    void ChoosePosition(int position);

  private:
    static constexpr int kButtons = 5;
    QRadioButton* buttons_[kButtons] = {};
};

}  // namespace velloc
