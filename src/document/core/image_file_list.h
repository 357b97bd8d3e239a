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
class ImageFileList {
  public:
    // Appends path, with the name after its last "/" or "\". False (nothing added) for a path without one.
    bool Append(const std::u16string& path);
    bool RemoveAt(size_t index);
    void Clear() { entries_.clear(); }

    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const ImageFileEntry& At(size_t index) const { return entries_.at(index); }
    ImageFileEntry& At(size_t index) { return entries_.at(index); }
    // The entry's path, or the empty string outside the list.
    std::u16string PathOf(long index) const;
    const std::vector<ImageFileEntry>& Entries() const { return entries_; }

  private:
    std::vector<ImageFileEntry> entries_;
};

}  // namespace velloc
