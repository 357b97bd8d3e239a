// The text stamp: normalisation, measurement, the rounded box and the letters mixed into the image.
#include <algorithm>
#include <cmath>
#include <vector>

#include "raster_image.h"
#include "text_stamp.h"

namespace velloc {

void NormaliseStampSettings(TextStampSettings& settings) {
    if (settings.alignment < 0 || settings.alignment > 2) settings.alignment = 1;
    if (settings.rounding > 50) settings.rounding = 10;
    // The negated test also catches a transparency that is not a number.
    if (!(settings.transparency >= 0.0f && settings.transparency <= 1.0f)) settings.transparency = 0.0f;
}

int StampLineCount(const std::u16string& text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), u'\r'));
}

StampGeometry MeasureStamp(const TextRasterizer& rasterizer, const TextStampSettings& settings) {
    StampGeometry g;
    const TextRasterizer::Extent e = rasterizer.Measure(settings.text, settings.font);
    g.textWidth = std::max(0, e.width);
    g.textHeight = std::max(0, e.height);
    g.lines = StampLineCount(settings.text);
    if (settings.font.italic) g.textWidth += g.textHeight / 2 / g.lines;
    if (settings.opaque) {
        const int lineHeight = g.textHeight / g.lines;
        g.radius = lineHeight * settings.rounding / 100;
        g.offset = static_cast<int>(g.radius * 0.29289);
        g.textWidth += lineHeight / 3;
    }
    return g;
}

int StampCornerInset(const StampGeometry& g, int column) {
    const int r = g.radius, w = g.boxWidth();
    int d = -1;
    if (column <= r)
        d = r - column;
    else if (column >= w - r - 1)
        d = column - (w - 1 - r);
    if (d < 0) return 0;
    const double inside = std::sqrt(std::max(0.0, double(r) * r - double(d) * d));
    return static_cast<int>(r + 0.5 - inside);
}

namespace {

Rgb ColorOf(uint32_t c) {
    return Rgb{StampRed(c), StampGreen(c), StampBlue(c)};
}

uint8_t Mix(uint8_t old, uint8_t add, double keep) {
    return static_cast<uint8_t>(old * keep + add * (1.0 - keep));
}

// Per channel trunc(e / 255 × (old − text) + text): 0 gives the text colour, 255 leaves the pixel.
uint8_t Letter(uint8_t old, uint8_t text, uint8_t e) {
    return static_cast<uint8_t>(e / 255.0 * (int(old) - int(text)) + text);
}

}  // namespace

int RasterImage::DrawTextBlock(const TextRasterizer* rasterizer, long x, long y,
                               TextStampSettings& settings) {
    if (!IsValid()) return -1;
    if (!rasterizer) return 0;
    NormaliseStampSettings(settings);
    const StampGeometry g = MeasureStamp(*rasterizer, settings);
    const int bw = g.boxWidth(), bh = g.boxHeight();
    if (bw <= 0 || bh <= 0) return 1;

    // The letters, white on black, then turned into E: 0 where solid, 255 where there is no letter.
    RasterImage letters;
    if (!letters.Create(static_cast<uint32_t>(bw), static_cast<uint32_t>(bh), 24, kFormatBmp)) {
        SetLastError(letters.LastError());
        return -1;
    }
    {
        std::vector<uint8_t> coverage(size_t(bw) * size_t(bh), 0);
        rasterizer->Draw(settings.text, settings.font, settings.alignment, g.textWidth, bw, bh,
                         coverage.data());
        for (int row = 0; row < bh; ++row) {
            uint8_t* dst = letters.Row(static_cast<uint32_t>(bh - 1 - row));
            const uint8_t* src = coverage.data() + size_t(row) * size_t(bw);
            for (int i = 0; i < bw; ++i)
                dst[3 * i] = dst[3 * i + 1] = dst[3 * i + 2] = src[i];
        }
    }
    letters.Invert();
    if (!settings.smooth) letters.ThresholdAtLevel(128);

    if (settings.alignment == 1)
        x -= bw / 2;
    else if (settings.alignment == 2)
        x -= bw;
    x = std::max(0L, x);

    // Row j of the stamp (counted from its bottom) lies on image row y - j counted from the top, that is
    // row height - 1 - y + j counted from the bottom.
    const long base = long(Height()) - 1 - y;
    if (settings.opaque) {
        const Rgb back = ColorOf(settings.backgroundColor);
        const float t = settings.transparency;
        const bool solid = !(t > 0.0f && t < 1.0f);
        for (int i = 0; i < bw; ++i) {
            const int inset = StampCornerInset(g, i);
            for (int j = inset; j <= bh - inset - 1; ++j) {
                const long px = x + i, py = base + j;
                if (!IsInside(px, py)) continue;
                if (solid) {
                    SetPixelColor(px, py, back);
                    continue;
                }
                const Rgb old = PixelColor(px, py);
                SetPixelColor(px, py,
                              Rgb{Mix(old.r, back.r, t), Mix(old.g, back.g, t), Mix(old.b, back.b, t)});
            }
        }
    }
    const Rgb text = ColorOf(settings.textColor);
    const int o = g.offset;
    for (int j = 0; j < bh; ++j) {
        for (int i = 0; i < bw; ++i) {
            const uint8_t e = letters.PixelColor(i, j).b;
            if (e == 255) continue;
            const long px = x + i + o, py = base + j - o;  // O columns right, O rows lower on the page
            if (!IsInside(px, py)) continue;
            const Rgb old = PixelColor(px, py);
            SetPixelColor(px, py,
                          Rgb{Letter(old.r, text.r, e), Letter(old.g, text.g, e), Letter(old.b, text.b, e)});
        }
    }
    return 1;
}

}  // namespace velloc
