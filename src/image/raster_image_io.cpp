// Loading and saving images through the codecs.
#include "raster_image.h"

namespace velloc {

RasterImage::RasterImage(const std::string& path, uint32_t format) : format_(format) { Load(path, format); }

}  // namespace velloc
