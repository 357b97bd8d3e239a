#pragma once

#include <cstdint>
#include <string_view>

namespace velloc {

// Format codes of image files. Codes 2, 5 and above 6 have no codec.
enum ImageFormat : uint32_t {
    kFormatUnknown = 0,  // unknown, or: detect from the content
    kFormatBmp = 1,
    kFormatJpeg = 3,
    kFormatPng = 4,
    kFormatTiff = 6,
};

bool IsSupportedFormat(uint32_t format);

// The three-letter rule (photographs, document open and save, PDF export): the extension's first three
// characters, case-insensitive: "bmp" 1; "jpg", "jpe", "jfi" 3; "png" 4; "tif" 6; else 0.
uint32_t FormatByThreeLetterRule(std::u16string_view fileName);
uint32_t FormatByThreeLetterRule(std::string_view fileName);

// The document rule (showing a file from the strip, previous/next, recognition, the folder scan): the
// name's last three characters "bmp" 1, "jpg" 3, "png" 4, "tif" 6; else its last four "jpeg" 3, "tiff" 6;
// else 0. Case-insensitive.
uint32_t FormatByDocumentRule(std::u16string_view fileName);
uint32_t FormatByDocumentRule(std::string_view fileName);

}  // namespace velloc
