#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "camera_controls.h"
#include "camera_devices.h"

namespace velloc {

// The camera's picture controls (command 32815): a slider, check box or list per control the device
// offers, read live from the device and written as the user moves them. Controls governed by an
// automatic one that is on are shown disabled and read again when it changes. UI thread only.
class CameraPropertiesDialog : public QDialog {
    Q_OBJECT
  public:
    // modes: the camera's modes with the one in use (current); choosing another calls chooseMode with its
    // name. Without modes no list is shown.
    CameraPropertiesDialog(CameraControls& controls, const QString& deviceName, QWidget* parent = nullptr,
                           const std::vector<CameraMode>& modes = {}, const std::string& current = {},
                           std::function<void(const std::string&)> chooseMode = {});
    // The widget of a control (object name "v4l2-<id>"), for tests.
    QWidget* ControlWidget(uint32_t id) const;

  private:
    void Write(uint32_t id, int value);
    void Reread();

    CameraControls& controls_;
    std::map<uint32_t, QWidget*> widgets_;
};

}  // namespace velloc
