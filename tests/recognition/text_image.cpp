/*
 * Draws text lines into an 8-bit grey raster with the image library's bitmap font at 1/scale size,
 * scales that picture up by scale and copies it row by row into a RasterImage with a grey palette.
 * The path helpers add the engine's data and configuration locations to the build's program
 * folder.
 */
#include "text_image.h"

#include <leptonica/allheaders.h>

namespace velloc::test {

RasterImage RenderText(const std::vector<TextLine>& lines, int width, int height, int scale) {
    const int w = width / scale, h = height / scale;
    Pix* pix = pixCreate(w, h, 8);
    pixSetAllArbitrary(pix, 255);
    L_BMF* font = bmfCreate(nullptr, 10);
    for (const TextLine& line : lines) {
        l_int32 drawn = 0, overflow = 0;
        // The font draws from its baseline.
        pixSetTextline(pix, font, line.text.c_str(), 0, line.x / scale, line.y / scale + 14, &drawn,
                       &overflow);
    }
    bmfDestroy(&font);
    Pix* big = pixScale(pix, static_cast<float>(scale), static_cast<float>(scale));
    pixDestroy(&pix);
    RasterImage image(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8, kFormatBmp);
    image.SetGrayPalette();
    for (int y = 0; y < height; ++y) {
        // Line y of the scaled picture goes into image row height - 1 - y, so the top of the text
        // lands in the last stored row.
        uint8_t* row = image.Row(static_cast<uint32_t>(height - 1 - y));
        const l_uint32* line = pixGetData(big) + y * pixGetWpl(big);
        for (int x = 0; x < width; ++x)
            row[x] = x < pixGetWidth(big) && y < pixGetHeight(big) ? GET_DATA_BYTE(line, x) : 255;
    }
    pixDestroy(&big);
    return image;
}

std::string ProgramDir() {
    return VELLOC_PROGRAM_DIR;
}

std::string EngineDataDir() {
    return ProgramDir() + "ocr/data";
}

std::string EngineConfigFile() {
    return ProgramDir() + "ocr/config/Quillo_pc.cfg";
}

}  // namespace velloc::test
