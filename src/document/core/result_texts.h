#pragma once

#include <map>
#include <string>
#include <vector>

namespace velloc {

// The document's recognised texts: an image file's full path to its text. The one rule for every writer
// (the result view's edits, a batch, a region): an empty text removes the path's entry, any other text
// replaces it. It also knows which texts were written to a file, so that a recognised or edited text that
// was never saved is not dropped without a question. Qt-free; UI thread only.
class ResultTexts {
  public:
    using Map = std::map<std::u16string, std::u16string>;

    // Stores text under path, or forgets path when text is empty.
    void Keep(const std::u16string& path, const std::u16string& text);
    // The text stored for path; empty when there is none.
    std::u16string Text(const std::u16string& path) const;
    bool Has(const std::u16string& path) const { return texts_.count(path) != 0; }
    void Forget(const std::u16string& path);
    void Clear();
    size_t Size() const { return texts_.size(); }
    const Map& Entries() const { return texts_; }

    // text (the path's text, as the result view showed it) was written to a file: the path counts as saved
    // for as long as its stored text is that text.
    void MarkSaved(const std::u16string& path, const std::u16string& text);
    // The stored paths whose text was never written to a file as it is now, in path order.
    std::vector<std::u16string> Unsaved() const;

  private:
    Map texts_;
    Map saved_;  // the text last written to a file, per path
};

}  // namespace velloc
