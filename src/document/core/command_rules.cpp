/*
 * Decides, for each document command id, whether it is enabled and whether it shows as checked,
 * from a snapshot of the document's state in DocCommandState. Small predicates group the ids: the
 * image-transform range plus resize, the five region tools, the rectangle tools and the toggle
 * tools. DocCommandIds gives a sorted list of command ids, and DocCommandRule answers each one
 * with a CommandState of enabled and checked, or with nothing for an id it does not handle. Most
 * rules build on one shared condition: an image is present, nothing is busy and the view is in
 * image mode.
 */
#include "command_rules.h"

#include <algorithm>

#include "zoom_rules.h"

namespace velloc {

// Assumes the ids from kCmdFlipLeftRight to kCmdRotateAngle are contiguous; kCmdResize lies
// outside that range and is added on its own.
bool IsImageCommand(int id) {
    return (id >= kCmdFlipLeftRight && id <= kCmdRotateAngle) || id == kCmdResize;
}

bool IsRegionTool(int id) {
    return id == kCmdRegionTool1 || id == kCmdRegionTool2 || id == kCmdRegionTool3 || id == kCmdRegionTool4 ||
           id == kCmdRegionTool5;
}

bool IsRectangleTool(int id) {
    return id == kCmdCropTool || id == kCmdCaptureRegionTool || IsRegionTool(id);
}

bool IsToggleTool(int id) {
    // The stamp tool and the capture-region tool are not in this set.
    return id == kCmdCropTool || id == kCmdHandTool || id == kCmdPolygonTool || IsRegionTool(id);
}

const std::vector<int>& DocCommandIds() {
    // Built once, on first use, by an immediately invoked lambda; the loop adds every id in the
    // image-transform range, and the list is then sorted in ascending order.
    static const std::vector<int> ids = [] {
        std::vector<int> v = {kCmdToggleView,
                              kCmdCropTool,
                              kCmdZoomOut,
                              kCmdActualSize,
                              kCmdResize,
                              kCmdHandTool,
                              kCmdZoomIn,
                              kCmdPrint96,
                              kCmdPrintLive,
                              kCmdTakePhoto,
                              kCmdCameraProperties,
                              kCmdPreviousImage,
                              kCmdNextImage,
                              kCmdFirstImage,
                              kCmdLastImage,
                              kCmdAutoCaptureStart,
                              kCmdAutoCaptureStop,
                              kCmdStampTool,
                              kCmdVideoRecorder,
                              kCmdPolygonTool,
                              kCmdWebSite,
                              kCmdCaptureRegionTool,
                              kCmdClearPresetArea,
                              kCmdExternalEditor,
                              kCmdShowResultBar,
                              kCmdRegionTool1,
                              kCmdRegionTool2,
                              kCmdSavePdf,
                              kCmdSaveJpeg,
                              kCmdRotate180,
                              kCmdRegionTool3,
                              kCmdRegionTool4,
                              kCmdRegionTool5,
                              kCmdOpenFolder,
                              kCmdFileOpen,
                              kCmdSave,
                              kCmdSaveAs,
                              kCmdPrintSetup,
                              kCmdPrint,
                              kCmdPrintPreview,
                              kCmdSendMail,
                              kCmdUndo,
                              kCmdRedo};
        for (int id = kCmdFlipLeftRight; id <= kCmdRotateAngle; ++id)
            v.push_back(id);
        std::sort(v.begin(), v.end());
        return v;
    }();
    return ids;
}

std::optional<CommandState> DocCommandRule(int id, const DocCommandState& s) {
    // The shared condition: an image is loaded, nothing is busy and the view is in image mode.
    const bool e = s.hasImage && !s.busy && s.imageMode;
    auto enabled = [](bool on) { return CommandState{on, false}; };
    // Shows the tool as checked when it is the current tool, whether or not it is enabled.
    auto tool = [&](bool on) { return CommandState{on, s.currentTool == id}; };
    // Tested before the switch, so image commands need no case of their own.
    if (IsImageCommand(id)) return enabled(e);
    switch (id) {
        case kCmdToggleView:
        case kCmdWebSite:
        case kCmdRotate180:
        case kCmdOpenFolder:
        case kCmdFileOpen:
        case kCmdSendMail:
            return enabled(true);
        case kCmdCropTool:
        case kCmdStampTool:
        case kCmdPolygonTool:
        case kCmdRegionTool1:
        case kCmdRegionTool2:
        case kCmdRegionTool3:
        case kCmdRegionTool4:
        case kCmdRegionTool5:
            return tool(e);
        case kCmdHandTool:
            // The hand tool ignores busy and is enabled only when the image is larger than the
            // view.
            return tool(s.hasImage && s.imageMode && s.imageExceedsView);
        case kCmdZoomOut:
            // In video mode the zoom bounds are fixed: at videoZoom 1.0 zooming out is disabled,
            // and at 10.0 zooming in is disabled.
            return enabled(s.imageMode ? s.hasImage && CanZoomOut(s.zoom) : s.videoZoom > 1.0f);
        case kCmdZoomIn:
            return enabled(s.imageMode ? s.hasImage && CanZoomIn(s.zoom) : s.videoZoom < 10.0f);
        case kCmdActualSize:
            return enabled(s.hasImage && s.imageMode);
        case kCmdPrint96:
        case kCmdCaptureRegionTool:
        case kCmdExternalEditor:
        case kCmdSave:
        case kCmdSaveAs:
        case kCmdPrintSetup:
        case kCmdPrint:
        case kCmdPrintPreview:
            return enabled(e);
        case kCmdSavePdf:
        case kCmdSaveJpeg:
            // Saving as PDF or JPEG does not require image mode.
            return enabled(s.hasImage && !s.busy);
        case kCmdPrintLive:
        case kCmdCameraProperties:
            return enabled(!s.imageMode);
        case kCmdTakePhoto:
            // Taking a photo depends only on capture state, not on image mode.
            return enabled(!s.autoCapture && !s.videoBusy);
        case kCmdPreviousImage:
        case kCmdFirstImage:
            return enabled(e && !s.stripAtFirst);
        case kCmdNextImage:
        case kCmdLastImage:
            return enabled(e && !s.stripAtLast);
        case kCmdAutoCaptureStart:
            return enabled(!s.busy && !s.imageMode && !s.autoCapture);
        case kCmdAutoCaptureStop:
            return enabled(!s.busy && !s.imageMode && s.autoCapture);
        case kCmdVideoRecorder:
            return enabled(s.imageMode);
        case kCmdClearPresetArea:
            // Needs a page height of zero or more and a preset area, besides the shared condition.
            return enabled(e && s.pageHeight >= 0 && s.presetArea);
        case kCmdShowResultBar:
            return enabled(s.imageMode && s.resultPresent);
        case kCmdUndo:
            return enabled(s.undoPosition > 0 && e);
        case kCmdRedo:
            // Redo needs undoPosition below 8 and redoAvailable; undo needs undoPosition above 0;
            // both also need the shared condition.
            return enabled(e && s.undoPosition < 8 && s.redoAvailable);
        default:
            // Ids not handled here give no state, so the caller decides for them.
            return std::nullopt;
    }
}

}  // namespace velloc
