#pragma once

#include <optional>
#include <vector>

#include "command_table.h"
#include "velloc_ids.h"

namespace velloc {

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
bool IsRectangleTool(int id);  // crop, capture region and the region-recognition tools
bool IsRegionTool(int id);     // the region-recognition tools, one per language

// The enable/check rule of a document command; nullopt for an id the document does not own.
std::optional<CommandState> DocCommandRule(int id, const DocCommandState& s);
// Every id DocCommandRule knows, ascending.
const std::vector<int>& DocCommandIds();

}  // namespace velloc
