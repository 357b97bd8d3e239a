/*
 * Reads the [avcap] section of the per-user INI profile into a CameraProfile line by line, and
 * names the file's default location.
 */
#include "camera_profile.h"

#include <fstream>

#include "code_page.h"
#include "config_entry.h"
#include "file_utils.h"

namespace velloc {
namespace {

// Strips spaces, tabs and carriage returns from both ends; a line of only those gives the empty
// string.
std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

CameraProfile CameraProfile::ReadIni(const std::string& path) {
    CameraProfile profile;
    std::ifstream in(path);
    std::string line;
    bool inSection = false;
    // A missing file yields no lines, and a key given twice keeps its last value.
    while (std::getline(in, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            // Any other section header ends [avcap], so keys of later sections are skipped; the
            // header must match exactly.
            inSection = line == "[avcap]";
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos) continue;
        const std::string key = Trimmed(line.substr(0, eq));
        std::string value = Trimmed(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key == "UseFrameRate")
            profile.rate.useFrameRate = TextToInt(FromUtf8(value));
        else if (key == "FrameRate")
            profile.rate.framePeriod = TextToInt(FromUtf8(value));
        else if (key == "Mode")
            profile.mode = value;
    }
    return profile;
}

std::string CameraProfile::DefaultPath() {
    return ToUtf8(UserConfigFolder()) + "profile.ini";
}

}  // namespace velloc
