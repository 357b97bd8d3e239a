/*
 * Renders thumbnails for the strip. DrawThumbnail box-filters an image into a framed white cell.
 * RefreshJobs splits a refresh into a forward and a backward run of indexes. RunThumbJob walks one
 * run on a worker thread, loads each entry through the given loader and hands each bitmap to done;
 * while a job runs, it shares only the stop flag with the UI thread.
 */
#include "thumb_render.h"

#include <algorithm>

#include "image_format.h"
#include "pixel_rows.h"

namespace velloc {
namespace {

// The image's colours as top-down RGB rows.
std::vector<uint8_t> TopDownRgb(const RasterImage& image) {
    const uint32_t w = image.Width(), h = image.Height();
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y)
        TopDownRgbRow(image, y, out.data() + static_cast<size_t>(y) * w * 3);
    return out;
}

}  // namespace

ThumbBitmap DrawThumbnail(const RasterImage& image, ThumbCell cell) {
    ThumbBitmap t;
    t.width = std::max(cell.width, 0);
    t.height = std::max(cell.height, 0);
    t.rgb.assign(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 3, 255);
    // A cell without area returns at once; for an invalid or empty image the white fill stays and
    // still gets the frame.
    if (t.width == 0 || t.height == 0) return t;
    if (image.IsValid() && image.Width() > 0 && image.Height() > 0) {
        const double sw = image.Width(), sh = image.Height();
        const double r = sh / sw, cellRatio = static_cast<double>(t.height) / t.width;
        int dw, dh;
        // A source relatively taller than the cell fills the height, otherwise the width: a 200 ×
        // 100 image in a 60 × 60 cell has r 0.5, so it becomes 60 × 30 with oy 15.
        if (r > cellRatio)
            dw = static_cast<int>(t.height / r), dh = t.height;
        else
            dw = t.width, dh = static_cast<int>(r * t.width);
        // Keeps both extents at least 1 for very thin images, so the row and column divisions
        // below never divide by zero.
        dw = std::max(dw, 1), dh = std::max(dh, 1);
        const int ox = (t.width - dw) / 2, oy = (t.height - dh) / 2;
        const std::vector<uint8_t> src = TopDownRgb(image);
        const size_t sws = image.Width();
        for (int y = 0; y < dh; ++y) {
            // Each destination pixel averages the source block [y0, y1) × [x0, x1), which is at
            // least one pixel each way, and n / 2 is added before dividing to round to nearest.
            const size_t y0 = static_cast<size_t>(y * sh / dh);
            const size_t y1 = std::max(y0 + 1, static_cast<size_t>((y + 1) * sh / dh));
            for (int x = 0; x < dw; ++x) {
                const size_t x0 = static_cast<size_t>(x * sw / dw);
                const size_t x1 = std::max(x0 + 1, static_cast<size_t>((x + 1) * sw / dw));
                uint32_t sum[3] = {0, 0, 0};
                for (size_t yy = y0; yy < y1; ++yy) {
                    const uint8_t* p = src.data() + (yy * sws + x0) * 3;
                    for (size_t xx = x0; xx < x1; ++xx, p += 3)
                        sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
                }
                const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
                uint8_t* d = t.rgb.data() +
                             ((static_cast<size_t>(y + oy) * t.width) + static_cast<size_t>(x + ox)) * 3;
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
            }
        }
    }
    // Drawn last, the frame also overwrites any image pixels in the cell's outer ring.
    auto frame = [&](int x, int y) {
        uint8_t* d = t.rgb.data() + (static_cast<size_t>(y) * t.width + static_cast<size_t>(x)) * 3;
        d[0] = kThumbFrame.r, d[1] = kThumbFrame.g, d[2] = kThumbFrame.b;
    };
    for (int x = 0; x < t.width; ++x)
        frame(x, 0), frame(x, t.height - 1);
    for (int y = 0; y < t.height; ++y)
        frame(0, y), frame(t.width - 1, y);
    return t;
}

std::vector<ThumbJob> RefreshJobs(long firstVisible, long count) {
    // With firstVisible 0 the backward job runs from -1 to -1 and renders nothing.
    return {ThumbJob{firstVisible, count, -1}, ThumbJob{firstVisible - 1, -1, -1}};
}

long RunThumbJob(const ThumbJob& job, const std::vector<ThumbSource>& entries, ThumbCell cell,
                 const ThumbLoader& load, const std::atomic<bool>& stop,
                 const std::function<void(long slot, ThumbBitmap&& bitmap)>& done) {
    long rendered = 0;
    const long count = static_cast<long>(entries.size());
    // A job whose first equals its end renders nothing.
    const long step = job.first < job.end ? 1 : -1;
    for (long i = job.first; i != job.end; i += step) {
        if (stop.load()) break;
        // An index outside the entries ends the whole job, not just that entry.
        if (i < 0 || i >= count) break;
        const ThumbSource& e = entries[static_cast<size_t>(i)];
        if (e.hidden) continue;
        const uint32_t format = FormatByDocumentRule(e.path);
        if (format == kFormatUnknown) continue;
        RasterImage image;
        if (!load(e.path, format, cell.width, cell.height, image) || !image.IsValid()) continue;
        // With slot -1 the entry's own index is the destination.
        done(job.slot >= 0 ? job.slot : i, DrawThumbnail(image, cell));
        ++rendered;
    }
    return rendered;
}

}  // namespace velloc
