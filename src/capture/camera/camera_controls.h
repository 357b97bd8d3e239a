#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velloc {

// One picture control of a camera (brightness, exposure, focus ...), as read from the device.
struct CameraControl {
    enum Type { kInteger, kBoolean, kMenu };
    uint32_t id = 0;  // the V4L2 control id (the virtual camera uses the same ids)
    std::string name;
    Type type = kInteger;
    int minimum = 0, maximum = 0, step = 1, defaultValue = 0;
    int value = 0;
    std::vector<std::pair<int, std::string>> menu;  // kMenu: value and name of each entry
    bool inactive = false;                          // governed by an automatic control that is on
};

// The picture controls of one camera: read live from the device and written as they change. One thread
// at a time (the dialog's).
class CameraControls {
  public:
    virtual ~CameraControls() = default;
    // The controls the device offers among brightness, contrast, saturation, sharpness, gain, white
    // balance (automatic and temperature), exposure (automatic and time) and focus (automatic and
    // position), with their current values, in that order.
    virtual std::vector<CameraControl> List() = 0;
    virtual bool Get(uint32_t id, int& value) = 0;
    // Writes a value; false when the device refuses it.
    virtual bool Set(uint32_t id, int value) = 0;
};

// The controls of a V4L2 device node; null when the node cannot be opened.
std::unique_ptr<CameraControls> OpenV4l2Controls(const std::string& devicePath);

// The control ids shown, in the order shown.
const std::vector<uint32_t>& ShownControlIds();

}  // namespace velloc
