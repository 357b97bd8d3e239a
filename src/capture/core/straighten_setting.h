#pragma once

#include "straighten.h"

namespace velloc {

class ConfigFile;

// Key `straightenStep` of section TAKE_PHOTOS_SET: "degree" keeps straightening to whole degrees; any
// other value, and no value, gives the fine step.
inline constexpr char16_t kStraightenStepKey[] = u"straightenStep";
StraightenStep StraightenStepSetting(const ConfigFile& config);

}  // namespace velloc
