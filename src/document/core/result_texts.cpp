#include "result_texts.h"

namespace velloc {

void ResultTexts::Keep(const std::u16string& path, const std::u16string& text) {
    if (text.empty())
        texts_.erase(path);
    else
        texts_[path] = text;
}

std::u16string ResultTexts::Text(const std::u16string& path) const {
    const auto it = texts_.find(path);
    return it == texts_.end() ? std::u16string() : it->second;
}

}  // namespace velloc
