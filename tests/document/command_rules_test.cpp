/*
 * Checks DocCommandRule, which maps a command id and a DocCommandState of plain flags and numbers
 * to an optional enabled and checked pair, with no document or window involved. Each test starts
 * from a default or Editable state, changes one field at a time and reads the result through
 * Enabled, so each expectation ties one field to one command. Ids without a rule give no value,
 * and DocCommandIds lists the ids that have one.
 */
#include <gtest/gtest.h>

#include "command_rules.h"

using namespace velloc;

namespace {

// The state in which every edit command of the first test starts enabled; all other fields keep
// their defaults, which leaves busy off.
DocCommandState Editable() {
    DocCommandState s;
    s.hasImage = true;
    s.imageMode = true;
    return s;
}

// A missing rule records a failure and then reads as disabled, so the test goes on.
bool Enabled(int id, const DocCommandState& s) {
    auto state = DocCommandRule(id, s);
    EXPECT_TRUE(state.has_value()) << id;
    return state && state->enabled;
}

}  // namespace

// Every command that needs "an image, not busy, image mode" loses its enabling with each of the three.
TEST(CommandRules, EditCommandsNeedImageIdleAndImageMode) {
    std::vector<int> ids = {kCmdCropTool,       kCmdResize,      kCmdPrint96,
                            kCmdStampTool,      kCmdPolygonTool, kCmdCaptureRegionTool,
                            kCmdExternalEditor, kCmdRegionTool1, kCmdRegionTool4,
                            kCmdRegionTool5,    kCmdSave,        kCmdSaveAs,
                            kCmdPrintSetup,     kCmdPrint,       kCmdPrintPreview};
    // Relies on the ids from kCmdFlipLeftRight to kCmdRotateAngle having no gaps; every id in
    // between is tested.
    for (int id = kCmdFlipLeftRight; id <= kCmdRotateAngle; ++id)
        ids.push_back(id);
    for (int id : ids) {
        // Each condition is removed from a fresh Editable state, so a rule that ignores one of the
        // three fails on its own line.
        DocCommandState s = Editable();
        EXPECT_TRUE(Enabled(id, s)) << id;
        s.hasImage = false;
        EXPECT_FALSE(Enabled(id, s)) << id;
        s = Editable();
        s.busy = true;
        EXPECT_FALSE(Enabled(id, s)) << id;
        s = Editable();
        s.imageMode = false;
        EXPECT_FALSE(Enabled(id, s)) << id;
    }
}

TEST(CommandRules, ToolsAreCheckedWhileCurrentAndHandNeedsAnOverflowingImage) {
    DocCommandState s = Editable();
    s.currentTool = kCmdPolygonTool;
    // The optional is dereferenced directly, so these commands must have a rule.
    EXPECT_TRUE(DocCommandRule(kCmdPolygonTool, s)->checked);
    EXPECT_FALSE(DocCommandRule(kCmdCropTool, s)->checked);
    EXPECT_FALSE(DocCommandRule(kCmdCaptureRegionTool, s)->checked);  // not a toggling tool
    s.currentTool = kCmdRegionTool5;
    EXPECT_TRUE(DocCommandRule(kCmdRegionTool5, s)->checked);
    EXPECT_FALSE(DocCommandRule(kCmdRegionTool1, s)->checked);
    // kCmdRegionTool5 counts as a region tool, a rectangle tool and a toggling tool at once.
    EXPECT_TRUE(IsRegionTool(kCmdRegionTool5) && IsRectangleTool(kCmdRegionTool5) &&
                IsToggleTool(kCmdRegionTool5));

    s.currentTool = kCmdHandTool;
    // Being the current tool is not enough: the hand tool also needs an image larger than the
    // view.
    EXPECT_FALSE(Enabled(kCmdHandTool, s));
    s.imageExceedsView = true;
    EXPECT_TRUE(Enabled(kCmdHandTool, s));
    EXPECT_TRUE(DocCommandRule(kCmdHandTool, s)->checked);
    s.busy = true;  // the hand tool only scrolls: a running command does not disable it
    EXPECT_TRUE(Enabled(kCmdHandTool, s));
}

