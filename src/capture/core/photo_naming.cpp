/*
 * Builds the path for the next photograph from the capture settings and settles name clashes.
 * NextPhotoPath reads the settings and makes the folder. It then picks a numbered or dated suffix;
 * for numbered names the counter is advanced and saved first. It checks the finished name against
 * the disk and the pending hook. A clash goes either to FreeName, which appends counters using a
 * caller's taken() test, or to the askReplace hook. WhatTakes tells a free path from a regular
 * file or from anything else.
 */
#include "photo_naming.h"

#include <sys/stat.h>

#include <climits>

#include "capture_settings.h"
#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "program_files.h"

namespace velloc {
namespace {

enum class Taken { kFree, kFile, kOther };

// Any stat failure counts as free, not only a missing path; anything that is not a regular file,
// such as a folder, is kOther, which NextPhotoPath never offers to replace.
Taken WhatTakes(const std::u16string& path) {
    struct stat st {};
    if (stat(ToUtf8(path).c_str(), &st) != 0) return Taken::kFree;
    return S_ISREG(st.st_mode) ? Taken::kFile : Taken::kOther;
}

std::tm LocalNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::u16string DecimalText(int value) {
    return FromUtf8(std::to_string(value));
}

}  // namespace

std::u16string DateSuffix(const std::tm& time) {
    char text[64];
    const size_t n = std::strftime(text, sizeof text, "%Y_%m_%d_%H_%M_%S", &time);
    return FromUtf8(std::string(text, n));
}

std::u16string FreeName(const std::u16string& path, const std::function<bool(const std::u16string&)>& taken) {
    const size_t slash = path.find_last_of(u"/\\");
    const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    size_t dot = path.rfind(u'.');
    // A dot before the last slash belongs to a folder, not the file, so the counter goes at the
    // end: "a.b/c" gives "a.b/c_2".
    if (dot == std::u16string::npos || dot < nameStart) dot = path.size();
    const std::u16string stem = path.substr(0, dot);
    const std::u16string extension = path.substr(dot);
    for (int n = 2;; ++n) {
        std::u16string candidate = stem + u"_" + DecimalText(n) + extension;
        // Stopping at INT_MAX even when that name is taken ends the loop before n can overflow.
        if (!taken(candidate) || n == INT_MAX) return candidate;
    }
}

PhotoName NextPhotoPath(ConfigFile& config, const NamingHooks& hooks) {
    const CaptureSettings s = CaptureSettings::Read(config);
    const std::u16string folder = ResolvePhotoFolder(s.savePath, hooks.documentsFolder);
    // A folder that cannot be made is not reported here: writing the photograph fails later.
    EnsureFolder(folder.find_first_of(u"/\\") == std::u16string::npos ? u"./" + folder : folder);

    PhotoName result;
    std::u16string suffix;
    if (s.nomenclature != 0) {
        suffix = DecimalText(s.initialValue);
        const long long next = static_cast<long long>(s.initialValue) + s.increment;
        // The sum is made in 64 bits and clamped, so initialValue 2147483647 with increment 1 is
        // stored as 2147483647 again.
        const int stored = next > INT_MAX ? INT_MAX : next < INT_MIN ? INT_MIN : static_cast<int>(next);
        config.SetInt(capture_key::kInitialValue, stored, cfg::kTakePhotosSet);
        if (hooks.saveConfig) result.configSaved = hooks.saveConfig();
    } else {
        suffix = DateSuffix(hooks.now ? hooks.now() : LocalNow());
    }
    // A folder already ending in "/" gets no second slash.
    const std::u16string separator = !folder.empty() && folder.back() == u'/' ? u"" : u"/";
    result.path = folder + separator + s.fileName + u"_" + suffix + u"." + s.pictureFormat;

    auto pending = [&](const std::u16string& p) { return hooks.pending && hooks.pending(p); };
    auto taken = [&](const std::u16string& p) { return pending(p) || WhatTakes(p) != Taken::kFree; };
    const Taken onDisk = WhatTakes(result.path);
    if (onDisk == Taken::kFree && !pending(result.path)) return result;

    const bool canAsk = hooks.rule == CollisionRule::kAsk && hooks.askReplace && onDisk != Taken::kOther;
    if (!canAsk) {
        result.path = FreeName(result.path, taken);
        result.freeName = true;
        return result;
    }
    std::u16string folderPart, name;
    SplitPath(result.path, folderPart, name);
    if (!hooks.askReplace(name)) {
        result.cancelled = true;
        return result;
    }
    if (hooks.confirmReplace) hooks.confirmReplace();
    result.replaces = true;
    return result;
}

}  // namespace velloc
