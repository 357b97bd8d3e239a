#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "result_texts.h"

class QWidget;

namespace velloc {

class CommandTable;
class DocumentInterface;
class RasterImage;

// What recognition needs of the document: a place for its commands, the selected thumbnails, the current
// image, the recognised texts and the result view, and the presses of the region tools. The document
// implements it; recognition (src/recognition/ui) builds on it and never sees the document's views. UI
// thread only.
class RecognitionHost {
  public:
    virtual ~RecognitionHost() = default;

    // The document's command table (recognition adds its batch commands).
    virtual CommandTable& Commands() = 0;
    // True while the work area shows the image view (the batch commands work only there).
    virtual bool ImageMode() const = 0;
    // The window dialogs are modal to; may be null.
    virtual QWidget* DialogParent() const = 0;
    // The full paths of the strip's selected thumbnails, in list order.
    virtual std::vector<std::u16string> SelectedPaths() const = 0;
    // The image on show and its path; null / empty without one.
    virtual const RasterImage* Image() const = 0;
    virtual QString ImagePath() const = 0;

    // The recognised texts by image path (ResultTexts' rule: an empty text removes the entry).
    virtual void KeepResult(const std::u16string& path, const std::u16string& text) = 0;
    virtual std::u16string ResultFor(const std::u16string& path) const = 0;
    // All recognised texts (what KeepResult and ResultFor work on), with what was written to a file.
    virtual ResultTexts& Results() = 0;
    // The result view's text, and showing a text in it (which opens the result row when not empty).
    virtual QString ResultViewText() const = 0;
    virtual void ShowResultText(const QString& text) = 0;
    // Opens an image file in the document (its stored text goes into the result view).
    virtual void ShowImage(const std::u16string& path) = 0;
    // The language of the document's last recognition (a batch or a region; traditional: Chinese asked for
    // in Traditional characters), kept by the document for its searchable PDF export.
    virtual void KeepRecognitionLanguage(int language, bool traditional) = 0;

    // The search: the text of the search box; the thumbnail strip made the active pane; the strip listing
    // only the given paths (the full list kept aside) or all files again (false when no search was on); and
    // the first thumbnail opened, or the document emptied when the strip has none.
    virtual QString SearchText() const = 0;
    virtual void ActivateThumbnails() = 0;
    virtual void ShowOnlyThumbnails(const std::vector<std::u16string>& paths) = 0;
    virtual bool ShowAllThumbnails() = 0;
    virtual void ShowFirstThumbnail() = 0;

    // The text drag after a rectangle recognition: the widget that takes the drop (the result view, its row
    // opened so that it can be reached; null without one), the document's flag that a drag runs, and the
    // drop: the text put at the start of the result view as one step of its undo.
    virtual QWidget* TextDropTarget() = 0;
    virtual void SetTextDragging(bool dragging) = 0;
    virtual void DropText(const QString& text) = 0;

    // Asked before recognised texts that were never written to a file are dropped (the thumbnails deleted or
    // cleared, the program closed), with their paths; false keeps them (the deletion or the close does not
    // happen). One handler; a new one replaces the old.
    using UnsavedHandler = std::function<bool(const std::vector<std::u16string>& paths)>;
    virtual void SetUnsavedHandler(UnsavedHandler handler) = 0;

    // Called for a press with one of the region tools (kCmdRegionTool1..5), with the tool and the
    // tracker's rectangle in image coordinates. One handler; a new one replaces the old.
    using RegionHandler = std::function<void(int tool, const QRect& imageRect)>;
    virtual void SetRegionHandler(RegionHandler handler) = 0;
};

// The recognition host of a document the shell created, or null when the document has none.
RecognitionHost* RecognitionHostOf(DocumentInterface* document);

}  // namespace velloc
