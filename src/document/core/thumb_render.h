#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "raster_image.h"
#include "thumb_rules.h"

namespace velloc {

// A rendered thumbnail: width x height RGB pixels, rows top-down, 3 bytes per pixel, no padding.
struct ThumbBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline constexpr Rgb kThumbFrame{192, 192, 192};

// Draws image into a cell: white background, the image scaled to fit with its aspect ratio kept and
// centred on the free axis (box filter), a one-pixel silver frame around the whole cell.
ThumbBitmap DrawThumbnail(const RasterImage& image, ThumbCell cell);

// Loads a reduced picture of the file for a cell of maxWidth x maxHeight (at least that large where the
// file allows); false when it cannot be read. Called on worker threads: must be thread safe.
using ThumbLoader = std::function<bool(const std::string& path, uint32_t format, int maxWidth, int maxHeight,
                                       RasterImage& out)>;

// One rendering job: indexes from first towards end (exclusive), forward when first < end, else backward.
// slot -1 puts each thumbnail at its entry's index, otherwise always at slot.
struct ThumbJob {
    long first = 0;
    long end = 0;
    long slot = -1;
};

// The two jobs of a refresh: forward from the first visible index v to the end, backward from v - 1.
std::vector<ThumbJob> RefreshJobs(long firstVisible, long count);

// What a worker needs of one entry (a copy taken on the UI thread).
struct ThumbSource {
    std::string path;  // UTF-8
    bool hidden = false;
};

// Runs a job on the calling (worker) thread. Before each entry it checks stop and ends when it is set.
// Hidden entries, paths of an unknown format (document rule) and files that do not load are skipped;
// every rendered thumbnail goes to done(slot, bitmap), called on this thread. Returns how many were done.
long RunThumbJob(const ThumbJob& job, const std::vector<ThumbSource>& entries, ThumbCell cell,
                 const ThumbLoader& load, const std::atomic<bool>& stop,
                 const std::function<void(long slot, ThumbBitmap&& bitmap)>& done);

}  // namespace velloc
