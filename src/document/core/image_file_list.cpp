#include "image_file_list.h"

#include "file_utils.h"

namespace velloc {

bool ImageFileList::Append(const std::u16string& path) {
    std::u16string folder, name;
    if (!SplitPath(path, folder, name)) return false;
    entries_.push_back(ImageFileEntry{path, name, false});
    return true;
}

bool ImageFileList::RemoveAt(size_t index) {
    if (index >= entries_.size()) return false;
    entries_.erase(entries_.begin() + static_cast<long>(index));
    return true;
}

std::u16string ImageFileList::PathOf(long index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return {};
    return entries_[static_cast<size_t>(index)].path;
}

}  // namespace velloc
