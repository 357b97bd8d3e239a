/*
 * Reads and writes an INI-style store of sections of keys. Load turns the file's bytes into UTF-16
 * text, and Parse builds sections_; lossy_ and lossReason_ record that some line could not be kept
 * as read, and the first such reason. Save writes Serialize's UTF-16LE text through
 * WriteFileAtomically. Before saving a lossy store back to the path it came from, Save keeps a
 * one-time PATH.bak copy of the original. The setters turn line breaks into spaces, so a value
 * cannot split into extra lines.
 */
#include "config_file.h"

#include <cstdio>
#include <string>

#include "atomic_file.h"
#include "code_page.h"
#include "text_fields.h"

namespace velloc {
namespace {

constexpr std::u16string_view kLineTrim = u" \t\n\r";
constexpr std::u16string_view kNameTrim = u" \t";

std::u16string Trimmed(std::u16string_view text, std::u16string_view set) {
    std::u16string s(text);
    return TrimChars(s, set);
}

bool PathToNarrow(const std::u16string& path, std::string& narrow) {
    // Refused rather than converted, since "?" in place of a character the code page cannot hold
    // would name a different file.
    if (!CanEncode(path, kCodePageAnsi)) return false;
    narrow = WideToNarrow(path, kCodePageAnsi);
    return true;
}

// Bytes that are UTF-8 text as an editor writes it: no NUL (UTF-16 text of Latin letters has them) and
// every sequence valid.
bool IsUtf8Text(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos) return false;
    // The round trip gives back the same bytes only when every sequence is valid; an invalid one
    // comes back as the three bytes of U+FFFD and the comparison fails.
    return ToUtf8(FromUtf8(bytes)) == bytes;
}

bool IsBlank(std::u16string_view text) {
    return text.find_first_not_of(kLineTrim) == std::u16string_view::npos;
}

std::u16string WithoutLineBreaks(std::u16string text) {
    for (char16_t& c : text)
        if (c == u'\r' || c == u'\n') c = u' ';
    return text;
}

}  // namespace

bool ConfigFile::Load(const std::u16string& path) {
    std::string narrow, bytes;
    if (!PathToNarrow(path, narrow) || !ReadWholeFile(narrow, bytes)) return false;
    // Set only after a successful read; Save compares against it to decide whether a backup is
    // due.
    loadedPath_ = path;
    ReadBytes(bytes);
    return true;
}

void ConfigFile::ReadBytes(std::string_view bytes) {
    lossy_ = false;
    lossReason_.clear();
    const std::string_view utf8Mark = "\xEF\xBB\xBF";
    const bool utf16Mark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    // Text that passes as UTF-8 is parsed with its unterminated last line kept; everything else is
    // decoded as UTF-16LE.
    if (!utf16Mark && IsUtf8Text(bytes)) {
        std::string_view body(bytes);
        if (body.substr(0, 3) == utf8Mark) body.remove_prefix(3);
        Parse(FromUtf8(body), /*lastLineToo=*/true);
        return;
    }
    std::u16string text;
    // A trailing odd byte is dropped by the division (7 bytes give 3 code units) and is reported
    // below.
    text.resize(bytes.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    // The first code unit is taken to be the byte-order mark and is skipped unexamined.
    if (!utf16Mark && !text.empty()) NoteLoss("the file does not start with a UTF-16LE byte-order mark");
    if (bytes.size() % 2 != 0) NoteLoss("the file has an odd number of bytes");
    // Parsed without lastLineToo, so a non-blank last line with no line end is reported and not
    // stored.
    Parse(text.size() > 0 ? std::u16string_view(text).substr(1) : std::u16string_view());
}

void ConfigFile::NoteLoss(const std::string& reason) {
    // Only the first reason is kept; lossy_ records that any loss happened.
    if (!lossy_) lossReason_ = reason;
    lossy_ = true;
}

void ConfigFile::Parse(std::u16string_view text, bool lastLineToo) {
    Section* current = nullptr;
    Section discarded;  // keys under a repeated section header go here and are dropped
    size_t start = 0;
    int lineNumber = 0;
    const auto lost = [&](const char* what) { NoteLoss("line " + std::to_string(lineNumber) + " " + what); };
    while (start < text.size()) {
        ++lineNumber;
        const size_t end = text.find_first_of(u"\r\n", start);
        std::u16string_view line;
        if (end == std::u16string_view::npos) {  // text after the last line end
            line = text.substr(start);
            start = text.size();
            if (!lastLineToo) {
                if (!IsBlank(line)) lost("has no line end");
                break;
            }
        } else {
            line = text.substr(start, end - start);
            // After a carriage return the next code unit is skipped unexamined (it should be the line feed).
            start = end + (text[end] == u'\r' ? 2 : 1);
            // The line itself is still parsed, but the skipped code unit is lost, so the store is
            // marked lossy.
            if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] != u'\n')
                lost("ends in a carriage return without a line feed");
        }

        // A key line without a comment stores ";"; a comment found on the line keeps its ";" and
        // all after it. Serialize writes it directly after the value.
        std::u16string comment = u";";
        const size_t semi = line.find(u';');
        if (semi != std::u16string_view::npos) {
            comment = std::u16string(line.substr(semi));
            line = line.substr(0, semi);
        }
        const std::u16string body = Trimmed(line, kLineTrim);
        if (body.size() >= 2 && body.front() == u'[' && body.back() == u']') {
            const std::u16string name =
                Trimmed(std::u16string_view(body).substr(1, body.size() - 2), kNameTrim);
            // "[]" or "[ ]" is dropped and current is left as it was, so the keys that follow go
            // to the previous section.
            if (name.empty()) {
                lost("is a section without a name");
                continue;
            }
            if (semi != std::u16string_view::npos) lost("has a comment after a section");
            auto it = sections_.find(name);
            if (it == sections_.end()) {
                current = sections_.emplace(name, std::make_unique<Section>()).first->second.get();
            } else {
                // The first header of a name wins; each key under this repeat is reported and not
                // stored.
                lost("repeats a section");
                discarded.clear();
                current = &discarded;
            }
            continue;
        }
        const size_t eq = body.find(u'=');
        // Blank lines, lines without "=", and keys before the first section are not stored;
        // comment-only lines are reported because their text is dropped.
        if (!current || eq == std::u16string::npos) {
            if (!body.empty())
                lost(current ? "is not a key or section" : "is a key outside any section");
            else if (semi != std::u16string_view::npos)
                lost("is a comment line");
            continue;
        }
        // Split at the first "=", so "a = b=c" gives key "a" and value "b=c".
        std::u16string key = Trimmed(std::u16string_view(body).substr(0, eq), kNameTrim);
        std::u16string value = Trimmed(std::u16string_view(body).substr(eq + 1), kNameTrim);
        if (current == &discarded) {
            lost("is a key of a repeated section");
        } else if (current->find(key) != current->end()) {
            lost("repeats a key");
        } else {
            current->emplace(std::move(key), ConfigEntry(std::move(value), std::move(comment)));
        }
    }
}

