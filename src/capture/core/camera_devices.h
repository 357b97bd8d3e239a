#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame_rate.h"

namespace velloc {

// The cameras found, in the order the system enumerated them. At most kMaxDevices names are kept; every
// enumerated device takes a slot, also one whose name could not be read (that slot stays empty and
// cannot be used), and devices beyond the tenth are dropped.
struct DeviceTable {
    static constexpr int kMaxDevices = 10;
    static constexpr size_t kMaxNameLength = 119;  // characters of a display name that are kept

    std::vector<std::optional<std::string>> names;  // display names (UTF-8)

    // Builds the table from the names in enumeration order (nullopt: the name could not be read).
    static DeviceTable FromEnumeration(const std::vector<std::optional<std::string>>& names);
    int Count() const { return static_cast<int>(names.size()); }
    bool Usable(int index) const {
        return index >= 0 && index < Count() && names[static_cast<size_t>(index)].has_value();
    }
};

// How the camera is chosen: automatically, the built-in virtual document camera, or a device by its
// index in the table. Set by the environment variable VELLOC_CAMERA ("virtual" or a number) or by the
// command line's --device.
struct CameraChoice {
    enum Kind { kAuto, kVirtual, kIndex } kind = kAuto;
    int index = 0;
    friend bool operator==(const CameraChoice&, const CameraChoice&) = default;

    // "virtual" -> kVirtual, a non-negative decimal number -> kIndex, anything else (also null or empty)
    // -> nullopt for text that is given but not understood, kAuto for none.
    static std::optional<CameraChoice> Parse(const char* text);
    // The choice of the environment (VELLOC_CAMERA); kAuto when unset or not understood.
    static CameraChoice FromEnvironment();
};

// The devices to try to build a graph with, in order: with one device that one; with two or more the
// second first, then the first (the first whose graph builds is used); a chosen index just that one
// (none when it is not in the table). Empty names are skipped. An empty result with kAuto means the
// virtual camera is offered instead; kVirtual always gives an empty list.
std::vector<int> DevicesToTry(const DeviceTable& table, const CameraChoice& choice);
// True when the virtual camera is to be used: chosen, or automatic with no device found.
bool UseVirtualCamera(const DeviceTable& table, const CameraChoice& choice);

// One way a camera can deliver pictures.
struct CameraMode {
    enum Kind { kMjpeg, kRaw } kind = kRaw;
    std::string format;  // the raw pixel format ("YUY2", "NV12" ...); "MJPG" for compressed frames
    int width = 0;
    int height = 0;
    std::vector<RateFraction> rates;  // offered frame rates, as listed by the device

    // The mode's name as the profile keeps it and the lists show it: "MJPG 1920x1080", "YUY2 640x480".
    std::string Name() const;
    long long Pixels() const { return static_cast<long long>(width) * height; }
    friend bool operator==(const CameraMode&, const CameraMode&) = default;
};

// The mode to use: the one named `chosen` when the device offers it; else the largest compressed (MJPEG)
// mode when there is one, since that is how cameras reach their full size at a usable rate; else the
// largest raw mode. Ties go to the mode listed first. -1 for no modes.
int PreferredMode(const std::vector<CameraMode>& modes, const std::string& chosen);
// The offered rate closest to the asked one (the first of equally close ones); the asked rate as
// hundredths when nothing is offered.
RateFraction NearestRate(const std::vector<RateFraction>& offered, int askedHundredths);

}  // namespace velloc
