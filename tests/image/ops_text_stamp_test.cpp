// The text stamp drawn into an image: normalisation, the box with its transparency and rounded corners,
// placement, clipping at the edges and the letters with and without smoothing. A block-letter rasteriser
// stands in for the font engine so that every pixel is known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include "raster_image.h"
#include "text_stamp.h"

using namespace velloc;

namespace {

// Every character is a 10 × 20 cell; a letter other than a space inks columns 2...7 of rows 4...15
// solid (255) with a soft column on each side: column 1 at 100, column 8 at 200.
class BlockRasterizer : public TextRasterizer {
  public:
    static constexpr int kAdvance = 10, kLine = 20;
    Extent Measure(const std::u16string& text, const StampFont&) const override {
        int widest = 0, lines = 0;
        ForEachLine(text, [&](const std::u16string& line) {
            widest = std::max(widest, int(line.size()) * kAdvance);
            ++lines;
        });
        return {widest, lines * kLine};
    }
    void Draw(const std::u16string& text, const StampFont&, int alignment, int layoutWidth, int width,
              int height, uint8_t* coverage) const override {
        int top = 0;
        ForEachLine(text, [&](const std::u16string& line) {
            const int lineWidth = int(line.size()) * kAdvance;
            int left = 0;
            if (alignment == 1) left = (layoutWidth - lineWidth) / 2;
            if (alignment == 2) left = layoutWidth - lineWidth;
            for (size_t c = 0; c < line.size(); ++c) {
                if (line[c] == u' ') continue;
                for (int r = 4; r <= 15; ++r)
                    for (int k = 1; k <= 8; ++k) {
                        const int x = left + int(c) * kAdvance + k, y = top + r;
                        if (x < 0 || y < 0 || x >= width || y >= height) continue;
                        coverage[y * width + x] = k == 1 ? 100 : k == 8 ? 200 : 255;
                    }
            }
            top += kLine;
        });
    }

