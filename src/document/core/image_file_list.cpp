/*
 * Keeps the visible entries in entries_ and, while a search shows a subset, the whole list in
 * full_; searching_ tells which state is on. During a search Append and RemoveAt update full_ as
 * well. ShowOnly builds the subset from full_, and ShowAll or Clear end the search.
 */
#include "image_file_list.h"

#include <algorithm>

#include "file_utils.h"

namespace velloc {

bool ImageFileList::Append(const std::u16string& path) {
    std::u16string folder, name;
    // An entry starts unhidden; during a search a copy also goes to the end of full_.
    if (!SplitPath(path, folder, name)) return false;
    entries_.push_back(ImageFileEntry{path, name, false});
    if (searching_) full_.push_back(entries_.back());
    return true;
}

bool ImageFileList::RemoveAt(size_t index) {
    if (index >= entries_.size()) return false;
    if (searching_) {
        const std::u16string path = entries_[index].path;
        // full_ is matched by path rather than by index, because subset indices do not match the
        // full list; every entry with that path is removed.
        std::erase_if(full_, [&](const ImageFileEntry& e) { return e.path == path; });
    }
    entries_.erase(entries_.begin() + static_cast<long>(index));
    return true;
}

void ImageFileList::Clear() {
    entries_.clear();
    full_.clear();
    searching_ = false;
}

void ImageFileList::ShowOnly(const std::vector<std::u16string>& paths) {
    if (!searching_) {
        // full_ is saved only on the first ShowOnly, so a second search picks from the whole list,
        // not from the earlier subset.
        full_ = entries_;
        searching_ = true;
    }
    entries_.clear();
    for (const std::u16string& path : paths) {
        // A known path keeps its entry and hidden flag. An unknown path gets a new unhidden entry
        // that is not added to full_.
        const auto known =
            std::find_if(full_.begin(), full_.end(), [&](const auto& e) { return e.path == path; });
        std::u16string folder, name;
        if (known != full_.end())
            entries_.push_back(*known);
        else if (SplitPath(path, folder, name))
            entries_.push_back(ImageFileEntry{path, name, false});
    }
}

bool ImageFileList::ShowAll() {
    if (!searching_) return false;
    // After the move, clear() puts full_ into a known empty state.
    entries_ = std::move(full_);
    full_.clear();
    searching_ = false;
    return true;
}

std::u16string ImageFileList::PathOf(long index) const {
    // Negative or too-large indices, such as -1, give the empty string.
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return {};
    return entries_[static_cast<size_t>(index)].path;
}

}  // namespace velloc
