// The configured straightening step.
#include "straighten_setting.h"

#include "config_file.h"
#include "program_files.h"

namespace velloc {

// The comparison is exact and case-sensitive: "Degree", or "degree" with spaces around it, still
// gives the fine step.
StraightenStep StraightenStepSetting(const ConfigFile& config) {
    return config.GetString(kStraightenStepKey, cfg::kTakePhotosSet) == u"degree"
               ? StraightenStep::WholeDegree
               : StraightenStep::Fine;
}

}  // namespace velloc
