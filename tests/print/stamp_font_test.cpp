// The stamp's font engine on Qt (offscreen): Chinese, Japanese and Korean text finds a face that has its
// letters, lines are as tall as their tallest face, and stamps drawn with real letters keep the rules of
// smoothing.
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <set>
#include <tuple>

#include "qt_text_rasterizer.h"
#include "raster_image.h"
#include "stamp_image.h"

using namespace velloc;

namespace {

// Creates one QGuiApplication for the whole process on the first call. argc and argv are static
// because Qt keeps referring to them for the application's lifetime.
void EnsureGui() {
    static int argc = 1;
    static char name[] = "stamp_font_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

StampFont Face(const char16_t* face, int pixels) {
    StampFont f;
    f.faceName = face;
    // A negative height is a size in pixels, as StampFontOf's -40 for a 40-pixel font shows.
    f.height = -pixels;
    return f;
}

TEST(StampFont, TextOfEveryCjkScriptDrawsWithALetterFaceInALatinFace) {
    EnsureGui();
    // Simplified and traditional Chinese, Japanese kana and Korean: each must be laid out with a
    // face that has its letters, even though the asked face is DejaVu Sans.
    const char16_t* samples[] = {u"简体中文汉字", u"繁體中文漢字", u"ひらがなカタカナ", u"한국어 글자"};
    for (const char16_t* sample : samples) {
        QTextLayout layout(QString::fromUtf16(sample), StampQFont(Face(u"DejaVu Sans", 32)));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            for (quint32 index : run.glyphIndexes()) {
                EXPECT_NE(index, 0u)
                    << QString::fromUtf16(sample).toStdString() << " in "
                    << run.rawFont().familyName().toStdString();  // 0: the missing-letter box
                ++glyphs;
            }
        EXPECT_GT(glyphs, 0);
        // And the drawn stamp has ink.
        const QtTextRasterizer rasterizer;
        const auto extent = rasterizer.Measure(sample, Face(u"DejaVu Sans", 32));
        ASSERT_GT(extent.width, 0);
        // One coverage byte per pixel of the measured extent; the check below counts bytes at 255.
        std::vector<uint8_t> coverage(size_t(extent.width) * extent.height);
        rasterizer.Draw(sample, Face(u"DejaVu Sans", 32), 0, extent.width, extent.width, extent.height,
                        coverage.data());
        EXPECT_GT(std::count(coverage.begin(), coverage.end(), 255), 20);
    }
}

TEST(StampFont, LinesStackAndTakeTheTallestFace) {
    EnsureGui();
    const QtTextRasterizer r;
    const StampFont f = Face(u"DejaVu Sans", 30);
    const auto one = r.Measure(u"Ag", f), two = r.Measure(u"Ag\r\nAgAg", f), cjk = r.Measure(u"Ag漢", f);
    // Two lines are exactly twice the height of one line, and the wider second line sets the
    // width.
    EXPECT_EQ(two.height, 2 * one.height);
    EXPECT_GT(two.width, one.width);
    // A line holding a CJK letter is at least as tall as the same line without it.
    EXPECT_GE(cjk.height, one.height);
    EXPECT_EQ(r.Measure(u"", f).width, 0);
    // The font record round-trips the chosen face's size and style.
    QFont q("DejaVu Sans");
    q.setPixelSize(40);
    q.setBold(true);
    q.setItalic(true);
    const StampFont back = StampFontOf(q);
    // Bold comes back as weight 700, and italic as 1.
    EXPECT_EQ(std::make_tuple(back.height, back.weight, int(back.italic)), std::make_tuple(-40, 700, 1));
    EXPECT_EQ(back.faceName, u"DejaVu Sans");
}

TEST(StampFont, RealLettersWithSmoothOffGiveTwoColours) {
    EnsureGui();
    const QtTextRasterizer r;
    for (bool smooth : {false, true}) {
        RasterImage img(160, 60, 24, kFormatBmp);  // black
        TextStampSettings s;
        s.text = u"Sago 漢字";
        s.font = Face(u"DejaVu Sans", 28);
        s.font.italic = 1;
        s.textColor = StampColor(255, 255, 0);
        s.smooth = smooth;
        ASSERT_EQ(img.DrawTextBlock(&r, 2, 50, s), 1);
        std::set<std::tuple<int, int, int>> colours;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 160; ++x) {
                const Rgb c = img.PixelColor(x, y);
                colours.insert({c.r, c.g, c.b});
            }
        // With smoothing off, each pixel is either the black ground or the pure yellow text, even
        // for italic and CJK letters. With smoothing on, the edges add blended shades.
        if (smooth)
            EXPECT_GT(colours.size(), 10u);
        else
            EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {255, 255, 0}}));
    }
}

TEST(StampFont, TheDragImageShowsTheStampAsItWillBeDrawn) {
    EnsureGui();
    const QtTextRasterizer r;
    TextStampSettings s;
    s.text = u"Drag\r\nme";
    s.font = Face(u"DejaVu Sans", 24);
    s.textColor = StampColor(0, 0, 255);
    s.opaque = true;
    s.backgroundColor = StampColor(255, 255, 0);
    s.transparency = 0.5f;
    s.rounding = 50;
    const QImage drag = StampDragImage(r, s);
    const StampGeometry g = MeasureStamp(r, s);
    ASSERT_EQ(drag.size(), QSize(g.boxWidth(), g.boxHeight()));
    // Rounding 50 leaves the corner pixel fully transparent.
    EXPECT_EQ(qAlpha(drag.pixel(0, 0)), 0);                                          // the rounded corner
    // This pixel sits in the box's right margin: yellow, with alpha 127 from transparency 0.5 of
    // 255.
    const QRgb margin = drag.pixel(g.boxWidth() - g.offset - 1, g.boxHeight() / 2);  // right of the letters
    EXPECT_EQ(std::make_tuple(qRed(margin), qGreen(margin), qBlue(margin), qAlpha(margin)),
              std::make_tuple(255, 255, 0, 127));
    int letters = 0;
    for (int y = 0; y < drag.height(); ++y)
        for (int x = 0; x < drag.width(); ++x)
            letters += drag.pixel(x, y) == qRgba(0, 0, 255, 255);
    EXPECT_GT(letters, 50);
    s.text.clear();
    // Empty text gives a null drag image.
    EXPECT_TRUE(StampDragImage(r, s).isNull());
}

}  // namespace
