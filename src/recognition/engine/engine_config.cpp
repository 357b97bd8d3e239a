/*
 * Reads the engine configuration: Load takes the whole file and hands its text to Parse, which
 * fills one LanguageSetup per bracketed language code and then checks that each names trained
 * data. Find looks a setup up by code, and TraditionalSetup derives the setup for Traditional
 * pages from one. Parse clears the earlier languages first, so after a failure the map holds only
 * what was parsed before the bad line.
 */
#include "engine_config.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velloc::kv {
namespace {

// Strips blanks, tabs, carriage returns and line feeds at both ends; a line of these alone becomes
// empty.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Any other code page value gives false and leaves out unchanged.
bool ParseEncoding(const std::string& value, TextEncoding& out) {
    if (value == "ascii")
        out = TextEncoding::Ascii;
    else if (value == "936")
        out = TextEncoding::Gbk;
    else if (value == "932")
        out = TextEncoding::ShiftJis;
    else if (value == "1252")
        out = TextEncoding::Cp1252;
    else
        return false;
    return true;
}

}  // namespace

bool EngineConfig::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the engine configuration file " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), error)) {
        // Parse's message already starts with "line N: ", so this gives "path: line N: ...".
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool EngineConfig::Parse(const std::string& text, std::string& error) {
    languages_.clear();
    std::istringstream lines(text);
    std::string line;
    LanguageSetup* current = nullptr;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = Trim(line);
        // A comment is a whole line only: "name = a # b" keeps "a # b" as the value.
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.front() == '[') {
            char* end = nullptr;
            const long code = std::strtol(line.c_str() + 1, &end, 10);
            // strtol must stop right at the closing bracket: "[936]" passes, "[936 ]" and "[0]"
            // fail, and "[ 936]" passes because strtol skips leading blanks.
            if (line.back() != ']' || end != line.c_str() + line.size() - 1 || code <= 0 || code > INT_MAX) {
                error = where + "a section is a language code in brackets";
                return false;
            }
            // A repeated section reuses its entry, so later keys override earlier values and set.*
            // lines are appended.
            current = &languages_[static_cast<int>(code)];
            current->code = static_cast<int>(code);
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos || !current) {
            error = where + (current ? "expected key = value" : "a key before the first section");
            return false;
        }
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key == "name") {
            current->name = value;
        } else if (key == "tesseract") {
            current->tesseract = value;
        } else if (key == "codepage") {
            if (!ParseEncoding(value, current->encoding)) {
                error = where + "unknown code page \"" + value + "\"";
                return false;
            }
        } else if (key == "layout" || key == "traditional_layout") {
            if (value != "auto" && value != "column") {
                error = where + key + " is auto or column";
                return false;
            }
            (key == "layout" ? current->singleColumn : current->traditionalSingleColumn) = value == "column";
        } else if (key == "traditional") {
            current->traditional = value;
        } else if (key == "enlarge_below" || key == "traditional_enlarge_below") {
            char* end = nullptr;
            const long pixels = std::strtol(value.c_str(), &end, 10);
            // The whole value must be a number from 0 to 1000: "12px" and "" are rejected.
            if (end == value.c_str() || *end != '\0' || pixels < 0 || pixels > 1000) {
                error = where + key + " wants a number of pixels";
                return false;
            }
            (key == "enlarge_below" ? current->enlargeBelow : current->traditionalEnlargeBelow) =
                static_cast<int>(pixels);
        } else if (key.rfind("set.", 0) == 0 && key.size() > 4) {
            current->variables.emplace_back(key.substr(4), value);
        } else {
            error = where + "unknown key \"" + key + "\"";
            return false;
        }
    }
    // Checked only after all lines are read, so this error carries no line number.
    for (const auto& [code, setup] : languages_) {
        if (setup.tesseract.empty()) {
            error = "language " + std::to_string(code) + " names no trained data";
            return false;
        }
    }
    return true;
}

// The Traditional fields are cleared in the copy, so applying this twice gives an empty tesseract.
LanguageSetup TraditionalSetup(const LanguageSetup& setup) {
    LanguageSetup other = setup;
    other.tesseract = setup.traditional;
    other.enlargeBelow = setup.traditionalEnlargeBelow;
    other.singleColumn = setup.traditionalSingleColumn;
    other.traditional.clear();
    other.traditionalEnlargeBelow = 0;
    other.traditionalSingleColumn = false;
    return other;
}

// The pointer stays valid only until the next Load or Parse clears the map.
const LanguageSetup* EngineConfig::Find(int code) const {
    const auto it = languages_.find(code);
    return it == languages_.end() ? nullptr : &it->second;
}

}  // namespace velloc::kv
