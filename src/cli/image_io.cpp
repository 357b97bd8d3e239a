/*
 * Loads a command's input image only after checking that the output name's extension maps to a
 * known format, so a bad OUT name fails without reading IN; returns 0 or Fail's exit code.
 */
#include "image_io.h"

#include "cli_command.h"
#include "image_format.h"

namespace velloc::cli {

int LoadForOutput(const std::string& in, const std::string& out, RasterImage& image, uint32_t& outFormat) {
    outFormat = FormatByThreeLetterRule(out);
    if (outFormat == kFormatUnknown)
        return Fail(out + ": no image format for this extension (bmp, jpg, png, tif)");
    if (!image.Load(in, FormatByThreeLetterRule(in)))
        return Fail(in + ": " + (*image.LastError() ? image.LastError() : "cannot open the file"));
    return 0;
}

}  // namespace velloc::cli
