#pragma once

// The ids the program's parts share: commands, strings of the resource sets, the work-area modes and the
// thread messages. The numbers are those of the resource sets (resources/lang/*.json, resources/layout.json)
// and of the button codes sent from outside; a number is written here once and used by name everywhere
// else. Qt-free.

namespace velloc {

// Work-area modes of the main frame: which view the upper pane shows.
enum WorkMode : int {
    kModeImage = 101,  // the image view
    kModeVideo = 154,  // the live video view
};

// Thread messages: events posted to the application object from any thread, handled on the UI thread.
enum ThreadMessage : int {
    kThreadButton = 2024,               // a button code from outside (wParam low byte = code, lParam 0)
    kThreadOperationFinished = 2025,    // an image operation finished (wParam = command id)
    kThreadRecognitionFinished = 2026,  // a batch recognition finished
};

// Command ids: menu items, toolbar buttons and the commands the parts route among themselves.
enum CommandId : int {
    // Main frame.
    kCmdSecondToolBar = 186,    // shows or hides the floating second toolbar (also its toolbar resource)
    kCmdToggleView = 1000,      // image view <-> live video view
    kCmdPrintScaling94 = 1046,  // "Fit to page" (also in the print preview)
    kCmdPrintScaling96 = 1047,  // "96 dpi" (also in the print preview)
    kCmdPreviewLandscape = 1050,
    kCmdPreviewPortrait = 1051,
    kCmdSearch = 1083,       // the search button next to the search box
    kCmdClearSearch = 1085,  // every thumbnail again after a search
    kCmdThumbnailOnly = 32794,
    kCmdSearchBox = 32886,  // the toolbar button that carries the search box; handled nowhere

    // Image document and its views.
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
    kCmdCaptureSettings = 32792,
    kCmdZoomOut = 32793,
    kCmdActualSize = 32795,
    kCmdResize = 32796,
    kCmdHandTool = 32797,
    kCmdZoomIn = 32799,
    kCmdDeleteSelected = 32800,
    kCmdRefreshStrip = 32801,
    kCmdPrint96 = 32804,
    kCmdPrintLive = 32805,
    kCmdTakePhoto = 32807,
    kCmdCameraProperties = 32815,
    kCmdClearAll = 32847,
    kCmdPreviousImage = 32851,
    kCmdNextImage = 32852,
    kCmdFirstImage = 32853,
    kCmdLastImage = 32854,
    kCmdAutoCaptureStart = 32855,
    kCmdAutoCaptureStop = 32856,
    kCmdStampTool = 32857,
    kCmdVideoRecorder = 32858,
    kCmdPolygonTool = 32859,
    kCmdWebSite = 32860,
    kCmdCaptureRegionTool = 32864,
    kCmdClearPresetArea = 32867,
    kCmdExternalEditor = 32868,
    kCmdShowResultBar = 32873,
    kCmdSaveResult = 32874,            // the recognised page as text, word-processor file or spreadsheet
    kCmdSaveResultAsDocument = 32879,  // the result view's text as a plain file
    kCmdSavePdf = 32877,
    kCmdSaveJpeg = 32878,
    kCmdRotate180 = 32883,
    kCmdOpenFolder = 32896,

    // Live video view (zoom in / out, printing, photographs and camera properties share the ids above).
    kCmdFitToWindow = 32861,     // the live picture fitted to the window
    kCmdActualSizeLive = 32862,  // the live picture at the camera's own size

    // Recognition: the region tools and the batch commands, one per recognition language.
    kCmdRegionTool1 = 32875,  // Chinese
    kCmdRegionTool2 = 32876,  // English
    kCmdRegionTool3 = 32889,  // Japanese
    kCmdRegionTool4 = 32890,  // Western
    kCmdRegionTool5 = 32892,  // Traditional Chinese, whatever the interface language
    kCmdRecognizeChinese = 32870,
    kCmdRecognizeEnglish = 32872,
    kCmdRecognizeJapanese = 32887,
    kCmdRecognizeWestern = 32888,
    kCmdRecognizeTraditionalChinese = 32891,
    kCmdRecognizeWithDialog = 32882,  // asks for the language first

