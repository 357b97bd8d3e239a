#pragma once

#include <QDialog>
#include <map>

#include "camera_controls.h"

namespace velloc {

// The camera's picture controls (command 32815): a slider, check box or list per control the device
// offers, read live from the device and written as the user moves them. Controls governed by an
// automatic one that is on are shown disabled and read again when it changes. UI thread only.
class CameraPropertiesDialog : public QDialog {
    Q_OBJECT
  public:
    CameraPropertiesDialog(CameraControls& controls, const QString& deviceName, QWidget* parent = nullptr);
    // The widget of a control (object name "v4l2-<id>"), for tests.
    QWidget* ControlWidget(uint32_t id) const;

  private:
    void Write(uint32_t id, int value);
    void Reread();

    CameraControls& controls_;
    std::map<uint32_t, QWidget*> widgets_;
};

}  // namespace velloc