TEST(CommandRules, ZoomFollowsTheImageOrTheLiveView) {
    struct Row {
        bool imageMode;
        float zoom, videoZoom;
        bool in, out;
    };
    // Read from the rows: in image mode zoom in is enabled only below 16 and zoom out only above
    // 0.0625; in live view the bounds are 10 and 1 on videoZoom, so 5 enables both and 1 only zoom
    // in.
    const Row rows[] = {
        {true, 1.0f, 1.0f, true, true},    {true, 16.0f, 1.0f, false, true},
        {true, 18.19f, 1.0f, false, true}, {true, 0.0625f, 1.0f, true, false},
        {true, 0.055f, 1.0f, true, false}, {false, 1.0f, 1.0f, true, false},
        {false, 1.0f, 10.0f, false, true}, {false, 1.0f, 5.0f, true, true},
    };
    for (const Row& r : rows) {
        DocCommandState s = Editable();
        s.imageMode = r.imageMode;
        s.zoom = r.zoom;
        s.videoZoom = r.videoZoom;
        EXPECT_EQ(Enabled(kCmdZoomIn, s), r.in) << r.zoom << " " << r.videoZoom;
        EXPECT_EQ(Enabled(kCmdZoomOut, s), r.out) << r.zoom << " " << r.videoZoom;
    }
    // Image mode without an image disables zooming and actual size alike.
    DocCommandState none;
    none.imageMode = true;
    EXPECT_FALSE(Enabled(kCmdZoomIn, none));
    EXPECT_FALSE(Enabled(kCmdActualSize, none));
}

TEST(CommandRules, UndoRedoAndStripStepping) {
    DocCommandState s = Editable();
    EXPECT_FALSE(Enabled(kCmdUndo, s));
    // Undo needs a position above 0; redo also needs redoAvailable and a position below 8, as 3
    // and 8 show.
    s.undoPosition = 3;
    EXPECT_TRUE(Enabled(kCmdUndo, s));
    EXPECT_FALSE(Enabled(kCmdRedo, s));
    s.redoAvailable = true;
    EXPECT_TRUE(Enabled(kCmdRedo, s));
    s.undoPosition = 8;
    EXPECT_FALSE(Enabled(kCmdRedo, s));
    s.undoPosition = 3;
    // A running command disables both undo and redo.
    s.busy = true;
    EXPECT_FALSE(Enabled(kCmdUndo, s));
    EXPECT_FALSE(Enabled(kCmdRedo, s));

    s = Editable();
    // At the first image of the strip only the backward steps are off; at the last, with first
    // still set, the forward ones are off too.
    s.stripAtFirst = true;
    EXPECT_FALSE(Enabled(kCmdPreviousImage, s));
    EXPECT_FALSE(Enabled(kCmdFirstImage, s));
    EXPECT_TRUE(Enabled(kCmdNextImage, s));
    EXPECT_TRUE(Enabled(kCmdLastImage, s));
    s.stripAtLast = true;
    EXPECT_FALSE(Enabled(kCmdNextImage, s));
    EXPECT_FALSE(Enabled(kCmdLastImage, s));
}

TEST(CommandRules, ModeAndCaptureCommands) {
    // Default state: no image and not in image mode.
    DocCommandState s;  // no image
    EXPECT_TRUE(Enabled(kCmdToggleView, s));
    EXPECT_TRUE(Enabled(kCmdRotate180, s));
    EXPECT_TRUE(Enabled(kCmdSendMail, s));
    EXPECT_TRUE(Enabled(kCmdPrintLive, s));  // outside image mode
    s.imageMode = true;
    EXPECT_FALSE(Enabled(kCmdPrintLive, s));
    EXPECT_FALSE(Enabled(kCmdCameraProperties, s));
    EXPECT_TRUE(Enabled(kCmdVideoRecorder, s));
    EXPECT_FALSE(Enabled(kCmdShowResultBar, s));
    s.resultPresent = true;
    EXPECT_TRUE(Enabled(kCmdShowResultBar, s));

    s = DocCommandState{};
    // Start and stop of automatic capture are enabled opposite to each other by autoCapture;
    // taking a photo stays off while it runs.
    EXPECT_TRUE(Enabled(kCmdAutoCaptureStart, s));
    EXPECT_FALSE(Enabled(kCmdAutoCaptureStop, s));
    s.autoCapture = true;
    EXPECT_FALSE(Enabled(kCmdAutoCaptureStart, s));
    EXPECT_TRUE(Enabled(kCmdAutoCaptureStop, s));
    EXPECT_FALSE(Enabled(kCmdTakePhoto, s));

    s = Editable();
    EXPECT_FALSE(Enabled(kCmdClearPresetArea, s));
    s.presetArea = true;
    EXPECT_TRUE(Enabled(kCmdClearPresetArea, s));
    // A negative page height disables clearing even with a preset area.
    s.pageHeight = -1;
    EXPECT_FALSE(Enabled(kCmdClearPresetArea, s));

    // 4242 is an id with no rule, so there is no value.
    EXPECT_FALSE(DocCommandRule(4242, s).has_value());
    // Every listed id must have a rule.
    for (int id : DocCommandIds())
        EXPECT_TRUE(DocCommandRule(id, s).has_value()) << id;
}
