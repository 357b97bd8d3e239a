/*
 * Reads and stores the capture settings of section TAKE_PHOTOS_SET through ConfigFile, and checks
 * the settings dialog's values against their ranges. It also maps page-size names to positions in
 * the enPage list and back, and works out the folders of the photographs and of the temporary
 * frame file. Read and StoreDialogValues carry values in the two directions, and the page helpers
 * read enPage again on every call. RuntimeFolder supplies the runtimeFolder argument that
 * TemporaryFrameFolder and TemporaryFramePath prefer.
 */
#include "capture_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "program_files.h"
#include "straighten_setting.h"

namespace velloc {
namespace {

const std::u16string kSection = cfg::kTakePhotosSet;

int ReadInt(const ConfigFile& config, const char16_t* key) {
    int value = 0;
    config.GetInt(key, value, kSection);
    return value;
}

// Lower-cases ASCII A to Z and the Latin-1 capitals U+00C0 to U+00DE, skipping the multiplication
// sign U+00D7; for example, U+00C9 becomes U+00E9. All other characters compare as they are.
char16_t Fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    return c;
}

bool SameIgnoringCase(const std::u16string& a, const std::u16string& b) {
    // Lengths are counted in UTF-16 units and must match before any folding.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

}  // namespace

CaptureSettings CaptureSettings::Read(const ConfigFile& config) {
    using namespace capture_key;
    CaptureSettings s;
    s.fileName = config.GetString(kFileName, kSection);
    s.nomenclature = ReadInt(config, kNomenclature);
    s.initialValue = ReadInt(config, kInitialValue);
    s.increment = ReadInt(config, kIncrement);
    s.pictureFormat = config.GetString(kPictureFormat, kSection);
    s.sizePicture = config.GetString(kSizePicture, kSection);
    s.imageDirection = ReadInt(config, kImageDirection);
    s.straightenStep = StraightenStepSetting(config);
    s.savePath = config.GetString(kSavePath, kSection);
    s.thumbnailNum = ReadInt(config, kThumbnailNum);
    s.interval = ReadInt(config, kInterval);
    s.scanTempImg = config.GetString(kScanTempImg, kSection);
    return s;
}

std::optional<RangeRefusal> FirstRangeRefused(const CaptureDialogValues& values) {
    using namespace capture_key;
    // The checks run in this order, so only the first refused value is reported even when several
    // are out of range.
    if (!kIncrementRange.Holds(values.increment)) return RangeRefusal{kIncrement, kIncrementRange};
    if (!kThumbnailNumRange.Holds(values.thumbnailNum))
        return RangeRefusal{kThumbnailNum, kThumbnailNumRange};
    if (!kIntervalRange.Holds(values.interval)) return RangeRefusal{kInterval, kIntervalRange};
    return std::nullopt;
}

void StoreDialogValues(ConfigFile& config, const CaptureDialogValues& v) {
    using namespace capture_key;
    config.SetString(kFileName, v.fileName, kSection);
    // The canonical spelling from enPage is stored, not the text shown; no selection (-1) stores
    // the empty string.
    config.SetString(kSizePicture, PageNameAt(config, v.pagePosition), kSection);
    config.SetString(kPictureFormat, v.pictureFormat, kSection);
    config.SetInt(kImageDirection, v.directionPosition, kSection);
    config.SetString(kSavePath, v.savePath, kSection);
    config.SetInt(kThumbnailNum, v.thumbnailNum, kSection);
    config.SetInt(kIncrement, v.increment, kSection);
    config.SetInt(kInterval, v.interval, kSection);
    config.SetInt(kNomenclature, v.numbered ? 1 : 0, kSection);
}

std::vector<std::u16string> PageNames(const ConfigFile& config) {
    ConfigEntry entry;
    if (!config.GetEntry(capture_key::kEnPage, entry, kSection)) return {};
    return entry.fields();
}

int PagePosition(const ConfigFile& config, const std::u16string& name) {
    const std::vector<std::u16string> names = PageNames(config);
    for (size_t i = 0; i < names.size(); ++i)
        if (SameIgnoringCase(names[i], name)) return static_cast<int>(i);
    return -1;
}

std::u16string PageNameAt(const ConfigFile& config, int position) {
    const std::vector<std::u16string> names = PageNames(config);
    if (position < 0 || static_cast<size_t>(position) >= names.size()) return {};
    return names[static_cast<size_t>(position)];
}

std::u16string EffectivePageName(const ConfigFile& config, bool presetArea) {
    const std::u16string name = config.GetString(capture_key::kSizePicture, kSection);
    // This comparison is exact, unlike the case-folding one of PagePosition.
    if (!presetArea && name == kPresetPageName) return kAllPageName;
    return name;
}

PageSizeMm PageSizeOf(const ConfigFile& config, const std::u16string& name) {
    ConfigEntry entry;
    if (!config.GetEntry(name, entry, cfg::kPageSize)) return {};
    return {entry.FieldInt(0), entry.FieldInt(1)};
}

std::u16string ResolvePhotoFolder(const std::u16string& savePath, const std::u16string& documentsFolder) {
    std::u16string folder = savePath;
    // Any slash or backslash anywhere makes the value used as it is. The two folders are joined
    // with no separator added.
    const bool relative = folder.find_first_of(u"/\\") == std::u16string::npos;
    if (relative && !documentsFolder.empty()) folder = documentsFolder + folder;
    // Example: "/photos//" becomes "/photos"; the size check leaves a lone "/" in place.
    while (folder.size() > 1 && IsSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

std::u16string TemporaryFrameFolder(const ConfigFile& config, const std::u16string& programFolder,
                                    const std::u16string& runtimeFolder) {
    std::u16string folder = runtimeFolder;
    // The runtime folder wins whenever it is non-empty; tempPath is read from section NORMAL, not
    // TAKE_PHOTOS_SET.
    if (folder.empty()) folder = programFolder + config.GetString(capture_key::kTempPath, cfg::kNormal);
    if (folder.empty() || !IsSeparator(folder.back())) folder += u'/';
    return folder;
}

std::u16string TemporaryFramePath(const ConfigFile& config, const std::u16string& programFolder,
                                  const std::u16string& runtimeFolder) {
    const std::u16string folder = TemporaryFrameFolder(config, programFolder, runtimeFolder);
    // The trailing "/" is taken off before the folder is created.
    EnsureFolder(folder.substr(0, folder.size() - 1));
    return folder + config.GetString(capture_key::kScanTempImg, kSection);
}

std::u16string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // Only the base folder is checked here; the velloc subfolder under it is made later by
    // TemporaryFramePath.
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return FromUtf8(std::string(runtime) + "/velloc");
    // No runtime folder (a session without one): a folder of this user's own in /dev/shm, when that is
    // memory and the folder is a real folder that belongs to the user and nobody else can write.
    const std::string shm = "/dev/shm/velloc-" + std::to_string(getuid());
    // The result is not checked, since the folder may already exist; the lstat test below decides.
    // lstat is used rather than stat, so a symbolic link of that name is not taken for the folder.
    mkdir(shm.c_str(), 0700);
    if (lstat(shm.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 077) == 0)
        return FromUtf8(shm);
    return {};
}

}  // namespace velloc
