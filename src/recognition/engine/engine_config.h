#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velloc::kv {

// How narrow result text is written for a language.
enum class TextEncoding { Ascii, Gbk, ShiftJis, Cp1252 };

// One language section of the engine's configuration file.
struct LanguageSetup {
    int code = 0;
    std::string name;
    std::string tesseract;  // e.g. "chi_sim+chi_tra"
    TextEncoding encoding = TextEncoding::Ascii;
    // Print whose strokes are smaller than this many pixels is enlarged twice before recognition (0: never).
    int enlargeBelow = 0;
    // Chinese: the trained data for Traditional print (e.g. "chi_tra" beside "chi_sim"), its enlarge_below
    // and its layout, used when the caller asks for Traditional (KV_SWITCH_CHINESE_SCRIPT). Empty: every
    // picture is read with `tesseract`.
    std::string traditional;
    int traditionalEnlargeBelow = 0;
    bool traditionalSingleColumn = false;  // layout of pages read as Traditional
    // Pages are taken as one column of text (layout = column) instead of having their columns found
    // (layout = auto): print with wide gaps, as Chinese full-width punctuation leaves, is then not split
    // into columns that are not there.
    bool singleColumn = false;
    std::vector<std::pair<std::string, std::string>> variables;  // set.NAME = VALUE, in file order
};

// The setup for a Chinese language's Traditional pages: its trained data and enlarge_below, the same code,
// encoding and variables.
LanguageSetup TraditionalSetup(const LanguageSetup& setup);

// The engine's configuration file: "[code]" sections with "key = value" lines (see Quillo_pc.cfg).
class EngineConfig {
  public:
    // Reads the file. False with a message when it cannot be read or a line is malformed.
    bool Load(const std::string& path, std::string& error);
    // Parses the file's text; the same rules as Load.
    bool Parse(const std::string& text, std::string& error);
    // The setup of a language code, or null when the file has none.
    const LanguageSetup* Find(int code) const;

  private:
    std::map<int, LanguageSetup> languages_;
};

}  // namespace velloc::kv
