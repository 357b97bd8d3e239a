/*
 * Maps file names to format codes by two extension rules. Both rules first fold ASCII letters to
 * lower case, so UTF-16 and narrow names go through the same string code, and neither looks at the
 * file's content.
 */
#include "image_format.h"

#include <string>

namespace velloc {
namespace {

template <typename Char>
std::string LowerAscii(std::basic_string_view<Char> text) {
    std::string out;
    out.reserve(text.size());
    for (Char c : text) {
        const auto u = static_cast<uint32_t>(c);
        // Each code unit becomes one char. Anything outside ASCII turns into 0x7f, so it can never
        // match an extension letter.
        out += (u < 128) ? static_cast<char>(u >= 'A' && u <= 'Z' ? u + 32 : u) : '\x7f';
    }
    return out;
}

uint32_t ThreeLetter(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t sep = name.find_last_of("/\\");
    // A dot inside a directory name, as in "a.b/c", is not an extension, so the result is 0.
    if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return kFormatUnknown;
    // substr keeps at most three characters, so "jpeg" matches as "jpe", "tiff" as "tif", and
    // "x.pngs" as "png".
    const std::string ext = name.substr(dot + 1, 3);
    if (ext == "bmp") return kFormatBmp;
    if (ext == "jpg" || ext == "jpe" || ext == "jfi") return kFormatJpeg;
    if (ext == "png") return kFormatPng;
    if (ext == "tif") return kFormatTiff;
    return kFormatUnknown;
}

uint32_t DocumentRule(const std::string& name) {
    auto endsWith = [&](const char* tail) {
        const std::string t(tail);
        return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    // No dot is needed: a name such as "scanbmp" also gives 1. "jpeg" and "tiff" are tried only
    // after every three-letter tail has failed.
    if (endsWith("bmp")) return kFormatBmp;
    if (endsWith("jpg")) return kFormatJpeg;
    if (endsWith("png")) return kFormatPng;
    if (endsWith("tif")) return kFormatTiff;
    if (endsWith("jpeg")) return kFormatJpeg;
    if (endsWith("tiff")) return kFormatTiff;
    return kFormatUnknown;
}

}  // namespace

bool IsSupportedFormat(uint32_t format) {
    return format == kFormatBmp || format == kFormatJpeg || format == kFormatPng || format == kFormatTiff;
}

uint32_t FormatByThreeLetterRule(std::u16string_view fileName) {
    return ThreeLetter(LowerAscii(fileName));
}
uint32_t FormatByThreeLetterRule(std::string_view fileName) {
    return ThreeLetter(LowerAscii(fileName));
}
uint32_t FormatByDocumentRule(std::u16string_view fileName) {
    return DocumentRule(LowerAscii(fileName));
}
uint32_t FormatByDocumentRule(std::string_view fileName) {
    return DocumentRule(LowerAscii(fileName));
}

}  // namespace velloc