std::u16string ConfigFile::Serialize() const {
    // Starts with U+FEFF, which ReadBytes needs to read UTF-16 without a loss; every line ends in
    // CR LF, so the last line always has a line end.
    std::u16string text(1, u'\xFEFF');
    for (const auto& [name, section] : sections_) {
        text += u"[" + name + u"]\r\n";
        for (const auto& [key, entry] : *section)
            text += key + u" = " + entry.value() + entry.comment() + u"\r\n";
        text += u"\r\n";
    }
    return text;
}

bool ConfigFile::Save(const std::u16string& path, std::string* error) const {
    std::string narrow;
    if (!PathToNarrow(path, narrow)) {
        if (error) *error = "the path cannot be written in this system's code page";
        return false;
    }
    // Only a store that lost something and goes back to the same path gets a backup; saving
    // elsewhere leaves the loaded file as it was.
    if (lossy_ && path == loadedPath_) {
        // Keep what the store could not read: the first such file stays as PATH.bak.
        std::string original;
        const std::string backup = narrow + ".bak";
        std::FILE* existing = std::fopen(backup.c_str(), "rb");
        // An existing backup is never overwritten, so it keeps the first copy made.
        if (existing) {
            std::fclose(existing);
        } else if (ReadWholeFile(narrow, original) && !WriteFileAtomically(backup, original, error)) {
            if (error) *error = "the original could not be kept as " + backup + ": " + *error;
            return false;
        }
    }
    const std::u16string text = Serialize();
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return WriteFileAtomically(narrow, bytes, error);
}

const ConfigEntry* ConfigFile::Find(const std::u16string& key, const std::u16string& section) const {
    auto s = sections_.find(section);
    if (s == sections_.end()) return nullptr;
    auto k = s->second->find(key);
    return k == s->second->end() ? nullptr : &k->second;
}

std::u16string ConfigFile::GetString(const std::u16string& key, const std::u16string& section) const {
    const ConfigEntry* e = Find(key, section);
    return e ? e->value() : std::u16string();
}

int ConfigFile::GetInt(const std::u16string& key, int& out, const std::u16string& section) const {
    const ConfigEntry* e = Find(key, section);
    out = e ? TextToInt(e->value()) : 0;
    return out;
}

unsigned ConfigFile::GetUInt(const std::u16string& key, unsigned& out, const std::u16string& section) const {
    const ConfigEntry* e = Find(key, section);
    // A negative stored number wraps through the cast: "-1" gives UINT_MAX.
    out = e ? static_cast<unsigned>(TextToInt(e->value())) : 0u;
    return out;
}

bool ConfigFile::GetEntry(const std::u16string& key, ConfigEntry& out, const std::u16string& section) const {
    const ConfigEntry* e = Find(key, section);
    if (!e) return false;
    // Rebuilt through the constructor, so the copy's fields are split anew from the value.
    out = ConfigEntry(e->value(), e->comment());
    return true;
}

bool ConfigFile::SetString(const std::u16string& key, const std::u16string& value,
                           const std::u16string& sectionIn) {
    const std::u16string section = WithoutLineBreaks(sectionIn);
    auto s = sections_.find(section);
    if (s == sections_.end()) {
        AddSection(section);
        s = sections_.find(section);
    }
    // A key created here has an empty comment, so Serialize writes no ";" after its value, unlike
    // keys read from a file.
    ConfigEntry& entry = (*s->second)[WithoutLineBreaks(key)];  // a new key: empty value and comment
    entry.SetValue(WithoutLineBreaks(value));
    return true;
}

bool ConfigFile::SetInt(const std::u16string& key, int value, const std::u16string& section) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return SetString(key, NarrowToWide(buf, kCodePageAnsi), section);
}

bool ConfigFile::SetUInt(const std::u16string& key, unsigned value, const std::u16string& section) {
    // Values above INT_MAX are stored as negative text: 4294967295 becomes "-1", which GetUInt
    // casts back to 4294967295.
    return SetInt(key, static_cast<int>(value), section);
}

bool ConfigFile::AddSection(const std::u16string& section) {
    // False when the section already exists; the existing one is kept as it was.
    return sections_.emplace(WithoutLineBreaks(section), std::make_unique<Section>()).second;
}

}  // namespace velloc
