#pragma once

#include <optional>
#include <string>
#include <vector>

#include "straighten.h"

namespace velloc {

class ConfigFile;

// Keys of section TAKE_PHOTOS_SET and NORMAL that the capture reads.
namespace capture_key {
inline constexpr char16_t kFileName[] = u"fileName";
inline constexpr char16_t kNomenclature[] = u"nomenclature";
inline constexpr char16_t kInitialValue[] = u"initialValue";
inline constexpr char16_t kIncrement[] = u"increment";
inline constexpr char16_t kPictureFormat[] = u"pictureFormat";
inline constexpr char16_t kSizePicture[] = u"sizePicture";
inline constexpr char16_t kImageDirection[] = u"imageDirection";
inline constexpr char16_t kSavePath[] = u"savePath";
inline constexpr char16_t kThumbnailNum[] = u"thumbnailNum";
inline constexpr char16_t kInterval[] = u"interval";
inline constexpr char16_t kScanTempImg[] = u"scanTempImg";
inline constexpr char16_t kEnPage[] = u"enPage";
inline constexpr char16_t kTempPath[] = u"tempPath";  // section NORMAL
}  // namespace capture_key

// The page-size name of the preset capture area (entry 11 of every page list) and of the whole frame.
inline constexpr char16_t kPresetPageName[] = u"Preinstall";
inline constexpr char16_t kAllPageName[] = u"All";
inline constexpr int kPresetPagePosition = 11;

// What imageDirection asks of every photograph; any other value leaves it as it is.
enum ImageDirection : int { kDirectionStraighten = 0, kDirectionTurnRight = 1, kDirectionTurnLeft = 2 };

// The capture settings of section TAKE_PHOTOS_SET (an absent key reads as the empty string or 0).
struct CaptureSettings {
    std::u16string fileName;       // prefix of every photograph's name, used unchanged (also when empty)
    int nomenclature = 0;          // 0: date and time names; anything else: running numbers
    int initialValue = 0;          // the number the next numbered photograph gets
    int increment = 0;             // added to initialValue after each numbered photograph (1...65535)
    std::u16string pictureFormat;  // extension of the photographs; also chooses the encoder
    std::u16string sizePicture;    // a canonical page-size name of enPage, or "Preinstall"
    int imageDirection = 0;        // see ImageDirection
    StraightenStep straightenStep = StraightenStep::Fine;  // key straightenStep (StraightenStepSetting)
    std::u16string savePath;     // folder of the photographs (see ResolvePhotoFolder)
    int thumbnailNum = 0;        // thumbnail size of the strip, 1 (largest) ... 6
    int interval = 0;            // auto-capture period in seconds, 3 ... 10
    std::u16string scanTempImg;  // file name of the temporary frame file

    static CaptureSettings Read(const ConfigFile& config);
};

// Ranges the settings dialog holds its values to.
struct SettingRange {
    int min, max;
    bool Holds(int v) const { return v >= min && v <= max; }
};
inline constexpr SettingRange kIncrementRange{1, 65535};
inline constexpr SettingRange kThumbnailNumRange{1, 6};
inline constexpr SettingRange kIntervalRange{3, 10};

// The settings dialog's values as OK stores them.
struct CaptureDialogValues {
    std::u16string fileName;
    int pagePosition = -1;  // selected position of the page-size list (-1: none)
    std::u16string pictureFormat;
    int directionPosition = -1;  // selected position of the direction list (-1: none)
    std::u16string savePath;     // the resolved folder as shown
    int thumbnailNum = 0;
    int increment = 0;
    int interval = 0;
    bool numbered = false;
};

// A value that OK refuses: its key and the range it must lie in.
struct RangeRefusal {
    const char16_t* key;
    SettingRange range;
};
// The first value outside its range (increment, then thumbnailNum, then interval); nullopt when all fit.
// OK is refused until they do.
std::optional<RangeRefusal> FirstRangeRefused(const CaptureDialogValues& values);

// Stores the dialog's values in this order: fileName; sizePicture = the enPage entry at the page position
// (empty without a selection); pictureFormat; imageDirection = the direction position; savePath;
// thumbnailNum; increment; interval; nomenclature (1 numbered, else 0). Nothing is written to disk.
void StoreDialogValues(ConfigFile& config, const CaptureDialogValues& values);

// ---- page sizes ----

// The canonical page-size names (list enPage).
std::vector<std::u16string> PageNames(const ConfigFile& config);
// The position of a name in enPage, compared without regard to case; -1 when absent or the list is empty.
int PagePosition(const ConfigFile& config, const std::u16string& name);
// The enPage entry at a position; the empty string when it is negative or beyond the list.
std::u16string PageNameAt(const ConfigFile& config, int position);
// sizePicture, except that "Preinstall" while no preset capture area is set counts as "All".
std::u16string EffectivePageName(const ConfigFile& config, bool presetArea);

// A page size in millimetres.
struct PageSizeMm {
    int height = 0;
    int width = 0;
    friend bool operator==(const PageSizeMm&, const PageSizeMm&) = default;
};
// The PAGE_SIZE entry of a name: its first field as height, its second as width; 0 for a missing entry or
// field.
PageSizeMm PageSizeOf(const ConfigFile& config, const std::u16string& name);

// ---- folders ----

// The photographs' folder of a savePath: a value without any "/" or "\" is relative to the documents
// folder (documentsFolder + value; unchanged when there is no documents folder); any other value is used
// as it is. Trailing separators are dropped (a root stays "/").
std::u16string ResolvePhotoFolder(const std::u16string& savePath, const std::u16string& documentsFolder);

// The folder the temporary frame file lives in. It is rewritten at every photograph, so a RAM-backed
// runtime folder is used when there is one (RuntimeFolder(), runtimeFolder here); otherwise the
// program folder + tempPath of NORMAL. With a trailing "/".
std::u16string TemporaryFrameFolder(const ConfigFile& config, const std::u16string& programFolder,
                                    const std::u16string& runtimeFolder);
// The temporary frame file: its folder (above) + scanTempImg. The folder is created with its parents.
std::u16string TemporaryFramePath(const ConfigFile& config, const std::u16string& programFolder,
                                  const std::u16string& runtimeFolder);
// $XDG_RUNTIME_DIR + "/velloc" when XDG_RUNTIME_DIR names an existing folder; else /dev/shm/velloc-<uid>
// when it can be made private to the user; else the empty string.
std::u16string RuntimeFolder();

}  // namespace velloc
