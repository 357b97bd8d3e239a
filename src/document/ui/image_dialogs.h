#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace velloc {

// The angle dialog (template 134): an angle in degrees and the keep-size check box (checked on opening).
class CAngleDialog : public QDialog {
    Q_OBJECT
  public:
    CAngleDialog(QWidget* parent, float angle);
    float Angle() const;
    bool KeepSize() const;

  private:
    QLineEdit* angle_;
    QCheckBox* keep_;
};

// The resize dialog (template 135): by a factor (0.1 .. 10) or to a size, with the ratio kept on request.
class CResizeDialog : public QDialog {
    Q_OBJECT
  public:
    CResizeDialog(QWidget* parent, long width, long height);
    long NewWidth() const { return newWidth_; }
    long NewHeight() const { return newHeight_; }

    void accept() override;

  private:
    void FactorEdited(const QString& text);
    void WidthEdited();
    void HeightEdited();
    void ChooseFactor(bool factor);
    void ShowSizes();

    long width_, height_;
    float ratio_;
    long newWidth_ = 0, newHeight_ = 0;
    QRadioButton* byFactor_;
    QRadioButton* bySize_;
    QLineEdit* factor_;
    QLineEdit* widthEdit_;
    QLineEdit* heightEdit_;
    QCheckBox* keepRatio_;
};

}  // namespace velloc
