#pragma once

#include <QString>
#include <vector>

class QObject;

namespace velloc {

// What the document needs of the thumbnail strip. The strip (src/capture/ui) implements it and is handed
// to the document through ThumbHost::SetStrip; the document works without one (tests, start-up). Indexes
// are rows of the strip. UI thread only.
class ThumbStrip {
  public:
    virtual ~ThumbStrip() = default;
    // The strip as a QObject: the document watches it, so a strip that is gone is never used.
    virtual QObject* StripObject() = 0;

    // Appends one image file (to the document's file list too); it becomes current and selected.
    virtual void AddFile(const QString& path) = 0;
    virtual long CurrentIndex() const = 0;
    virtual long Count() const = 0;
    virtual bool IsFirst() const = 0;
    virtual bool IsLast() const = 0;
    // The path next to / before the first selected item; move = true also moves the selection there.
    virtual QString NextPath(bool move) = 0;
    virtual QString PreviousPath(bool move) = 0;
    // Open the first / last item.
    virtual void GoFirst() = 0;
    virtual void GoLast() = 0;
    virtual QString PathOf(long index) const = 0;
    virtual std::vector<long> SelectedIndexes() const = 0;  // ascending
    // The delete command (asks first), clearing the list (asks first) and rebuilding every thumbnail.
    virtual void DeleteKey() = 0;
    virtual void ClearAll() = 0;
    virtual void Refresh() = 0;
    // The document's list of image files changed as a whole (a search): every item is made again from it,
    // also when it is empty or the strip too narrow for thumbnails; nothing is selected.
    virtual void ShowEntries() = 0;
    // True while a refresh still renders thumbnails.
    virtual bool RefreshRunning() const = 0;
};

}  // namespace velloc
