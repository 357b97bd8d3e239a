#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "config_entry.h"

namespace velloc {

// The configuration store: named sections of keys, read from and written to one UTF-16LE text file. A file
// a text editor left as UTF-8 (with or without its mark) or with bare line feeds is read as text too; it
// is written back as UTF-16LE.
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
    // Load from the file's bytes: the encoding is told from them as Load does.
    void ReadBytes(std::string_view bytes);
    // Writes the whole store. The text goes to a temporary file in the same folder that replaces the
    // target only when it was written completely, so a failed save never destroys the previous file.
    // Saving over the file last loaded when that file held text the store could not read (see
    // LoadedTextWouldBeLost) first copies it to PATH.bak, unless a .bak is there already; when that copy
    // fails, nothing is saved.
    // *error (when given) says why a save failed.
    bool Save(const std::u16string& path, std::string* error = nullptr) const;

    // True when the text last loaded or parsed holds something a save would not write back: lines that
    // are neither a section nor a key in one, repeated sections or keys, comment lines, text after the
    // last line end, or an encoding read by the plain rules (no mark, UTF-16BE) that may have eaten text.
    bool LoadedTextWouldBeLost() const { return lossy_; }
    // A short description of the first such loss ("line 3 is not a key or section", ...), or empty.
    const std::string& LossReason() const { return lossReason_; }

    std::u16string GetString(const std::u16string& key, const std::u16string& section) const;
    int GetInt(const std::u16string& key, int& out, const std::u16string& section) const;
    unsigned GetUInt(const std::u16string& key, unsigned& out, const std::u16string& section) const;
    bool GetEntry(const std::u16string& key, ConfigEntry& out, const std::u16string& section) const;

    // A line break in the key, value or section would start a new line in the file: each becomes a blank.
    bool SetString(const std::u16string& key, const std::u16string& value, const std::u16string& section);
    bool SetInt(const std::u16string& key, int value, const std::u16string& section);
    bool SetUInt(const std::u16string& key, unsigned value, const std::u16string& section);
    bool AddSection(const std::u16string& section);

    const SectionMap& sections() const { return sections_; }

    // The file's text as Save writes it (byte-order mark, CRLF line ends), as UTF-16 code units.
    std::u16string Serialize() const;
    // Parses a text (without its first code unit, the byte-order mark) into the store, as Load does. A
    // line ends at a carriage return (the code unit after it is skipped unexamined) or at a bare line
    // feed; text after the last line end is no line unless lastLineToo.
    void Parse(std::u16string_view text, bool lastLineToo = false);

  private:
    const ConfigEntry* Find(const std::u16string& key, const std::u16string& section) const;
    void NoteLoss(const std::string& reason);

    SectionMap sections_;
    std::u16string loadedPath_;
    bool lossy_ = false;
    std::string lossReason_;
};

}  // namespace velloc
