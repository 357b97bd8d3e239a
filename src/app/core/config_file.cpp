#include "config_file.h"

#include <cstdio>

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
    if (!CanEncode(path, kCodePageAnsi)) return false;
    narrow = WideToNarrow(path, kCodePageAnsi);
    return true;
}

}  // namespace

bool ConfigFile::Load(const std::u16string& path) {
    std::string narrow, bytes;
    if (!PathToNarrow(path, narrow) || !ReadWholeFile(narrow, bytes)) return false;
    std::u16string text;
    text.resize(bytes.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    // The first code unit is taken to be the byte-order mark and is skipped unexamined.
    Parse(text.size() > 0 ? std::u16string_view(text).substr(1) : std::u16string_view());
    return true;
}

void ConfigFile::Parse(std::u16string_view text) {
    Section* current = nullptr;
    Section discarded;  // keys under a repeated section header go here and are dropped
    size_t start = 0;
    while (start < text.size()) {
        const size_t cr = text.find(u'\r', start);
        if (cr == std::u16string_view::npos) break;  // text after the last carriage return is no line
        std::u16string_view line = text.substr(start, cr - start);
        start = cr + 2;  // the line feed is skipped unexamined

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
            if (name.empty()) continue;
            auto it = sections_.find(name);
            if (it == sections_.end()) {
                current = sections_.emplace(name, std::make_unique<Section>()).first->second.get();
            } else {
                discarded.clear();
                current = &discarded;
            }
            continue;
        }
        const size_t eq = body.find(u'=');
        if (!current || eq == std::u16string::npos) continue;
        std::u16string key = Trimmed(std::u16string_view(body).substr(0, eq), kNameTrim);
        std::u16string value = Trimmed(std::u16string_view(body).substr(eq + 1), kNameTrim);
        if (current->find(key) == current->end())
            current->emplace(std::move(key), ConfigEntry(std::move(value), std::move(comment)));
    }
}

std::u16string ConfigFile::Serialize() const {
    std::u16string text(1, u'\xFEFF');
    for (const auto& [name, section] : sections_) {
        text += u"[" + name + u"]\r\n";
        for (const auto& [key, entry] : *section)
            text += key + u" = " + entry.value() + entry.comment() + u"\r\n";
        text += u"\r\n";
    }
    return text;
}

bool ConfigFile::Save(const std::u16string& path) const {
    std::string narrow;
    if (!PathToNarrow(path, narrow)) return false;
    const std::u16string text = Serialize();
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return WriteFileAtomically(narrow, bytes);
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
    out = e ? static_cast<unsigned>(TextToInt(e->value())) : 0u;
    return out;
}

bool ConfigFile::GetEntry(const std::u16string& key, ConfigEntry& out, const std::u16string& section) const {
    const ConfigEntry* e = Find(key, section);
    if (!e) return false;
    out = ConfigEntry(e->value(), e->comment());
    return true;
}

bool ConfigFile::SetString(const std::u16string& key, const std::u16string& value,
                           const std::u16string& section) {
    auto s = sections_.find(section);
    if (s == sections_.end()) {
        AddSection(section);
        s = sections_.find(section);
    }
    ConfigEntry& entry = (*s->second)[key];  // a new key starts with an empty entry and empty comment
    entry.SetValue(value);
    return true;
}

bool ConfigFile::SetInt(const std::u16string& key, int value, const std::u16string& section) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return SetString(key, NarrowToWide(buf, kCodePageAnsi), section);
}

bool ConfigFile::SetUInt(const std::u16string& key, unsigned value, const std::u16string& section) {
    return SetInt(key, static_cast<int>(value), section);
}

bool ConfigFile::AddSection(const std::u16string& section) {
    return sections_.emplace(section, std::make_unique<Section>()).second;
}

}  // namespace velloc
