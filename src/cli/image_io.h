#pragma once

#include <cstdint>
#include <string>

#include "raster_image.h"

namespace velloc::cli {

// For a command that reads the image IN and writes OUT: checks that OUT's extension names a format this
// program writes, then loads IN. Returns 0 with `image` loaded and `outFormat` set; otherwise prints the
// failure (with the codec's reason) and returns the exit code.
int LoadForOutput(const std::string& in, const std::string& out, RasterImage& image, uint32_t& outFormat);

}  // namespace velloc::cli
