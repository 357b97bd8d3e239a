#pragma once

#include <string>
#include <vector>

#include "raster_image.h"

namespace velloc::test {

// A line of text drawn with the image library's built-in bitmap font; x is its left end, its capitals
// span from about y - 12 to y + 14.
struct TextLine {
    std::string text;
    int x = 0;
    int y = 0;
};

// An 8-bit grey image (white paper, black print) of width x height with the lines drawn at a font size of 10
// (capitals about 22 pixels high), scaled up by `scale`.
RasterImage RenderText(const std::vector<TextLine>& lines, int width, int height, int scale = 1);

// The engine's configuration and data, as the build installs them into the program folder.
std::string ProgramDir();
std::string EngineDataDir();
std::string EngineConfigFile();

}  // namespace velloc::test