    // Application.
    kCmdProductPage = 32845,
    kCmdHelp = 32846,
    kCmdClearRecentFiles = 32850,
    kCmdLanguageChinese = 32808,
    kCmdLanguageEnglish = 32809,
    kCmdLanguageTraditionalChinese = 32866,
    kCmdLanguagePortuguese = 32880,
    kCmdLanguageJapanese = 32881,
    kCmdNew = 57600,
    kCmdFileOpen = 57601,
    kCmdSave = 57603,
    kCmdSaveAs = 57604,
    kCmdPrintSetup = 57606,
    kCmdPrint = 57607,
    kCmdPrintPreview = 57609,
    kCmdSendMail = 57612,
    kCmdFirstRecentFile = 57616,  // the recently-used files are 57616 onwards, one per entry
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdAbout = 57664,
    kCmdExit = 57665,
};

// String ids of the resource sets.
enum StringId : int {
    kStrDocumentTemplate = 128,  // "\n"-separated fields; field 1 is the untitled document's name
    kStrAppTitle = 57344,        // the caption of the main window and of every message box
    kStrNoRecentFiles = 57616,   // the recent-files popup while the list is empty

    // Status-bar indicators, in the order of the panes 0 to 4.
    kStrIndicatorIndex = 59149,
    kStrIndicatorName = 59145,
    kStrIndicatorSize = 59147,
    kStrIndicatorDimensions = 59146,
    kStrIndicatorZoom = 59148,

    // Messages.
    kMsgPrintFailed = 61702,           // the printer reported an error
    kMsgChooseFolder = 61447,          // the title of the photographs folder's browse dialog
    kMsgPreviewFailed = 61448,         // the camera could not be started
    kMsgNoImageToSend = 61449,         // send by e-mail without an image
    kMsgRefreshRunning = 61452,        // the thumbnails are being refreshed
    kMsgNoImage = 61453,               // a button code that needs an image
    kMsgPhotoNeedsVideo = 61456,       // take-photo codes in image mode
    kMsgButtonNeedsImageView = 61458,  // image-view codes in video mode
    kMsgRestartForLanguage = 61459,    // Yes / No: restart now for the new language
    kMsgSaveChanges = 61460,           // Yes / No: save the changed image
    kMsgSizeNotPositive = 61800,       // the resize dialog's width or height is 0
    kMsgRotateFailed = 61801,
    kMsgDeleteFilesToo = 61802,  // Yes / No / Cancel: delete the selected thumbnails' files as well
    kMsgAlreadyRunning = 61804,
    kMsgGrabFailed = 61806,       // the frame file of a photograph could not be written
    kMsgBusyWithCommand = 61817,  // an image command runs
    kMsgUsePresetArea = 61818,    // Yes / No: keep the capture region for the next photographs
    kMsgPhotoBusy = 61819,        // a photograph is being taken
    kMsgRecognitionFailed = 61824,
    kMsgReplacing = 61832,       // after Yes to kMsgNameTaken: the photograph replaces the file
    kMsgNameTaken = 61833,       // Yes / No: the photograph's name is taken (after the name and a blank)
    kMsgUnsavedResults = 61835,  // Yes / No / Cancel: save recognised texts never written to a file

    // Captions of the message-box buttons.
    kStrButtonYes = 61808,
    kStrButtonNo = 61809,
    kStrButtonOk = 61810,
    kStrButtonCancel = 61811,
    kStrButtonRetry = 61812,
    kStrButtonIgnore = 61813,
    kStrButtonAbort = 61814,
    kStrButtonClose = 61815,
    kStrButtonHelp = 61816,

    kStrAboutLink = 61825,  // the product page's address in the About box
    kStrCropHint = 61834,   // the status-bar hint while the crop tool is chosen
};

}  // namespace velloc
