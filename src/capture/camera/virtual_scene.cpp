/*
 * Produces the virtual document camera's frames. Prepare decodes the pages once into padded BGR
 * bases cropped to the frame and fills a noise table. Compose then cuts a shaken window from the
 * current page's base, maps it through a brightness, contrast and exposure table and adds noise.
 * The controls are atomics that List, Get and Set share with Compose. Prepare must succeed before
 * Compose, which relies on the sizes it set.
 */
#include "virtual_scene.h"

#include <dirent.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image_format.h"
#include "raster_image.h"

namespace velloc {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Xorshift step advancing the state in place; a zero state would stay zero.
uint32_t NextRandom(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// Scales a 24-bit page to cover w x h, crops the overflow evenly and stores it top row first.
bool CoverInto(RasterImage& page, int w, int h, std::vector<uint8_t>& out) {
    // The larger ratio covers both sides: a 4000 x 3000 page into 1000 x 1000 gives scale 1/3, so
    // 1333 x 1000.
    const double scale =
        std::max(static_cast<double>(w) / page.Width(), static_cast<double>(h) / page.Height());
    const long sw = std::max<long>(w, std::lround(page.Width() * scale));
    const long sh = std::max<long>(h, std::lround(page.Height() * scale));
    if ((sw != static_cast<long>(page.Width()) || sh != static_cast<long>(page.Height())) &&
        !page.ResampleTo(sw, sh))
        return false;
    // Half the overflow goes on each side: here x0 = (1333 - 1000) / 2 = 166 and y0 = 0.
    const long x0 = (sw - w) / 2, y0 = (sh - h) / 2;  // y0 counted from the top
    out.resize(static_cast<size_t>(w) * 3 * h);
    for (int y = 0; y < h; ++y) {
        // Output row y, counted from the top, reads page row sh - 1 - (y0 + y).
        const uint8_t* row = page.Row(static_cast<uint32_t>(sh - 1 - (y0 + y)));
        std::memcpy(out.data() + static_cast<size_t>(y) * w * 3, row + x0 * 3, static_cast<size_t>(w) * 3);
    }
    return true;
}

}  // namespace

// Rates are numerator over denominator, so {15, 2} is 7.5 frames per second.
std::vector<CameraMode> VirtualScene::Modes() {
    return {
        {CameraMode::kRaw, "BGR", 3264, 2448, {{15, 2}, {5, 1}}},
        {CameraMode::kRaw, "BGR", 1920, 1080, {{30, 1}, {15, 1}}},
        {CameraMode::kRaw, "BGR", 1280, 720, {{30, 1}, {15, 1}}},
        {CameraMode::kRaw, "BGR", 640, 480, {{30, 1}, {15, 1}}},
    };
}

std::vector<std::string> VirtualScene::BundledPages(const std::string& programFolder) {
    std::vector<std::string> pages;
    // The name is appended directly, so programFolder must end with a separator; a missing folder
    // yields no pages.
    const std::string folder = programFolder + "camera";
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // Only lowercase ".jpg" names with something before the extension count.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
                pages.push_back(folder + "/" + name);
        }
        closedir(d);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

int VirtualScene::PinnedPageFromEnvironment() {
    const char* text = std::getenv("VELLOC_VIRTUAL_PAGE");
    // Only a leading digit counts, so "-1" means no pin; atoi reads the leading digits, "3x"
    // giving 3.
    if (!text || *text < '0' || *text > '9') return -1;
    return std::atoi(text);
}

VirtualScene::VirtualScene(std::vector<std::string> pages, int pinnedPage)
    : pages_(std::move(pages)), pinned_(pinnedPage) {}

bool VirtualScene::Prepare(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    // Margin per side: 640 wide gives 2, 1920 gives 3, 3264 gives 5 pixels.
    margin_ = std::max(2, width / 640);
    const int bw = width + 2 * margin_, bh = height + 2 * margin_;
    baseStride_ = bw * 3;
    bases_.clear();
    for (const std::string& path : pages_) {
        RasterImage page;
        // Unreadable pages are skipped, so a pinned number counts only the readable ones.
        if (!page.Load(path, FormatByThreeLetterRule(path)) || !page.IsValid()) continue;
        if (page.Bpp() != 24) {
            RasterImage colour(page.Width(), page.Height(), 24, kFormatBmp);
            for (uint32_t y = 0; y < page.Height(); ++y)
                for (uint32_t x = 0; x < page.Width(); ++x)
                    colour.SetPixelColor(x, y, page.PixelColor(x, y));
            page = std::move(colour);
        }
        std::vector<uint8_t> base;
        if (CoverInto(page, bw, bh, base)) bases_.push_back(std::move(base));
    }
    if (bases_.empty()) return false;
    // Sensor noise: a triangular distribution of -5...5, read at a new place every frame.
    noise_.resize(static_cast<size_t>(width) * 3 * height + 65536);
    // A fixed seed gives the same noise every run; each value is the difference of two draws of 0
    // to 5. The 65536 extra entries cover Compose's random start offset.
    uint32_t s = 12345;
    for (int8_t& n : noise_)
        n = static_cast<int8_t>(static_cast<int>(NextRandom(s) % 6) - static_cast<int>(NextRandom(s) % 6));
    return true;
}

int VirtualScene::PageAt(double t) const {
    const int n = static_cast<int>(bases_.size());
    if (n == 0) return -1;
    // Pin 5 with 3 pages shows page 2.
    if (pinned_ >= 0) return pinned_ % n;
    // At t = 17, floor(17 / 8) = 2, taken modulo the page count.
    return static_cast<int>(std::floor(t / kPageSeconds)) % n;
}

double VirtualScene::GainAt(double t) const {
    // Manual: exposure 150 gives gain 1.5, with no drift.
    if (autoExposure_.load() == V4L2_EXPOSURE_MANUAL) return exposure_.load() / 100.0;
    // Every 15 seconds the automatic exposure wanders for two seconds, brighter and darker in turn.
    const double phase = std::fmod(t, 15.0);
    // Drift happens only in phases 10 to 12; successive cycles alternate brighter and darker.
    if (phase < 10.0 || phase >= 12.0) return 1.0;
    const double sign = (static_cast<long>(t / 15.0) % 2) ? -1.0 : 1.0;
    // A half sine peaking at phase 11: t = 11 gives 1.12, t = 26 (cycle 1) gives 0.88.
    return 1.0 + sign * 0.12 * std::sin(kPi * (phase - 10.0) / 2.0);
}

void VirtualScene::BuildTable(double gain, uint8_t (&table)[256]) const {
    const double contrast = contrast_.load() / 32.0;
    const int brightness = brightness_.load();
    for (int v = 0; v < 256; ++v) {
        // Contrast 32 is factor 1 about 128: v = 200, gain 1.12 and contrast 64 give (224 - 128) *
        // 2 + 128 = 320, clamped to 255.
        const double out = (v * gain - 128.0) * contrast + 128.0 + brightness;
        table[v] = static_cast<uint8_t>(std::clamp(std::lround(out), 0L, 255L));
    }
}

void VirtualScene::Compose(double t, uint8_t* out, int stride) {
    const int page = PageAt(t);
    if (page < 0) return;
    // A slight shake: two slow swings and a little tremor, a pixel or two.
    const double a = margin_ * 0.6;
    // The two swings add to at most 1.4 a: 2.52 for margin 3, rounding to 3; the clamps below keep
    // the offset within the margin.
    const int dx = static_cast<int>(
        std::lround(a * std::sin(2 * kPi * 0.37 * t) + 0.4 * a * std::sin(2 * kPi * 2.3 * t)));
    const int dy = static_cast<int>(
        std::lround(a * std::sin(2 * kPi * 0.29 * t + 1.0) + 0.4 * a * std::sin(2 * kPi * 1.9 * t)));
    // Starting margin + dy rows and margin + dx pixels in, the width x height window stays inside
    // the padded base.
    const uint8_t* base = bases_[static_cast<size_t>(page)].data() +
                          static_cast<size_t>(margin_ + std::clamp(dy, -margin_, margin_)) * baseStride_ +
                          static_cast<size_t>(margin_ + std::clamp(dx, -margin_, margin_)) * 3;
    const int8_t* noise = noise_.data() + NextRandom(random_) % 65536;
    const size_t rowBytes = static_cast<size_t>(width_) * 3;

    uint8_t table[256];
    BuildTable(GainAt(t), table);
    // Neutral controls map every value to itself, and the rows then skip the lookup.
    bool identity = true;
    for (int v = 0; v < 256 && identity; ++v)
        identity = table[v] == v;

    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = base + static_cast<size_t>(y) * baseStride_;
        const int8_t* n = noise + static_cast<size_t>(y) * rowBytes;
        uint8_t* dst = out + static_cast<size_t>(y) * stride;
        // Only rowBytes per row are written; bytes up to stride are left as they were.
        if (identity) {
            for (size_t i = 0; i < rowBytes; ++i) {
                const int v = src[i] + n[i];
                dst[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        } else {
            for (size_t i = 0; i < rowBytes; ++i) {
                const int v = table[src[i]] + n[i];
                dst[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
}

std::vector<CameraControl> VirtualScene::List() {
    std::vector<CameraControl> list;
    CameraControl b{V4L2_CID_BRIGHTNESS,
                    "Brightness",
                    CameraControl::kInteger,
                    -64,
                    64,
                    1,
                    0,
                    brightness_.load(),
                    {},
                    false};
    CameraControl c{
        V4L2_CID_CONTRAST, "Contrast", CameraControl::kInteger, 0, 64, 1, 32, contrast_.load(), {}, false};
    CameraControl ea{V4L2_CID_EXPOSURE_AUTO,
                     "Auto Exposure",
                     CameraControl::kMenu,
                     1,
                     3,
                     1,
                     3,
                     autoExposure_.load(),
                     {{1, "Manual Mode"}, {3, "Aperture Priority Mode"}},
                     false};
    // The last field is set while exposure is automatic, when Set refuses exposure.
    CameraControl e{V4L2_CID_EXPOSURE_ABSOLUTE,
                    "Exposure Time, Absolute",
                    CameraControl::kInteger,
                    50,
                    200,
                    1,
                    100,
                    exposure_.load(),
                    {},
                    autoExposure_.load() != V4L2_EXPOSURE_MANUAL};
    list = {b, c, ea, e};
    return list;
}

bool VirtualScene::Get(uint32_t id, int& value) {
    switch (id) {
        case V4L2_CID_BRIGHTNESS:
            value = brightness_.load();
            return true;
        case V4L2_CID_CONTRAST:
            value = contrast_.load();
            return true;
        case V4L2_CID_EXPOSURE_AUTO:
            value = autoExposure_.load();
            return true;
        case V4L2_CID_EXPOSURE_ABSOLUTE:
            value = exposure_.load();
            return true;
        default:
            return false;
    }
}

bool VirtualScene::Set(uint32_t id, int value) {
    switch (id) {
        case V4L2_CID_BRIGHTNESS:
            if (value < -64 || value > 64) return false;
            brightness_ = value;
            return true;
        case V4L2_CID_CONTRAST:
            if (value < 0 || value > 64) return false;
            contrast_ = value;
            return true;
        case V4L2_CID_EXPOSURE_AUTO:
            if (value != V4L2_EXPOSURE_MANUAL && value != V4L2_EXPOSURE_APERTURE_PRIORITY) return false;
            autoExposure_ = value;
            return true;
        case V4L2_CID_EXPOSURE_ABSOLUTE:
            // Exposure is taken only in manual mode, where GainAt uses it.
            if (value < 50 || value > 200 || autoExposure_.load() != V4L2_EXPOSURE_MANUAL) return false;
            exposure_ = value;
            return true;
        default:
            return false;
    }
}

}  // namespace velloc
