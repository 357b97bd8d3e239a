/*
 * Keeps two maps keyed by path, the current texts and the texts last saved, and compares them to
 * find unsaved paths; Forget and Clear always drop both maps together.
 */
#include "result_texts.h"

namespace velloc {

void ResultTexts::Keep(const std::u16string& path, const std::u16string& text) {
    if (text.empty())
        Forget(path);
    else
        texts_[path] = text;
}

std::u16string ResultTexts::Text(const std::u16string& path) const {
    const auto it = texts_.find(path);
    return it == texts_.end() ? std::u16string() : it->second;
}

void ResultTexts::Forget(const std::u16string& path) {
    texts_.erase(path);
    saved_.erase(path);
}

void ResultTexts::Clear() {
    texts_.clear();
    saved_.clear();
}

void ResultTexts::MarkSaved(const std::u16string& path, const std::u16string& text) {
    saved_[path] = text;
}

std::vector<std::u16string> ResultTexts::Unsaved() const {
    std::vector<std::u16string> paths;
    for (const auto& [path, text] : texts_) {
        const auto saved = saved_.find(path);
        // A path counts as unsaved when it has no saved text or a different one, so editing a text
        // back to its saved form makes it saved again.
        if (saved == saved_.end() || saved->second != text) paths.push_back(path);
    }
    return paths;
}

}  // namespace velloc
