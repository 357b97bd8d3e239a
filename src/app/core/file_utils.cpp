/*
 * Path helpers for a POSIX system. Folders are made with stat and mkdir, and paths are split at
 * separators. The program, documents and configuration folders come from /proc/self/exe, the HOME
 * and XDG_CONFIG_HOME variables and the user-dirs.dirs file. Paths travel as UTF-16 and become
 * UTF-8 only at the system calls. The folders handed out end in "/" through WithSlash.
 */
#include "file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "code_page.h"

namespace velloc {
namespace {

// An empty folder stays empty rather than becoming "/".
std::u16string WithSlash(std::u16string folder) {
    if (!folder.empty() && folder.back() != u'/') folder += u'/';
    return folder;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string();
}

}  // namespace

bool EnsureFolder(const std::u16string& path) {
    const size_t sep = path.find_last_of(u"/\\");
    struct stat st {};
    // A bare name has no parent to create, so it counts as present.
    if (sep == std::u16string::npos) return true;
    const std::string narrow = ToUtf8(path);
    if (stat(narrow.c_str(), &st) == 0) return true;
    const std::u16string parent = path.substr(0, sep);
    // Parents are made first, from the top down, because mkdir creates only the last component of
    // a path.
    if (!parent.empty() && !EnsureFolder(parent)) return false;
    return mkdir(narrow.c_str(), 0777) == 0;
}

bool SplitPath(const std::u16string& path, std::u16string& folder, std::u16string& name) {
    // A backslash anywhere wins over a later slash: "a\b/c" gives folder "a" and name "b/c".
    size_t sep = path.rfind(u'\\');
    if (sep == std::u16string::npos) sep = path.rfind(u'/');
    if (sep == std::u16string::npos) {
        folder.clear();
        name.clear();
        return false;
    }
    folder = path.substr(0, sep);
    name = path.substr(sep + 1);
    return true;
}

std::u16string ProgramFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // When the link cannot be read, the working folder stands in for the program's folder.
    if (n <= 0) return u"./";
    std::string exe(buf, static_cast<size_t>(n));
    return FromUtf8(exe.substr(0, exe.rfind('/') + 1));
}

std::u16string DocumentsFolder() {
    const std::string home = HomeFolder();
    const char* xdgConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string configHome = xdgConfig && *xdgConfig ? std::string(xdgConfig) : home + "/.config";
    std::ifstream dirs(configHome + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // A missing or unreadable user-dirs.dirs makes getline fail at once, so the loop is
        // skipped and the fallback below applies.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home /home/u, "$HOME/Scans" becomes /home/u/Scans; the 5 is the length of "$HOME".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // A documents folder equal to the home folder means the user has none of its own.
        if (!value.empty() && value != home && value != home + "/") return WithSlash(FromUtf8(value));
    }
    if (home.empty()) return {};
    return WithSlash(FromUtf8(home + "/Documents"));
}

std::u16string UserConfigFolder() {
    const char* xdgConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string base = xdgConfig && *xdgConfig ? std::string(xdgConfig) : HomeFolder() + "/.config";
    return WithSlash(FromUtf8(base + "/velloc"));
}

}  // namespace velloc