  private:
    template <class F>
    static void ForEachLine(const std::u16string& text, F f) {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find(u"\r\n", start);
            f(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
            if (end == std::u16string::npos) return;
            start = end + 2;
        }
    }
};

RasterImage Filled(int w, int h, Rgb colour) {
    RasterImage img(w, h, 24, kFormatBmp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixelColor(x, y, colour);
    return img;
}

// Pixel at column x, row y counted from the top.
Rgb At(const RasterImage& img, int x, int y) {
    return img.PixelColor(x, int(img.Height()) - 1 - y);
}

// Columns and rows (from the top) of the pixels that differ from the colour.
struct Bounds {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Bounds Changed(const RasterImage& img, Rgb from) {
    Bounds b;
    for (int y = 0; y < int(img.Height()); ++y)
        for (int x = 0; x < int(img.Width()); ++x)
            if (!(At(img, x, y) == from)) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TextStampSettings Box(float transparency, int rounding) {
    TextStampSettings s;
    s.text = u"    ";
    s.opaque = true;
    s.backgroundColor = StampColor(255, 255, 255);
    s.transparency = transparency;
    s.rounding = static_cast<uint8_t>(rounding);
    return s;
}

const BlockRasterizer kBlocks;
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

TEST(TextStampSettings, OutOfRangeValuesAreNormalisedAndWrittenBack) {
    struct Row {
        int alignment;
        int rounding;
        float transparency;
        int wantAlignment;
        int wantRounding;
        float wantTransparency;
    };
    const Row rows[] = {
        {7, 0, 0.5f, 1, 0, 0.5f},     {-1, 50, 1.0f, 1, 50, 1.0f}, {2, 51, 1.5f, 2, 10, 0.0f},
        {0, 255, -0.1f, 0, 10, 0.0f}, {1, 20, NAN, 1, 20, 0.0f},
    };
    for (const Row& r : rows) {
        TextStampSettings s = Box(r.transparency, r.rounding);
        s.alignment = r.alignment;
        RasterImage img = Filled(60, 40, kBlack);
        ASSERT_EQ(img.DrawTextBlock(&kBlocks, 30, 30, s), 1);
        EXPECT_EQ(s.alignment, r.wantAlignment) << r.alignment;
        EXPECT_EQ(s.rounding, r.wantRounding) << r.rounding;
        EXPECT_EQ(s.transparency, r.wantTransparency) << r.transparency;
    }
}

TEST(DrawTextBlock, AlignmentSevenDrawsCentredAndIsStoredAsCentre) {
    TextStampSettings seven;
    seven.text = u"AB\r\nC";
    seven.textColor = StampColor(255, 0, 0);
    seven.alignment = 7;
    TextStampSettings centre = seven;
    centre.alignment = 1;
    RasterImage a = Filled(100, 60, kWhite), b = Filled(100, 60, kWhite);
    ASSERT_EQ(a.DrawTextBlock(&kBlocks, 50, 50, seven), 1);
    ASSERT_EQ(b.DrawTextBlock(&kBlocks, 50, 50, centre), 1);
    EXPECT_EQ(seven.alignment, 1);
    EXPECT_EQ(std::memcmp(a.Bits(), b.Bits(), a.Height() * a.Stride()), 0);
    // The stamp is 20 wide from x 40; "AB" fills it (ink from cell column 2 with smoothing off), "C" sits
    // 5 pixels in on the second line.
    const Bounds ink = Changed(a, kWhite);
    EXPECT_EQ(ink.left, 42);
    EXPECT_EQ(ink.right, 58);
    EXPECT_EQ(At(a, 46, 11 + 20 + 8), kWhite);
    EXPECT_EQ(At(a, 47, 11 + 20 + 8), (Rgb{255, 0, 0}));
}

TEST(DrawTextBlock, BoxTransparencyMixesTheBackgroundIntoTheImage) {
    const std::tuple<float, uint8_t> rows[] = {
        {0.5f, 127}, {0.25f, 191}, {0.0f, 255}, {1.0f, 255}, {0.9f, 25},
    };
    for (const auto& [t, grey] : rows) {
        TextStampSettings s = Box(t, 0);
        RasterImage img = Filled(80, 40, kBlack);
        ASSERT_EQ(img.DrawTextBlock(&kBlocks, 10, 30, s), 1);
        EXPECT_EQ(At(img, 20, 20), (Rgb{grey, grey, grey})) << t;
        EXPECT_EQ(At(img, 5, 20), kBlack) << t;  // left of the box
    }
}

TEST(DrawTextBlock, RoundingZeroGivesASquareBoxWithoutOffset) {
    // Four spaces: W = 40 + 20 / 3 = 46, H = 20; with rounding 0 the box is exactly 46 × 20, corners filled.
    TextStampSettings s = Box(0.0f, 0);
    const StampGeometry g = MeasureStamp(kBlocks, s);
    EXPECT_EQ(g.radius, 0);
    EXPECT_EQ(g.offset, 0);
    RasterImage img = Filled(80, 40, kBlack);
    ASSERT_EQ(img.DrawTextBlock(&kBlocks, 10, 30, s), 1);
    const Bounds box = Changed(img, kBlack);
    EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom), std::make_tuple(10, 11, 55, 30));
    for (auto [x, y] : {std::pair{10, 11}, {55, 11}, {10, 30}, {55, 30}})
        EXPECT_EQ(At(img, x, y), kWhite) << x << "," << y;
}

TEST(DrawTextBlock, RoundedCornersLeaveTheImageAndInsetTheLetters) {
    // Rounding 50 of a 20-pixel line: R = 10, O = trunc(10 × 0.29289) = 2, box (16 + 4) × (20 + 4).
    TextStampSettings s = Box(0.0f, 50);
    s.text = u"X";
    s.textColor = StampColor(0, 0, 255);
    const StampGeometry g = MeasureStamp(kBlocks, s);
    EXPECT_EQ(std::make_tuple(g.radius, g.offset, g.boxWidth(), g.boxHeight()),
              std::make_tuple(10, 2, 20, 24));
    EXPECT_EQ(StampCornerInset(g, 0), 10);   // d = 10: trunc(10.5 - 0)
    EXPECT_EQ(StampCornerInset(g, 3), 3);    // d = 7: trunc(10.5 - √51)
    EXPECT_EQ(StampCornerInset(g, 10), 0);   // the circle's centre column
    EXPECT_EQ(StampCornerInset(g, 19), 10);  // last column
    RasterImage img = Filled(60, 40, kBlack);
    ASSERT_EQ(img.DrawTextBlock(&kBlocks, 10, 30, s), 1);
    // Box rows 7...30, columns 10...29 (bottom row 30 = y).
    EXPECT_EQ(At(img, 10, 7), kBlack);   // corner cut
    EXPECT_EQ(At(img, 10, 17), kWhite);  // left edge, middle row (inset 10 keeps rows 10...13 only)
    EXPECT_EQ(At(img, 20, 7), kWhite);   // top edge in the middle
    EXPECT_EQ(At(img, 29, 30), kBlack);  // bottom-right corner cut
    // The letter's solid part: cell column 2 and row 4, moved O right and down from the box's corner.
    EXPECT_EQ(At(img, 10 + 2 + 2, 7 + 4 + 2), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(img, 10 + 2 + 1, 7 + 4 + 2), kWhite);  // left of it: the soft column 1 at 100, smooth off
}

TEST(DrawTextBlock, ClipsAtTheImageEdges) {
    TextStampSettings s;
    s.text = u"ABCD";
    s.textColor = StampColor(0, 255, 0);
    s.opaque = true;
    s.backgroundColor = StampColor(255, 255, 255);
    // The stamp is 46 × 20. Reference: the whole stamp with its left edge at 0 and its bottom at row 19;
    // then the same stamp over each edge.
    struct Row {
        const char* edge;
        int alignment, x, y;  // drop point
        int shiftX, shiftY;   // where the reference's (0, 0) lands
    };
    const Row rows[] = {
        {"right", 0, 40, 19, 40, 0},
        {"left, centre alignment: x raised to 0", 1, 5, 19, 0, 0},
        {"left, right alignment", 2, 20, 19, 0, 0},
        {"top", 0, 5, 9, 5, -10},
        {"bottom", 0, 5, 25, 5, 6},
    };
    for (const Row& row : rows) {
        TextStampSettings t = s;
        t.alignment = row.alignment;
        TextStampSettings r = t;
        RasterImage whole = Filled(60, 20, kBlack);
        ASSERT_EQ(whole.DrawTextBlock(&kBlocks, 23 * row.alignment, 19, r), 1);
        RasterImage img = Filled(60, 20, kBlack);
        ASSERT_EQ(img.DrawTextBlock(&kBlocks, row.x, row.y, t), 1) << row.edge;
        ASSERT_EQ(img.Width(), 60u);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) {
                const int rx = x - row.shiftX, ry = y - row.shiftY;
                const Rgb want = (rx >= 0 && ry >= 0 && rx < 60 && ry < 20) ? At(whole, rx, ry) : kBlack;
                ASSERT_EQ(At(img, x, y), want) << row.edge << " at " << x << "," << y;
            }
    }
}

TEST(DrawTextBlock, SmoothOffLeavesOnlyTwoColoursAndSmoothOnMixesEdges) {
    const Rgb ink{200, 0, 0}, paper{0, 0, 200};
    for (bool smooth : {false, true}) {
        TextStampSettings s;
        s.text = u"AB\r\nCD";
        s.textColor = StampColor(ink.r, ink.g, ink.b);
        s.smooth = smooth;
        RasterImage img = Filled(40, 50, paper);
        ASSERT_EQ(img.DrawTextBlock(&kBlocks, 5, 45, s), 1);
        std::set<std::tuple<int, int, int>> colours;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 40; ++x) {
                const Rgb c = At(img, x, y);
                colours.insert({c.r, c.g, c.b});
            }
        if (!smooth) {
            EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{0, 0, 200}, {200, 0, 0}}));
            continue;
        }
        // Coverage 100 gives E = 155: trunc(155/255 × (old − text) + text) per channel.
        EXPECT_EQ(colours.size(), 4u);
        EXPECT_TRUE(colours.count({int(155 / 255.0 * -200 + 200), 0, int(155 / 255.0 * 200)}));
    }
}

TEST(DrawTextBlock, InvalidImageOrNoRasterizer) {
    TextStampSettings s;
    s.text = u"A";
    RasterImage none;
    EXPECT_EQ(none.DrawTextBlock(&kBlocks, 0, 0, s), -1);
    RasterImage img = Filled(10, 10, kBlack);
    EXPECT_EQ(img.DrawTextBlock(nullptr, 0, 0, s), 0);
    EXPECT_EQ(Changed(img, kBlack).right, -1);
}

TEST(DrawTextBlock, PaletteImagesTakeTheNearestEntries) {
    RasterImage img(30, 20, 8, kFormatBmp);
    img.SetGrayPalette();
    TextStampSettings s;
    s.text = u"A";
    s.textColor = StampColor(250, 250, 250);
    ASSERT_EQ(img.DrawTextBlock(&kBlocks, 0, 19, s), 1);
    EXPECT_EQ(img.Bpp(), 8u);
    EXPECT_EQ(At(img, 4, 8), (Rgb{250, 250, 250}));
}

}  // namespace
