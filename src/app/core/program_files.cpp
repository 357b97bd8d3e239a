/*
 * Decides which configuration file the program uses: its own folder's file when that can be
 * written, otherwise a per-user copy. It also builds skin image paths from the SKIN_PATH entries
 * of a loaded ConfigFile.
 */
#include "program_files.h"

#include <unistd.h>

#include "atomic_file.h"
#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"

namespace velloc {

std::u16string ResolveConfigPath(const std::u16string& programFolder) {
    const std::u16string own = programFolder + u"config/config.cfg";
    const std::string ownDir = ToUtf8(programFolder + u"config");
    const std::string ownFile = ToUtf8(own);
    // A file that does not exist yet counts as writable, since saving will create it.
    const bool fileWritable = access(ownFile.c_str(), F_OK) != 0 || access(ownFile.c_str(), W_OK) == 0;
    // An installed program folder (marked by config/read-only) is never written, not even by root.
    const bool installed = access(ToUtf8(programFolder + u"config/read-only").c_str(), F_OK) == 0;
    if (!installed && access(ownDir.c_str(), W_OK) == 0 && fileWritable) return own;

    const std::u16string user = UserConfigFolder() + u"config.cfg";
    const std::string userNarrow = ToUtf8(user);
    if (access(userNarrow.c_str(), F_OK) != 0) {
        // The trailing "/" is cut off because EnsureFolder reports false for a path ending in a
        // separator.
        EnsureFolder(UserConfigFolder().substr(0, UserConfigFolder().size() - 1));
        std::string bytes;
        // When the program folder's file cannot be read, no copy is made and the user path is
        // still returned.
        if (ReadWholeFile(ownFile, bytes)) WriteFileAtomically(userNarrow, bytes);
    }
    return user;
}

std::u16string SkinFile(const ConfigFile& config, const std::u16string& programFolder,
                        const std::u16string& name) {
    // For example, SkinPath "skin" and a key value "bg.png" give programFolder + "skin/bg.png".
    return programFolder + config.GetString(u"SkinPath", cfg::kSkinPath) + u"/" +
           config.GetString(name, cfg::kSkinPath);
}

}  // namespace velloc
