#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace velloc {

class ConfigFile;

// What happens when the next photograph's name is taken by an existing file (or by an earlier photograph
// that is not on disk yet).
enum class CollisionRule {
    kAsk,       // someone is there: ask whether to replace it (Yes replaces, No cancels the photograph)
    kFreeName,  // nobody can answer (auto-capture, camera-button bursts, the command line): the new
                // photograph takes the first free name with "_2", "_3" ... before the extension
};

// What the naming needs from around it. Every hook may be left empty: no save, the real local time, no
// question (a taken name then gets a free one), nothing pending.
struct NamingHooks {
    std::u16string documentsFolder;  // with a trailing "/"; relative savePath values live below it
    CollisionRule rule = CollisionRule::kAsk;
    // Saves the whole configuration; called at once after a numbered photograph advanced initialValue,
    // before the photograph exists. Returns false when the save failed.
    std::function<bool()> saveConfig;
    // The local time to name a date-named photograph by.
    std::function<std::tm()> now;
    // The question about a taken name (the file's name, one blank and message 61833; Yes / No). True: Yes.
    std::function<bool(const std::u16string& fileName)> askReplace;
    // After Yes: message 61832 (information).
    std::function<void()> confirmReplace;
    // True for a path already given to a photograph that is still being processed.
    std::function<bool(const std::u16string& path)> pending;
};

// The outcome of NextPhotoPath.
struct PhotoName {
    bool cancelled = false;   // the user answered No: nothing is grabbed or written
    std::u16string path;      // the full path to write (also set when cancelled: the name refused)
    bool replaces = false;    // the user agreed to replace the file there
    bool freeName = false;    // the name had "_2", "_3" ... added because it was taken
    bool configSaved = true;  // false when the save after a numbered photograph failed
};

// The name of the next photograph, from section TAKE_PHOTOS_SET:
// 1. the folder of savePath (see ResolvePhotoFolder) is created with its parents;
// 2. the suffix: numbered naming (nomenclature nonzero) takes initialValue as plain decimal text, then
//    initialValue += increment is stored and the configuration saved at once, so a photograph cancelled or
//    failing later still uses up its number; date naming takes the local time as "%Y_%m_%d_%H_%M_%S";
// 3. path = folder + "/" + fileName + "_" + suffix + "." + pictureFormat (the prefix unchanged, also
//    when empty);
// 4. a taken name (an existing file or a pending photograph's path) is asked about or replaced by a free
//    one as the rule says. A name taken by anything that is not a file (a folder) cannot be replaced and
//    always gets a free name.
// UI thread (or the one thread that owns the configuration).
PhotoName NextPhotoPath(ConfigFile& config, const NamingHooks& hooks);

// The date suffix of a time: "%Y_%m_%d_%H_%M_%S", e.g. 2013_05_07_14_03_09.
std::u16string DateSuffix(const std::tm& time);

// The first of path with "_2", "_3" ... inserted before the extension (the last "." of the file name,
// else at the end) for which taken() is false.
std::u16string FreeName(const std::u16string& path, const std::function<bool(const std::u16string&)>& taken);

}  // namespace velloc
