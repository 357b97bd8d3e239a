#pragma once

#include <QDialog>

#include "capture_settings.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace velloc {

class ConfigFile;

// The capture settings dialog (template 133): the photographs' name prefix and naming (date and time or
// running number with its increment), page size, orientation, file format, folder (with browse and open),
// thumbnail size and auto-capture period. OK holds the values to their ranges (increment 1...65535,
// thumbnail size 1...6, period 3...10 s) and stores them in the configuration in memory; Cancel stores
// nothing. Usable without a camera. UI thread only.
class CCaptureSettingsDlg : public QDialog {
    Q_OBJECT
  public:
    // language: the interface language code ("en" ...) whose page and direction lists fill the combos;
    // presetArea: whether a preset capture area is set (else "Preinstall" is not offered).
    CCaptureSettingsDlg(ConfigFile& config, const QString& language, bool presetArea,
                        QWidget* parent = nullptr);

    // The values as the controls hold them now.
    CaptureDialogValues Values() const;
    // The thumbnail size when the dialog opened.
    int OpeningThumbnailNum() const { return openingThumbnailNum_; }

    void accept() override;

  private:
    ConfigFile& config_;
    int openingThumbnailNum_ = 0;
    QLineEdit* fileName_;
    QRadioButton* byDate_;
    QRadioButton* byNumber_;
    QLineEdit* increment_;
    QSpinBox* spin_;
    QComboBox* page_;
    QComboBox* direction_;
    QComboBox* format_;
    QLineEdit* savePath_;
    QLineEdit* thumbnailNum_;
    QLineEdit* interval_;
};

}  // namespace velloc
