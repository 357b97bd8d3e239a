#pragma once

#include <string>
#include <vector>

namespace velloc {

// One key of the configuration store: its value, the comment kept from the file, and the value split into
// fields. The fields always equal the split of the value; every assignment of the value recomputes them.
class ConfigEntry {
  public:
    ConfigEntry() = default;
    ConfigEntry(std::u16string value, std::u16string comment);

    const std::u16string& value() const { return value_; }
    const std::u16string& comment() const { return comment_; }
    const std::vector<std::u16string>& fields() const { return fields_; }

    void SetValue(std::u16string value);
    void SetComment(std::u16string comment) { comment_ = std::move(comment); }

    // The field at index; the empty string when the index is negative or not below the number of fields.
    std::u16string Field(int index) const;
    // The field converted to an integer (see TextToInt), also stored into *out when given.
    int FieldInt(int index, int* out = nullptr) const;

  private:
    std::u16string value_;
    std::u16string comment_;
    std::vector<std::u16string> fields_;
};

// The delimiters that split a value into fields: comma, line feed, carriage return, tab.
inline constexpr std::u16string_view kFieldDelimiters = u",\n\r\t";

// Reads a text as a signed decimal number: leading white space skipped, an optional sign, then digits up to
// the first other character; no digits give 0. Values beyond the range of int saturate.
int TextToInt(std::u16string_view text);

}  // namespace velloc
