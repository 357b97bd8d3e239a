#pragma once

#include <string>

#include "frame_rate.h"

namespace velloc {

// The camera values of the per-user profile (the INI file "profile.ini" of the user's configuration
// folder, section [avcap]): UseFrameRate (default 1), FrameRate (frame period in 100 ns, default 666667)
// and Mode, the name of the camera mode the user chose (see CameraMode::Name; empty: the preferred one).
struct CameraProfile {
    FrameRateProfile rate;
    std::string mode;

    // Reads the values from an INI file; absent keys, an absent section or file keep the defaults.
    // A value is read like the profile's integers: leading decimal digits (with a sign), else 0.
    static CameraProfile ReadIni(const std::string& path);
    // The profile file of this user (UserConfigFolder() + "profile.ini").
    static std::string DefaultPath();
};

}  // namespace velloc
