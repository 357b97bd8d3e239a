// Turning by any angle: bilinear interpolation, background fill, right angles done exactly.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "image_ops_util.h"

namespace velloc {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Where each destination pixel centre comes from in the source, in 32.32 fixed point per row: the
// source position of destination pixel (0, y) and the step per pixel to the right.
struct InverseMap {
    double cosA, sinA;    // the inverse turn (anticlockwise by the angle, rows from the bottom)
    double srcCx, srcCy;  // source centre
    double dstCx, dstCy;  // destination centre
    void RowStart(int y, int64_t& fx, int64_t& fy) const {
        const double dx = 0.5 - dstCx, dy = y + 0.5 - dstCy;
        const double sx = cosA * dx - sinA * dy + srcCx - 0.5;
        const double sy = sinA * dx + cosA * dy + srcCy - 0.5;
        fx = std::llround(std::ldexp(sx, 32));
        fy = std::llround(std::ldexp(sy, 32));
    }
};

// Bilinear turn of a plane with C bytes per pixel; pixels outside the source take `background`.
// Reports progress per row through `img` and stops (false) when its escape flag is set.
template <int C>
bool TurnPlaneBilinear(const ops::Plane& src, const ops::Plane& dst, const InverseMap& map,
                       const uint8_t* background, RasterImage* img) {
    const int64_t stepX = std::llround(std::ldexp(map.cosA, 32));
    const int64_t stepY = std::llround(std::ldexp(map.sinA, 32));
    const int64_t w = src.width, h = src.height;
    for (int y = 0; y < dst.height; ++y) {
        if (img) {
            if (img->Escape()) return false;
            img->SetProgress(static_cast<int>(int64_t{y} * 100 / dst.height));
        }
        int64_t fx, fy;
        map.RowStart(y, fx, fy);
        uint8_t* d = dst.bits + static_cast<size_t>(y) * dst.stride;
        for (int x = 0; x < dst.width; ++x, fx += stepX, fy += stepY, d += C) {
            const int64_t ix = fx >> 32, iy = fy >> 32;
            const uint32_t wx = static_cast<uint32_t>(fx >> 24) & 0xFF;
            const uint32_t wy = static_cast<uint32_t>(fy >> 24) & 0xFF;
            const uint32_t w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy);
            const uint32_t w01 = (256 - wx) * wy, w11 = wx * wy;
            if (static_cast<uint64_t>(ix) < static_cast<uint64_t>(w - 1) &&
                static_cast<uint64_t>(iy) < static_cast<uint64_t>(h - 1)) {
                const uint8_t* p = src.bits + static_cast<size_t>(iy) * src.stride + ix * C;
                const uint8_t* q = p + src.stride;
                for (int c = 0; c < C; ++c)
                    d[c] = static_cast<uint8_t>(
                        (p[c] * w00 + p[c + C] * w10 + q[c] * w01 + q[c + C] * w11 + 32768) >> 16);
            } else if (ix >= -1 && ix < w && iy >= -1 && iy < h) {
                const uint8_t* n[4];
                const int64_t xs[2] = {ix, ix + 1}, ys[2] = {iy, iy + 1};
                for (int k = 0; k < 4; ++k) {
                    const int64_t nx = xs[k & 1], ny = ys[k >> 1];
                    n[k] = (nx >= 0 && nx < w && ny >= 0 && ny < h)
                               ? src.bits + static_cast<size_t>(ny) * src.stride + nx * C
                               : background;
                }
                for (int c = 0; c < C; ++c)
                    d[c] = static_cast<uint8_t>(
                        (n[0][c] * w00 + n[1][c] * w10 + n[2][c] * w01 + n[3][c] * w11 + 32768) >> 16);
            } else {
                for (int c = 0; c < C; ++c)
                    d[c] = background[c];
            }
        }
    }
    return true;
}

// Whether the corners of a w x h image turned by -angle about the origin lie within `tolerance` of
// those turned by -right (a multiple of 90 degrees).
bool CornersNear(double angle, int right, double w, double h, double tolerance) {
    const double a = -angle * kPi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    // Exact values for the right angle.
    const int r = ((-right % 360) + 360) % 360;
    const double cr = r == 0 ? 1 : r == 180 ? -1 : 0, sr = r == 90 ? 1 : r == 270 ? -1 : 0;
    const double corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const auto& c : corners) {
        const double dx = (ca - cr) * c[0] - (sa - sr) * c[1];
        const double dy = (sa - sr) * c[0] + (ca - cr) * c[1];
        if (std::hypot(dx, dy) > tolerance) return false;
    }
    return true;
}

}  // namespace

