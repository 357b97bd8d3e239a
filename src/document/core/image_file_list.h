#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velloc {

// One image file known to the program: full path, file name and a hidden flag (hidden entries have no
// thumbnail and are never deleted from disk by clearing).
struct ImageFileEntry {
    std::u16string path;
    std::u16string name;
    bool hidden = false;
};

// The ordered list of image files. The document owns the one instance; the thumbnail strip uses the same
// object as its entry list, so an index names the same file in both by construction. UI thread only;
// rendering workers get copies of the paths they need.
//
// A search of the recognised texts lists only some of the files: the full list is kept aside meanwhile and
// follows every change (a file appended during the search is appended to it too, a file removed is removed
// from it), so that showing all files again loses nothing and brings back nothing deleted.
class ImageFileList {
  public:
    // Appends path, with the name after its last "/" or "\". False (nothing added) for a path without one.
    bool Append(const std::u16string& path);
    // During a search the file also leaves the kept full list (every entry with its path: the search showed
    // the path once).
    bool RemoveAt(size_t index);
    // Empties the list and ends a search.
    void Clear();

    // Lists exactly the given paths, in that order (an entry of the full list keeps its flags; a path
    // without a folder is skipped). The full list is kept aside the first time.
    void ShowOnly(const std::vector<std::u16string>& paths);
    // Ends a search: the kept full list is listed again. False (nothing changed) when no search was on.
    bool ShowAll();
    bool Searching() const { return searching_; }

    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const ImageFileEntry& At(size_t index) const { return entries_.at(index); }
    ImageFileEntry& At(size_t index) { return entries_.at(index); }
    // The entry's path, or the empty string outside the list.
    std::u16string PathOf(long index) const;
    const std::vector<ImageFileEntry>& Entries() const { return entries_; }

  private:
    std::vector<ImageFileEntry> entries_;
    std::vector<ImageFileEntry> full_;  // the whole list while a search is on
    bool searching_ = false;
};

}  // namespace velloc
