#pragma once

// Cheap looks at image files: the header facts for the info command and the file dialogs, and small
// thumbnails for the thumbnail strip. Both may be called from any thread at once (each call opens its own
// stream and keeps no state between calls).

#include <cstdint>
#include <optional>
#include <string>

#include "image_codec.h"

namespace velloc {

class RasterImage;

// The format code (taken from the content, not the name), size, depth as loaded and resolution of an
// image file, reading its header only. Empty when the file cannot be opened or no codec reads its header;
// error (when given) then says why.
std::optional<ImageInfo> ReadImageInfo(const std::string& path, std::string* error = nullptr);

// The size a picture of width x height gets in a maxWidth x maxHeight box: aspect ratio kept, never
// enlarged, each side at least 1.
void FitInto(uint32_t width, uint32_t height, uint32_t maxWidth, uint32_t maxHeight, uint32_t& fitWidth,
             uint32_t& fitHeight);

// Loads a picture reduced to fit maxWidth x maxHeight (FitInto). A JPEG file is decoded at a reduced
// size through the DCT scaling and never at full size when it is larger than asked; other files are
// loaded and shrunk by averaging. The thumbnail is 24-bit, or 8-bit grey for greyscale pictures.
// False with out's last error set.
bool LoadThumbnail(const std::string& path, uint32_t maxWidth, uint32_t maxHeight, RasterImage& out);

}  // namespace velloc
