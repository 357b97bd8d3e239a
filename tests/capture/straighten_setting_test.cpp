/*
 * Checks that StraightenStepSetting picks the fine step when the key is absent or holds any value
 * but "degree", including an empty value or "0".
 */
#include <gtest/gtest.h>

#include <string>

#include "config_file.h"
#include "program_files.h"
#include "straighten_setting.h"

using namespace velloc;

TEST(StraightenSetting, OnlyDegreeKeepsWholeDegrees) {
    EXPECT_EQ(StraightenStepSetting(ConfigFile()), StraightenStep::Fine) << "no key";
    const std::pair<std::u16string, StraightenStep> cases[] = {
        {u"fine", StraightenStep::Fine},
        {u"degree", StraightenStep::WholeDegree},
        {u"", StraightenStep::Fine},
        {u"0", StraightenStep::Fine},
    };
    for (const auto& [value, step] : cases) {
        ConfigFile config;
        // A fresh ConfigFile for each case, and a set that must succeed, so each check reads the
        // stored value and not the absent-key default.
        ASSERT_TRUE(config.SetString(kStraightenStepKey, value, cfg::kTakePhotosSet));
        EXPECT_EQ(StraightenStepSetting(config), step) << std::string(value.begin(), value.end());
    }
}
