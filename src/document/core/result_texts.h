#pragma once

#include <map>
#include <string>

namespace velloc {

// The document's recognised texts: an image file's full path to its text. The one rule for every writer
// (the result view's edits, a batch, a region): an empty text removes the path's entry, any other text
// replaces it. Qt-free; UI thread only.
class ResultTexts {
  public:
    // Stores text under path, or forgets path when text is empty.
    void Keep(const std::u16string& path, const std::u16string& text);
    // The text stored for path; empty when there is none.
    std::u16string Text(const std::u16string& path) const;
    bool Has(const std::u16string& path) const { return texts_.count(path) != 0; }
    void Forget(const std::u16string& path) { texts_.erase(path); }
    void Clear() { texts_.clear(); }
    size_t Size() const { return texts_.size(); }

  private:
    std::map<std::u16string, std::u16string> texts_;
};

}  // namespace velloc
