// The grey working copy of a photograph, made band by band.
#include "gray_copy.h"

#include "image_ops_util.h"
#include "row_bands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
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

    // Threads take contiguous runs of rows (row_bands.h); each keeps its own histogram, added up at the end,
    // so the copy and the histogram do not depend on the split.
    const uint32_t bandRows = std::clamp<uint32_t>(kBandBytes / std::max<uint32_t>(photo.Stride(), 1), 1, h);
    std::mutex merge;
    const bool ok = ForEachRowBand(static_cast<int>(h), 256, [&](int first, int last) {
        GrayHistogram histogram{};
        RasterImage band;
        for (uint32_t y0 = static_cast<uint32_t>(first); y0 < static_cast<uint32_t>(last); y0 += bandRows) {
            const uint32_t rows = std::min(bandRows, static_cast<uint32_t>(last) - y0);
            uint8_t* out = copy.pixels.get() + static_cast<size_t>(y0) * w;
            if (photo.Bpp() == 24) {
                // Straight from the photograph's rows with the conversion ToGray uses for 24 bits.
                for (uint32_t y = 0; y < rows; ++y)
                    ops::GrayRow(photo.Row(y0 + y), out + static_cast<size_t>(y) * w, w);
            } else {
                if (!band.Create(w, rows, photo.Bpp(), photo.Format())) return false;
                if (photo.NumColors())
                    std::memcpy(band.Palette(), photo.Palette(), photo.NumColors() * sizeof(PaletteEntry));
                std::memcpy(band.Bits(), photo.Row(y0), static_cast<size_t>(photo.Stride()) * rows);
                if (!band.ToGray()) return false;
                for (uint32_t y = 0; y < rows; ++y)
                    std::memcpy(out + static_cast<size_t>(y) * w, band.Row(y), w);
            }
            AddToHistogram(histogram, out, w, rows, w);  // counted while the band is in the cache
        }
        std::lock_guard lock(merge);
        for (size_t k = 0; k < histogram.size(); ++k)
            copy.histogram[k] += histogram[k];
        return true;
    });
    if (!ok) return false;
    return true;
}

}  // namespace velloc
