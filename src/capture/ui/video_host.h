#pragma once

#include <QString>
#include <string>

#include "capture_road.h"

namespace velloc {

class ConfigFile;

// What the live view needs from the document and the main window around it. UI thread only.
class VideoHost {
  public:
    virtual ~VideoHost() = default;
    // The configuration the photographs are named by, and the file it is saved to after a numbered one
    // (empty: not saved). Null: no photographs.
    virtual ConfigFile* Config() = 0;
    virtual std::u16string ConfigPath() = 0;
    // The preset capture area: set (the main window's flag) and its rectangle with the image view's zoom.
    virtual bool PresetAreaSet() const = 0;
    virtual PresetArea Preset() const = 0;
    // The page size of the last photograph, in millimetres.
    virtual void SetPageSize(int heightMm, int widthMm) = 0;
    // A photograph is on disk: the strip shows it at once (appended, selected, scrolled into view).
    virtual void PhotographSaved(const QString& path) = 0;
    // The document's auto-capture flag.
    virtual void SetAutoCapture(bool on) = 0;
    // The camera was lost while running: the message was shown, the work area goes back to the image view.
    virtual void LeaveLiveView() = 0;
};

}  // namespace velloc
