#pragma once

#include <gst/gst.h>

#include <string>
#include <vector>

#include "camera_devices.h"

namespace velloc {

// A camera the system offers (a "Video/Source" device), with what it can deliver.
struct CameraInfo {
    std::string name;        // display name
    std::string devicePath;  // the V4L2 device node ("/dev/video0"), when the system names one
    std::vector<CameraMode> modes;
    GstDevice* device = nullptr;  // a reference of its own (see CameraCatalog)
};

// The cameras attached, in the system's enumeration order, as found by a device monitor of class
// "Video/Source". Owns the device references. UI thread (or the one thread that builds graphs).
class CameraCatalog {
  public:
    CameraCatalog() = default;
    ~CameraCatalog();
    CameraCatalog(const CameraCatalog&) = delete;
    CameraCatalog& operator=(const CameraCatalog&) = delete;

    // Looks for the cameras (again). False when the monitor cannot start; no camera is not an error.
    bool Refresh();
    const std::vector<CameraInfo>& Cameras() const { return cameras_; }
    // The device table: every camera in order, at most ten.
    DeviceTable Table() const;

  private:
    void Clear();
    std::vector<CameraInfo> cameras_;
};

// The modes listed by device caps: compressed frames ("image/jpeg") as MJPG, raw ones by their format;
// fixed sizes only; frame rates from a list, a single value or a range (its ends and the usual rates in
// between). Identical modes are merged. Ordered as listed.
std::vector<CameraMode> ModesFromCaps(const GstCaps* caps);
// The place of a device node in the system's enumeration order: the number at the end of its path
// ("/dev/video2" -> 2); LONG_MAX without one.
long DeviceNodeOrder(const std::string& path);

}  // namespace velloc
