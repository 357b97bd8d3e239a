#pragma once

#include <QDialog>

#include "text_stamp.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace velloc {

class StampTextColours;

// The text stamp dialog (template 179): edits a copy of the stamp settings; Settings() after OK.
// Controls by id: 1023 text, 1069 font, 1070 text colour, 1071 background colour, 1025 / 1021 / 1076
// left / centre / right, 1031 opaque box, 1077 smooth edges, 1072 + 1073 transparency, 1074 + 1075
// corner rounding, 1 OK, 2 Cancel.
class CTextStampDialog : public QDialog {
    Q_OBJECT
  public:
    CTextStampDialog(QWidget* parent, const TextStampSettings& settings);
    const TextStampSettings& Settings() const { return settings_; }

    void accept() override;

  private:
    void ChooseFont();
    void ChooseColour(bool text);
    void OpaqueChanged();
    void ShowTransparency();
    void ShowRounding();
    void RepaintText();

    TextStampSettings settings_;
    QPlainTextEdit* text_;
    StampTextColours* colours_;
    QPushButton* backgroundButton_;
    QRadioButton* align_[3];
    QCheckBox* opaque_;
    QCheckBox* smooth_;
    QSlider* transparency_;
    QLabel* transparencyLabel_;
    QSlider* rounding_;
    QLabel* roundingLabel_;
    QLabel* transparencyName_;
    QLabel* roundingName_;
};

}  // namespace velloc
