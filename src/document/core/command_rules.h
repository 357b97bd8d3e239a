#pragma once

#include <optional>
#include <vector>

#include "command_table.h"

namespace velloc {

// Command ids of the image document.
enum DocCommand : int {
    kCmdToggleView = 1000,
    kCmdCropTool = 32775,
    kCmdFlipLeftRight = 32778,
    kCmdFlipTopBottom = 32779,
    kCmdRotateLeft = 32780,
    kCmdRotateRight = 32781,
    kCmdBrighter = 32782,
    kCmdDarker = 32783,
    kCmdMoreContrast = 32784,
    kCmdLessContrast = 32785,
    kCmdSaturateMore = 32786,
    kCmdSaturateLess = 32787,
    kCmdInvert = 32788,
    kCmdToGray = 32789,
    kCmdThreshold = 32790,
    kCmdRotateAngle = 32791,
    kCmdZoomOut = 32793,
    kCmdActualSize = 32795,
    kCmdResize = 32796,
    kCmdHandTool = 32797,
    kCmdDeleteSelected = 32800,
    kCmdRefreshStrip = 32801,
    kCmdZoomIn = 32799,
    kCmdPrint96 = 32804,
    kCmdPrintLive = 32805,
    kCmdTakePhoto = 32807,
    kCmdCameraProperties = 32815,
    kCmdPreviousImage = 32851,
    kCmdNextImage = 32852,
    kCmdFirstImage = 32853,
    kCmdLastImage = 32854,
    kCmdAutoCaptureStart = 32855,
    kCmdAutoCaptureStop = 32856,
    kCmdClearAll = 32847,
    kCmdStampTool = 32857,
    kCmdVideoRecorder = 32858,
    kCmdPolygonTool = 32859,
    kCmdWebSite = 32860,
    kCmdCaptureRegionTool = 32864,
    kCmdClearPresetArea = 32867,
    kCmdExternalEditor = 32868,
    kCmdShowResultBar = 32873,
    kCmdRegionTool1 = 32875,
    kCmdRegionTool2 = 32876,
    kCmdSavePdf = 32877,
    kCmdSaveJpeg = 32878,
    kCmdRotate180 = 32883,
    kCmdRegionTool3 = 32889,
    kCmdRegionTool4 = 32890,
    kCmdOpenFolder = 32896,
    kCmdNew = 57600,
    kCmdFileOpen = 57601,
    kCmdSave = 57603,
    kCmdSaveAs = 57604,
    kCmdPrintSetup = 57606,
    kCmdPrint = 57607,
    kCmdPrintPreview = 57609,
    kCmdSendMail = 57612,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
};

// Work-area modes of the main frame.
inline constexpr int kModeImage = 101;
inline constexpr int kModeVideo = 154;

// Everything the enable and check rules of the document's commands look at, gathered by the document.
struct DocCommandState {
    bool hasImage = false;
    bool busy = false;       // an image command runs on the worker
    bool imageMode = false;  // the work area shows the image view
    float zoom = 1.0f;
    bool imageExceedsView = false;  // the zoomed image is wider or higher than the view's client area
    int currentTool = 0;
    int undoPosition = 0;
    bool redoAvailable = false;  // the undo slot at the position holds a copy
    bool stripAtFirst = false;   // the strip's current index is the first (or -1 with no items)
    bool stripAtLast = false;
    bool autoCapture = false;
    bool videoBusy = false;  // the video view reports one of its busy states
    float videoZoom = 1.0f;
    int pageHeight = 0;
    bool presetArea = false;
    bool resultPresent = false;
};

// The image commands that run on the worker behind the wait dialog.
bool IsImageCommand(int id);
// The mouse tools that toggle when chosen.
bool IsToggleTool(int id);
bool IsRectangleTool(int id);  // crop, capture region and the four region-recognition tools
bool IsRegionTool(int id);     // the four region-recognition tools

// The enable/check rule of a document command; nullopt for an id the document does not own.
std::optional<CommandState> DocCommandRule(int id, const DocCommandState& s);
// Every id DocCommandRule knows, ascending.
const std::vector<int>& DocCommandIds();

}  // namespace velloc