bool RasterImage::RotateByAngle(float degrees, bool exactRightAngles, bool keepSize) {
    if (!IsValid()) return false;
    if (!std::isfinite(degrees)) {
        SetLastError("RotateByAngle: invalid angle");
        return false;
    }
    double angle = std::fmod(static_cast<double>(degrees), 360.0);
    if (angle > 180.0) angle -= 360.0;
    if (angle <= -180.0) angle += 360.0;
    if (angle == 0.0) return true;

    const uint32_t w = Width(), h = Height();
    if (exactRightAngles && !keepSize) {
        if (CornersNear(angle, 0, w, h, 0.25)) return true;
        if (CornersNear(angle, 90, w, h, 0.25)) return Rotate90Right();
        if (CornersNear(angle, -90, w, h, 0.25)) return Rotate90Left();
        if (CornersNear(angle, 180, w, h, 0.25)) return Rotate180();
    }

    const double rad = angle * kPi / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    uint32_t nw = w, nh = h;
    if (!keepSize) {
        // Bounding box of the turned corners; a hair of tolerance keeps exact sizes from rounding up.
        const double bw = w * std::fabs(c) + h * std::fabs(s), bh = w * std::fabs(s) + h * std::fabs(c);
        if (!(bw < 2147483647.0 && bh < 2147483647.0)) {
            SetLastError("Image Memory exceeded");
            return false;
        }
        nw = static_cast<uint32_t>(std::max(1.0, std::ceil(bw - 1e-6)));
        nh = static_cast<uint32_t>(std::max(1.0, std::ceil(bh - 1e-6)));
    }
    const InverseMap map{c, s, w / 2.0, h / 2.0, nw / 2.0, nh / 2.0};

    // Palette images other than 8-bit grey are turned in colour and mapped back to their palette.
    const bool grey = ops::IsGray8(*this);
    RasterImage expanded;
    const RasterImage* src = this;
    if (Bpp() != 24 && !grey) {
        if (!ops::ExpandTo24(*this, expanded)) return SetLastError(expanded.LastError()), false;
        src = &expanded;
    }
    RasterImage out;
    if (!out.CreateForOverwrite(nw, nh, grey ? 8 : 24, format_)) return SetLastError(out.LastError()), false;
    if (grey) out.SetGrayPalette();

    Rgb bg = backgroundColor_;
    if (Bpp() != 24 && backgroundIndex_ >= 0 && static_cast<uint32_t>(backgroundIndex_) < NumColors())
        bg = PaletteColor(backgroundIndex_);
    const uint8_t bgBytes[3] = {grey ? ops::GrayOf(bg.r, bg.g, bg.b) : bg.b, bg.g, bg.r};
    const ops::Plane from{const_cast<uint8_t*>(src->Bits()), src->Stride(), static_cast<int>(w),
                          static_cast<int>(h)};
    const ops::Plane to{out.Bits(), out.Stride(), static_cast<int>(nw), static_cast<int>(nh)};
    const bool done = grey ? TurnPlaneBilinear<1>(from, to, map, bgBytes, this)
                           : TurnPlaneBilinear<3>(from, to, map, bgBytes, this);
    if (!done) return false;
    ops::ZeroRowPadding(out);

    if (Bpp() != 24 && !grey) {
        RasterImage mapped;
        if (!ops::MapToPalette(out, *this, mapped)) return SetLastError(mapped.LastError()), false;
        out = std::move(mapped);
    }
    // The alpha channel turns with the picture; what comes in from outside is transparent.
    std::unique_ptr<uint8_t[]> alpha;
    if (alpha_) {
        alpha.reset(new (std::nothrow) uint8_t[size_t{nw} * nh]);
        if (!alpha) return SetLastError("RasterImage can't allocate memory"), false;
        const uint8_t clear = 0;
        TurnPlaneBilinear<1>(ops::Plane{alpha_.get(), w, static_cast<int>(w), static_cast<int>(h)},
                             ops::Plane{alpha.get(), nw, static_cast<int>(nw), static_cast<int>(nh)}, map,
                             &clear, nullptr);
    }
    TakeResized(out, std::move(alpha));
    return true;
}

}  // namespace velloc
