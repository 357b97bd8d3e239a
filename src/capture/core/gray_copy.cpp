// The grey working copy of a photograph, made band by band.
#include "gray_copy.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velloc {
namespace {

constexpr uint32_t kBandBytes = 256 * 1024;  // a band of the photograph stays in the cache

}  // namespace

bool MakeGrayCopy(const RasterImage& photo, GrayCopy& copy) {
    if (!photo.IsValid()) return false;
    const uint32_t w = photo.Width(), h = photo.Height();
    copy.histogram.fill(0);
    if (photo.Bpp() == 8 && photo.IsGrayScale()) {
        copy.pixels.reset();
        copy.view = {photo.Bits(), w, h, photo.Stride()};
        AddToHistogram(copy.histogram, copy.view.rows, w, h, copy.view.stride);
        return true;
    }

    copy.pixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(w) * h]);
    if (!copy.pixels) return false;
    copy.view = {copy.pixels.get(), w, h, w};

    const uint32_t bandRows = std::clamp<uint32_t>(kBandBytes / std::max<uint32_t>(photo.Stride(), 1), 1, h);
    RasterImage band;
    for (uint32_t y0 = 0; y0 < h; y0 += bandRows) {
        const uint32_t rows = std::min(bandRows, h - y0);
        if (!band.Create(w, rows, photo.Bpp(), photo.Format())) return false;
        if (photo.NumColors())
            std::memcpy(band.Palette(), photo.Palette(), photo.NumColors() * sizeof(PaletteEntry));
        std::memcpy(band.Bits(), photo.Row(y0), static_cast<size_t>(photo.Stride()) * rows);
        if (!band.ToGray()) return false;
        AddToHistogram(copy.histogram, band.Bits(), w, rows, band.Stride());
        for (uint32_t y = 0; y < rows; ++y)
            std::memcpy(copy.pixels.get() + static_cast<size_t>(y0 + y) * w, band.Row(y), w);
    }
    return true;
}

}  // namespace velloc
