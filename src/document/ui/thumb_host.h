#pragma once

#include <QString>
#include <vector>

namespace velloc {

class ImageFileList;
class ThumbStrip;

// What the thumbnail strip needs of the document. The document implements it; the strip (src/capture/ui)
// builds on it. UI thread only.
class ThumbHost {
  public:
    virtual ~ThumbHost() = default;
    // The strip the document shows its files in (null: none). The strip's parts call this once they
    // created the strip.
    virtual void SetStrip(ThumbStrip* strip) = 0;
    // The document's list of image files: the strip uses it as its own entry list, so an index names the
    // same file in both.
    virtual ImageFileList& Files() = 0;
    // Shows a file in the document (the empty path empties it).
    virtual bool ShowImageFile(const QString& path) = 0;
    // True while an image command runs in the background.
    virtual bool BusyWithCommand() const = 0;
    // The map of recognised texts by image path.
    virtual void ForgetResult(const QString& path) = 0;
    virtual void ClearResults() = 0;
    // Asked before the texts of these paths (or all texts) are dropped: texts never written to a file are
    // offered for saving; false when the user keeps them (nothing is deleted then).
    virtual bool ConfirmDropResults(const std::vector<QString>& paths) { return (void)paths, true; }
    virtual bool ConfirmDropAllResults() { return true; }
    // After a click on a thumbnail: the result view shows the text remembered for the path, if any.
    virtual void ThumbnailClicked(const QString& path) = 0;
    // A command chosen in the strip's context menu that the strip does not handle itself.
    virtual void RouteCommand(int id) = 0;
    // The status bar's index pane changed (current thumbnail or count).
    virtual void StripChanged() = 0;
};

}  // namespace velloc
