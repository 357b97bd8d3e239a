// The public conformance corpora: BMP Suite and PngSuite, read in place from the shared test data (the
// tests skip when it is absent). Good files must load and look like the suite's reference rendering or
// like an independent decoder's picture; bad files must fail cleanly or load, never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "codec_test_util.h"
#include "raster_image.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

const fs::path kConformance = fs::path(VELLOC_SOURCE_DIR) / "../shared/testdata/conformance";

std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == extension) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct GoodBmp {
    const char* file;
    const char* reference;  // PNG rendering of the same picture in the suite's reference folder
    int tolerance;          // 5- and 6-bit channels may be widened with a different rounding
};

TEST(BmpSuite, GoodFilesLoadAndMatchTheReferenceRendering) {
    const fs::path root = kConformance / "bmpsuite";
    if (!fs::exists(root)) GTEST_SKIP() << "conformance corpus not present";
    const GoodBmp rows[] = {
        {"pal1.bmp", "pal1.png", 0},           {"pal1bg.bmp", "pal1bg.png", 0},
        {"pal1wb.bmp", "pal1.png", 0},         {"pal4.bmp", "pal4.png", 0},
        {"pal4gs.bmp", "pal4gs.png", 0},       {"pal4rle.bmp", "pal4.png", 0},
        {"pal8-0.bmp", "pal8.png", 0},         {"pal8.bmp", "pal8.png", 0},
        {"pal8gs.bmp", "pal8gs.png", 0},       {"pal8nonsquare.bmp", "pal8nonsquare-e.png", 0},
        {"pal8os2.bmp", "pal8.png", 0},        {"pal8rle.bmp", "pal8.png", 0},
        {"pal8topdown.bmp", "pal8.png", 0},    {"pal8v4.bmp", "pal8.png", 0},
        {"pal8v5.bmp", "pal8.png", 0},         {"pal8w124.bmp", "pal8w124.png", 0},
        {"pal8w125.bmp", "pal8w125.png", 0},   {"pal8w126.bmp", "pal8w126.png", 0},
        {"rgb16-565.bmp", "rgb16-565.png", 1}, {"rgb16-565pal.bmp", "rgb16-565.png", 1},
        {"rgb16.bmp", "rgb16.png", 1},         {"rgb16bfdef.bmp", "rgb16.png", 1},
        {"rgb24.bmp", "rgb24.png", 0},         {"rgb24pal.bmp", "rgb24.png", 0},
        {"rgb32.bmp", "rgb24.png", 0},         {"rgb32bf.bmp", "rgb24.png", 0},
        {"rgb32bfdef.bmp", "rgb24.png", 0},
    };
    // Every good file of the suite has a row here.
    EXPECT_EQ(FilesIn(root / "g", ".bmp").size(), std::size(rows));
    for (const GoodBmp& r : rows) {
        RasterImage img, reference;
        ASSERT_TRUE(img.Load((root / "g" / r.file).string(), kFormatBmp))
            << r.file << ": " << img.LastError();
        ASSERT_TRUE(reference.Load((root / "reference" / r.reference).string(), kFormatPng)) << r.reference;
        EXPECT_LE(test::MaxColourDifference(img, reference), r.tolerance) << r.file;
        EXPECT_GE(test::MaxColourDifference(img, reference), 0) << r.file << " has another size";
    }
}

TEST(BmpSuite, QuestionableAndBadFilesLoadOrFailCleanly) {
    const fs::path root = kConformance / "bmpsuite";
    if (!fs::exists(root)) GTEST_SKIP() << "conformance corpus not present";
    for (const char* folder : {"q", "b", "x"}) {
        for (const fs::path& file : FilesIn(root / folder, ".bmp")) {
            RasterImage img;
            if (img.Load(file.string(), kFormatBmp)) {
                EXPECT_TRUE(img.IsValid()) << file;
                EXPECT_GT(img.Width() * img.Height(), 0u) << file;
            } else {
                EXPECT_STRNE(img.LastError(), "") << file;
            }
        }
    }
    // An absurd density is no resolution at all.
    RasterImage dense;
    ASSERT_TRUE(dense.Load((root / "b" / "baddens1.bmp").string(), kFormatBmp));
    EXPECT_EQ(dense.XDpi(), 96);
    // Files that say plainly that they are broken are refused.
    for (const char* bad : {"badbitcount.bmp", "badplanes.bmp", "badwidth.bmp", "shortfile.bmp",
                            "badheadersize.bmp", "reallybig.bmp", "rletopdown.bmp"}) {
        RasterImage img;
        EXPECT_FALSE(img.Load((root / "b" / bad).string(), kFormatBmp)) << bad;
    }
}

TEST(PngSuite, GoodFilesMatchAnIndependentDecoderAndCorruptOnesFail) {
    const fs::path root = kConformance / "pngsuite/png";
    if (!fs::exists(root)) GTEST_SKIP() << "conformance corpus not present";
    const bool peer = test::PeerAvailable(kFormatPng);
    const std::vector<fs::path> files = FilesIn(root, ".png");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        RasterImage img;
        const bool ok = img.Load(file.string(), kFormatPng);
        if (name[0] == 'x') {
            EXPECT_FALSE(ok) << name;
            EXPECT_STRNE(img.LastError(), "") << name;
            continue;
        }
        ASSERT_TRUE(ok) << name << ": " << img.LastError();
        if (name == "tbbn2c16.png" || name == "tbgn2c16.png") {
            // Qt's reader matches the 16-bit colour key of these files only after cutting the samples to 8
            // bits and so finds too few transparent pixels; their 8-bit twin holds the same picture.
            RasterImage twin;
            ASSERT_TRUE(twin.Load((root / "tbrn2c08.png").string(), kFormatPng));
            ASSERT_TRUE(img.HasAlpha() && twin.HasAlpha()) << name;
            EXPECT_TRUE(std::equal(img.Alpha(), img.Alpha() + img.Width() * img.Height(), twin.Alpha()))
                << name;
            continue;
        }
        if (!peer) continue;
        const test::PeerPicture p = test::PeerDecode(file.string());
        ASSERT_EQ(p.width, img.Width()) << name;
        ASSERT_EQ(p.height, img.Height()) << name;
        // 16-bit samples may be rounded instead of cut to 8 bits; colours under full transparency are free.
        const int tolerance = name.find("16") != std::string::npos ? 1 : 0;
        int worst = 0, worstAlpha = 0;
        for (uint32_t y = 0; y < p.height; ++y) {
            for (uint32_t x = 0; x < p.width; ++x) {
                const size_t i = size_t{y} * p.width + x;
                const uint32_t row = img.Height() - 1 - y;
                const uint8_t a = img.HasAlpha() ? img.Alpha()[size_t{row} * img.Width() + x] : 255;
                worstAlpha = std::max(worstAlpha, std::abs(a - p.alpha[i]));
                if (p.alpha[i] == 0) continue;
                const Rgb q = img.PixelColor(x, row), c = p.pixels[i];
                worst = std::max({worst, std::abs(q.r - c.r), std::abs(q.g - c.g), std::abs(q.b - c.b)});
            }
        }
        EXPECT_LE(worst, tolerance) << name;
        EXPECT_LE(worstAlpha, tolerance) << name;
    }
}

}  // namespace
