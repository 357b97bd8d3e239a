/*
 * Tests the camera device rules without any hardware: building the device table from enumerated
 * names, which devices to try and when the virtual camera is used, reading a camera choice from
 * text, picking a capture mode and the nearest offered frame rate.
 */
#include <gtest/gtest.h>

#include "camera_devices.h"

using namespace velloc;

namespace {
using Names = std::vector<std::optional<std::string>>;
}

// Twelve devices are enumerated but the table holds ten; the names keep their enumeration
// positions.
TEST(CameraDevices, TableKeepsTenSlotsInEnumerationOrder) {
    Names names;
    for (int i = 0; i < 12; ++i)
        names.push_back(i == 2 ? std::nullopt : std::optional<std::string>("cam" + std::to_string(i)));
    const DeviceTable table = DeviceTable::FromEnumeration(names);
    ASSERT_EQ(table.Count(), 10);
    EXPECT_EQ(table.names[0], "cam0");
    EXPECT_FALSE(table.Usable(2)) << "an unreadable name still takes its slot";
    EXPECT_EQ(table.names[3], "cam3");
    EXPECT_EQ(table.names[9], "cam9");

    // Names are cut to 119 bytes; the CJK name is 118 + 3 = 121 bytes, and cutting at 119 would
    // split its last character, so the whole character goes and 118 bytes remain.
    const std::string longName(130, 'x');
    const std::string cjk = std::string(118, 'a') + "\xE7\x9B\xB8";  // a 3-byte character across the cut
    const DeviceTable cut = DeviceTable::FromEnumeration({longName, cjk});
    EXPECT_EQ(cut.names[0]->size(), 119u);
    EXPECT_EQ(*cut.names[1], std::string(118, 'a'));
}

TEST(CameraDevices, SecondDeviceIsTriedFirst) {
    struct Row {
        Names names;
        CameraChoice choice;
        std::vector<int> order;
        bool virtualCamera;
    };
    // With no choice the second device is tried before the first and no other device is tried; the
    // virtual camera is used only when nothing is attached or it is asked for.
    const Row rows[] = {
        {{}, {}, {}, true},  // nothing attached: the virtual camera
        {{"a"}, {}, {0}, false},
        {{"a", "b"}, {}, {1, 0}, false},
        {{"a", "b", "c"}, {}, {1, 0}, false},                 // the third is never tried
        {{"a", std::nullopt}, {}, {0}, false},                // the second cannot be named
        {{"a", "b"}, {CameraChoice::kVirtual, 0}, {}, true},  // forced, also with cameras
        {{"a", "b", "c"}, {CameraChoice::kIndex, 2}, {2}, false},
        {{"a"}, {CameraChoice::kIndex, 1}, {}, false},  // no such device: no camera at all
        {{}, {CameraChoice::kIndex, 0}, {}, false},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const DeviceTable table = DeviceTable::FromEnumeration(rows[i].names);
        EXPECT_EQ(DevicesToTry(table, rows[i].choice), rows[i].order) << "row " << i;
        EXPECT_EQ(UseVirtualCamera(table, rows[i].choice), rows[i].virtualCamera) << "row " << i;
    }
}

TEST(CameraDevices, ChoiceFromText) {
    // No text or empty text gives the default choice; text that cannot be read gives no value at
    // all.
    EXPECT_EQ(CameraChoice::Parse(nullptr), CameraChoice{});
    EXPECT_EQ(CameraChoice::Parse(""), CameraChoice{});
    EXPECT_EQ(CameraChoice::Parse("virtual"), (CameraChoice{CameraChoice::kVirtual, 0}));
    EXPECT_EQ(CameraChoice::Parse("0"), (CameraChoice{CameraChoice::kIndex, 0}));
    EXPECT_EQ(CameraChoice::Parse("3"), (CameraChoice{CameraChoice::kIndex, 3}));
    // Negative numbers, trailing letters, other spellings of "virtual" and numbers too large for
    // the index are all refused.
    for (const char* bad : {"-1", "1a", "Virtual", "99999999999"})
        EXPECT_FALSE(CameraChoice::Parse(bad).has_value()) << bad;
}

TEST(CameraDevices, LargestMjpegModeIsPreferredUnlessOneWasChosen) {
    const CameraMode yuyvVga{CameraMode::kRaw, "YUY2", 640, 480, {{30, 1}}};
    const CameraMode yuyvHd{CameraMode::kRaw, "YUY2", 1280, 720, {{10, 1}}};
    const CameraMode mjpegHd{CameraMode::kMjpeg, "MJPG", 1280, 720, {{30, 1}}};
    const CameraMode mjpeg8mp{CameraMode::kMjpeg, "MJPG", 3264, 2448, {{15, 1}}};
    struct Row {
        std::vector<CameraMode> modes;
        std::string chosen;
        int expected;
    };
    // An empty list gives -1. With no choice the largest compressed mode wins over any raw mode
    // and the largest raw mode is used only when none is compressed; a chosen name is matched
    // against Name().
    const Row rows[] = {
        {{}, "", -1},
        {{yuyvVga, yuyvHd}, "", 1},
        {{yuyvVga, mjpegHd, yuyvHd}, "", 1},  // compressed beats a larger raw mode
        {{yuyvVga, mjpegHd, mjpeg8mp, yuyvHd}, "", 2},
        {{yuyvVga, mjpegHd, mjpeg8mp}, "YUY2 640x480", 0},
        {{yuyvVga, mjpegHd}, "MJPG 3264x2448", 1},  // the chosen mode is gone
    };
    for (const Row& r : rows)
        EXPECT_EQ(PreferredMode(r.modes, r.chosen), r.expected) << r.chosen << " " << r.modes.size();
    EXPECT_EQ(mjpeg8mp.Name(), "MJPG 3264x2448");
}

TEST(CameraDevices, NearestOfferedRate) {
    const std::vector<RateFraction> offered = {{30, 1}, {15, 1}, {10, 1}, {5, 1}};
    // The target is in hundredths of a frame per second: 1499 is 14.99, and the nearest offered
    // rate is 15/1.
    EXPECT_EQ(NearestRate(offered, 1499), (RateFraction{15, 1}));
    EXPECT_EQ(NearestRate(offered, 3000), (RateFraction{30, 1}));
    EXPECT_EQ(NearestRate(offered, 100), (RateFraction{5, 1}));
    // With nothing offered the target itself is asked for as the fraction 1499/100.
    EXPECT_EQ(NearestRate({}, 1499), (RateFraction{1499, 100})) << "nothing listed: ask the exact rate";
}
