#pragma once

#include <string>

namespace velloc {

// Makes sure a folder exists, creating missing parents first. True when the path exists (a file or a
// folder) or was created; a path without separators gives true. A path ending in a separator makes its
// folder exist but gives false. Both "/" and "\" separate.
bool EnsureFolder(const std::u16string& path);

// Splits at the last "\" or, when there is none, the last "/". Without either, folder and name become
// empty and the result is false.
bool SplitPath(const std::u16string& path, std::u16string& folder, std::u16string& name);

// The folder of the running program with a trailing "/".
std::u16string ProgramFolder();

// The user's documents folder with a trailing "/", or the empty string when there is none
// (XDG_DOCUMENTS_DIR of the user's user-dirs.dirs, else $HOME/Documents).
std::u16string DocumentsFolder();

// The user's configuration folder for this program ($XDG_CONFIG_HOME/velloc or ~/.config/velloc), with a
// trailing "/".
std::u16string UserConfigFolder();

}  // namespace velloc
