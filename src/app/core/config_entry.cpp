/*
 * Keeps a configuration value together with its comment and the fields split from it, and reads
 * text as a saturating int. SetValue is the only place the value changes, so the constructor goes
 * through it and the fields are never stale.
 */
#include "config_entry.h"

#include <climits>

#include "text_fields.h"

namespace velloc {

ConfigEntry::ConfigEntry(std::u16string value, std::u16string comment) : comment_(std::move(comment)) {
    SetValue(std::move(value));
}

void ConfigEntry::SetValue(std::u16string value) {
    value_ = std::move(value);
    fields_ = SplitFields(value_, kFieldDelimiters);
}

std::u16string ConfigEntry::Field(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= fields_.size()) return {};
    return fields_[static_cast<size_t>(index)];
}

int ConfigEntry::FieldInt(int index, int* out) const {
    const int v = TextToInt(Field(index));
    if (out) *out = v;
    return v;
}

int TextToInt(std::u16string_view text) {
    size_t i = 0;
    auto isSpace = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i] - u'0');
        // The running value is capped at INT_MAX + 1, so long long cannot overflow and
        // "-2147483648" still negates to INT_MIN; "99999999999" stops at the cap and returns
        // INT_MAX.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace velloc
