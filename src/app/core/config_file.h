#pragma once

#include <map>
#include <memory>
#include <string>

#include "config_entry.h"

namespace velloc {

// The configuration store: named sections of keys, read from and written to one UTF-16LE text file.
// Both maps order names by UTF-16 code unit (unsigned), shorter first when one is a prefix of the other,
// and are case-sensitive. Not thread-safe: the UI thread owns it; workers only read fixed keys.
class ConfigFile {
  public:
    using Section = std::map<std::u16string, ConfigEntry>;
    using SectionMap = std::map<std::u16string, std::unique_ptr<Section>>;

    ConfigFile() = default;
    virtual ~ConfigFile() = default;
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    // Adds what the file holds to the store. False when the file cannot be opened or read (the store is
    // then unchanged).
    bool Load(const std::u16string& path);
    // Writes the whole store. The text goes to a temporary file in the same folder that replaces the
    // target only when it was written completely, so a failed save never destroys the previous file.
    bool Save(const std::u16string& path) const;

    std::u16string GetString(const std::u16string& key, const std::u16string& section) const;
    int GetInt(const std::u16string& key, int& out, const std::u16string& section) const;
    unsigned GetUInt(const std::u16string& key, unsigned& out, const std::u16string& section) const;
    bool GetEntry(const std::u16string& key, ConfigEntry& out, const std::u16string& section) const;

    bool SetString(const std::u16string& key, const std::u16string& value, const std::u16string& section);
    bool SetInt(const std::u16string& key, int value, const std::u16string& section);
    bool SetUInt(const std::u16string& key, unsigned value, const std::u16string& section);
    bool AddSection(const std::u16string& section);

    const SectionMap& sections() const { return sections_; }

    // The file's text as Save writes it (byte-order mark, CRLF line ends), as UTF-16 code units.
    std::u16string Serialize() const;
    // Parses a text (without its first code unit, the byte-order mark) into the store, as Load does.
    void Parse(std::u16string_view text);

  private:
    const ConfigEntry* Find(const std::u16string& key, const std::u16string& section) const;

    SectionMap sections_;
};

}  // namespace velloc
