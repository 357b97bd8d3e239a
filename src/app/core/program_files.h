#pragma once

#include <string>

namespace velloc {

class ConfigFile;

// Section and key names of the configuration that several subsystems share.
namespace cfg {
inline constexpr char16_t kNormal[] = u"NORMAL";
inline constexpr char16_t kTakePhotosSet[] = u"TAKE_PHOTOS_SET";
inline constexpr char16_t kPageSize[] = u"PAGE_SIZE";
inline constexpr char16_t kSkinPath[] = u"SKIN_PATH";
inline constexpr char16_t kOcrIdentify[] = u"OCR_INDENTIFY";
}  // namespace cfg

// The configuration file of a program folder: "config/config.cfg" inside it when that folder can be
// written and is not an installed one (marked by "config/read-only"), otherwise the same file name in the
// user's configuration folder, first copied there from the program folder when it is not there yet.
std::u16string ResolveConfigPath(const std::u16string& programFolder);

// Full path of a skin image: program folder + SkinPath + "/" + the value of key `name`, both of SKIN_PATH.
std::u16string SkinFile(const ConfigFile& config, const std::u16string& programFolder,
                        const std::u16string& name);

}  // namespace velloc
