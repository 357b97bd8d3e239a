/*
 * Exercises ExportImagesToPdf and the velloc-cli pdf command from start to finish. Each test
 * writes fixture images into a private folder, exports them, and reads the result back with the
 * poppler helpers of pdf_test_support. The fixture points TMPDIR at a second private folder during
 * each test, so a check that this folder ends empty shows that the export removed every temporary
 * file it made. The tests cover page sizes and colours, failure messages, bilevel versus JPEG
 * encoding, and progress and cancelling.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>

#include <cstdlib>
#include <set>

#include "pdf_export.h"
#include "pdf_test_support.h"

using namespace velloc;
using namespace velloc::testing;

namespace {

// Skips every name that starts with a dot, "." and ".." included; a folder that cannot be opened
// gives an empty set.
std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Fills the whole picture with (150, 60, 20) and returns the path, so a call can sit in an
// initializer list; failures only mark the test, they do not stop it.
std::string SaveSolid(const std::string& path, uint32_t w, uint32_t h, uint32_t bpp, uint32_t format) {
    RasterImage img;
    EXPECT_NE(img.Create(w, h, bpp, format), nullptr);
    if (bpp == 8) img.SetGrayPalette();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            img.SetPixelColor(x, y, Rgb{150, 60, 20});
    EXPECT_TRUE(img.Save(path, format)) << img.LastError();
    return path;
}

class PdfExport : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = TempDir();
        tmp_ = TempDir();
        // An unset TMPDIR is kept as empty, and TearDown unsets it again; a TMPDIR set to an empty
        // string is also restored as unset.
        oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override {
        if (oldTmp_.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp_.c_str(), 1);
        std::system(("rm -rf '" + dir_ + "' '" + tmp_ + "'").c_str());
    }
    std::string dir_, tmp_, oldTmp_;
};

}  // namespace

TEST_F(PdfExport, ThreeImagesOfThreeFormatsGiveThreePagesOfTheirPixelSizes) {
    const std::vector<std::string> images = {
        SaveSolid(dir_ + "/a.bmp", 300, 200, 24, kFormatBmp),
        SaveSolid(dir_ + "/b.png", 120, 480, 24, kFormatPng),
        SaveSolid(dir_ + "/c.tif", 64, 40, 8, kFormatTiff),
    };
    // Taken after the fixtures exist, so the comparison below sees only files the export adds.
    const auto before = Listing(dir_);
    RasterImage work;
    std::string message;
    const std::string pdf = dir_ + "/out.pdf";
    ASSERT_TRUE(ExportImagesToPdf(images, pdf, work, message)) << message;
    // Each page is as many points as its image has pixels: 300 x 200, 120 x 480 and 64 x 40.
    const auto sizes = PdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_DOUBLE_EQ(sizes[0].w, 300);
    EXPECT_DOUBLE_EQ(sizes[0].h, 200);
    EXPECT_DOUBLE_EQ(sizes[1].w, 120);
    EXPECT_DOUBLE_EQ(sizes[1].h, 480);
    EXPECT_DOUBLE_EQ(sizes[2].w, 64);
    EXPECT_DOUBLE_EQ(sizes[2].h, 40);
    int w = 0, h = 0;
    uint8_t rgb[3];
    // Page 1 is the solid BMP; each channel may differ by up to 8 to allow for JPEG rounding.
    ASSERT_TRUE(RenderPageCentre(pdf, 1, w, h, rgb));
    EXPECT_NEAR(rgb[0], 150, 8);
    EXPECT_NEAR(rgb[1], 60, 8);
    EXPECT_NEAR(rgb[2], 20, 8);
    EXPECT_EQ(work.Width(), 64u);  // the work image holds the last exported picture
    // No temporary JPEG beside the user's images, none left in the temporary folder.
    auto after = Listing(dir_);
    // out.pdf is the one file the export may add beside the inputs.
    after.erase("out.pdf");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Listing(tmp_).empty());
}

// Each failing case puts a good image first, so the export has begun before it meets the bad file.
TEST_F(PdfExport, FailuresWriteNothingAndSayWhy) {
    const std::string good = SaveSolid(dir_ + "/good.png", 50, 50, 24, kFormatPng);
    ASSERT_EQ(std::system(("printf 'GIF89a' > '" + dir_ + "/anim.gif'").c_str()), 0);
    ASSERT_EQ(std::system(("printf 'not a png' > '" + dir_ + "/broken.png'").c_str()), 0);
    const std::string pdf = dir_ + "/out.pdf";
    struct Row {
        std::vector<std::string> images;
        const char* mention;
    };
    const Row rows[] = {
        {{good, dir_ + "/anim.gif"}, "anim.gif"},
        {{good, dir_ + "/broken.png"}, "broken.png"},
        {{good, dir_ + "/missing.jpg"}, "missing.jpg"},
    };
    for (const Row& r : rows) {
        RasterImage work;
        std::string message;
        EXPECT_FALSE(ExportImagesToPdf(r.images, pdf, work, message));
        EXPECT_NE(message.find(r.mention), std::string::npos) << message;
        EXPECT_EQ(Listing(dir_).count("out.pdf"), 0u) << r.mention;
    }
    RasterImage work;
    std::string message;
    // An empty list succeeds but creates no file.
    EXPECT_TRUE(ExportImagesToPdf({}, pdf, work, message));
    EXPECT_EQ(Listing(dir_).count("out.pdf"), 0u);
    EXPECT_TRUE(Listing(tmp_).empty());
}

TEST_F(PdfExport, CommandLineWritesTheSamePdfAndFailsClearly) {
    // The macro is joined to the name with no separator, so it must end in a slash.
    const std::string cli = std::string(VELLOC_PROGRAM_DIR) + "velloc-cli";
    const std::string a = SaveSolid(dir_ + "/a.jpg", 90, 70, 24, kFormatJpeg);
    const std::string b = SaveSolid(dir_ + "/b.bmp", 33, 44, 24, kFormatBmp);
    const std::string pdf = dir_ + "/cli.pdf";
    EXPECT_EQ(std::system(("'" + cli + "' pdf -o '" + pdf + "' '" + a + "' '" + b + "' >/dev/null").c_str()),
              0);
    const auto sizes = PdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_DOUBLE_EQ(sizes[1].w, 33);
    EXPECT_DOUBLE_EQ(sizes[1].h, 44);

    const std::string bad = dir_ + "/bad.pdf";
    const std::string err = dir_ + "/err.txt";
    // notes.txt is not an image, so the command must fail after the valid a.jpg, name notes.txt on
    // stderr and leave bad.pdf unwritten.
    ASSERT_EQ(std::system(("printf x > '" + dir_ + "/notes.txt'").c_str()), 0);
    EXPECT_NE(std::system(
                  ("'" + cli + "' pdf -o '" + bad + "' '" + a + "' '" + dir_ + "/notes.txt' 2>'" + err + "'")
                      .c_str()),
              0);
    EXPECT_NE(Slurp(err).find("notes.txt"), std::string::npos) << Slurp(err);
    EXPECT_EQ(Listing(dir_).count("bad.pdf"), 0u);
    EXPECT_NE(std::system(("'" + cli + "' pdf '" + a + "' 2>/dev/null").c_str()), 0);  // no -o
}

namespace {

// A 4-bit RLE BMP of 16 x 8 pixels: the top four rows palette entry 1, the bottom four entry 2.
std::string WriteRle4Bmp(const std::string& path, Rgb top, Rgb bottom) {
    // Rows are written bottom first, so the first four rows take 0x22 (entry 2 in both nibbles,
    // the bottom colour) and the last four take 0x11 (entry 1, the top colour).
    std::string rle;
    for (int row = 0; row < 8; ++row) {  // bottom row first
        const char index = row < 4 ? 0x22 : 0x11;
        rle += std::string{16, index, 0, 0};  // 16 pixels of one entry, end of line
    }
    rle += std::string{0, 1};  // end of bitmap
    // Sixteen entries of four bytes, stored as blue, green, red, then zero; entries 3 to 15 stay
    // black.
    std::string palette(16 * 4, '\0');
    const Rgb colours[3] = {{0, 0, 0}, top, bottom};
    for (int i = 0; i < 3; ++i) {
        palette[4 * i] = static_cast<char>(colours[i].b);
        palette[4 * i + 1] = static_cast<char>(colours[i].g);
        palette[4 * i + 2] = static_cast<char>(colours[i].r);
    }
    // Little-endian, n bytes: le(0x0102, 2) gives 0x02 then 0x01.
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // The pixels start after the 14-byte file header, the 40-byte info header and the 64-byte
    // palette: 14 + 40 + 64 = 118.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    const std::string bytes = "BM" + le(offset + static_cast<uint32_t>(rle.size()), 4) + le(0, 4) +
                              le(offset, 4) + le(40, 4) + le(16, 4) + le(8, 4) + le(1, 2) + le(4, 2) +
                              le(2, 4) + le(static_cast<uint32_t>(rle.size()), 4) + le(2835, 4) +
                              le(2835, 4) + le(16, 4) + le(0, 4) + palette + rle;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    if (f) std::fclose(f);
    return path;
}

// A picture of 8 x 8 blocks in a checkerboard of palette entries 0 and 1 (the top-left block entry 0).
bool BlockIsOne(uint32_t x, uint32_t yFromTop) {
    // For example, (0, 0) gives block sum 0, which is entry 0; (8, 0) gives 1, which is entry 1;
    // (8, 8) gives 2, which is entry 0 again.
    return ((x / 8) + (yFromTop / 8)) % 2 == 1;
}

std::string SaveCheckerboard(const std::string& path, uint32_t bpp, Rgb c0, Rgb c1, uint32_t format) {
    RasterImage img;
    EXPECT_NE(img.Create(64, 48, bpp, format), nullptr);
    img.SetPaletteColor(0, c0);
    img.SetPaletteColor(1, c1);
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            img.SetPixelIndex(x, 47 - y, BlockIsOne(x, y) ? 1 : 0);
    EXPECT_TRUE(img.Save(path, format)) << img.LastError();
    return path;
}

}  // namespace

// What scanners make: 1-bit pages (plain and G4 TIFF), palette BMPs (8 bits, 4-bit RLE). Black-and-white
// pages go in losslessly as bilevel images, everything else as JPEG in its own colours.
TEST_F(PdfExport, ScannerPagesGoInAsBilevelOrJpeg) {
    const Rgb black{0, 0, 0}, white{255, 255, 255}, navy{20, 30, 140}, sand{230, 200, 120};
    const std::string plain = SaveCheckerboard(dir_ + "/bw.tif", 1, black, white, kFormatTiff);
    const std::string g4 = dir_ + "/bw-g4.tif";
    // The G4 file is libtiff's tiffcp copy of the plain TIFF, so both hold the same pixels.
    ASSERT_EQ(std::system(("tiffcp -c g4 '" + plain + "' '" + g4 + "'").c_str()), 0);
    struct Row {
        std::string image;
        Rgb c0, c1;    // the checkerboard's colours (top-left block c0); RLE: top half c0, bottom half c1
        bool bilevel;  // lossless: every pixel exact
        bool halves;   // the RLE fixture: two halves instead of a checkerboard
    };
    // The first three rows are pure black and white and must go in as CCITT fax data; the other
    // three must go in as DCT (JPEG) data.
    const Row rows[] = {
        {plain, black, white, true, false},
        {g4, black, white, true, false},
        {SaveCheckerboard(dir_ + "/wb.bmp", 1, white, black, kFormatBmp), white, black, true, false},
        {SaveCheckerboard(dir_ + "/duo.png", 1, navy, sand, kFormatPng), navy, sand, false, false},
        {SaveCheckerboard(dir_ + "/pal8.bmp", 8, sand, navy, kFormatBmp), sand, navy, false, false},
        {WriteRle4Bmp(dir_ + "/rle4.bmp", navy, sand), navy, sand, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.image);
        RasterImage work;
        std::string message;
        const std::string pdf = dir_ + "/scan.pdf";
        ASSERT_TRUE(ExportImagesToPdf({r.image}, pdf, work, message)) << message;
        const std::string bytes = Slurp(pdf);
        EXPECT_NE(bytes.find(r.bilevel ? "/CCITTFaxDecode" : "/DCTDecode"), std::string::npos);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(RenderPage(pdf, 1, w, h, rgb));
        ASSERT_EQ(w, static_cast<int>(work.Width()));
        ASSERT_EQ(h, static_cast<int>(work.Height()));
        // The page shows the picture's colours (sampled inside the blocks, away from JPEG's edges).
        int wrong = 0;
        // Starting at 4 and stepping by 8 puts each sample in the middle of a block; each channel
        // may be off by at most 12.
        for (int y = 4; y < h; y += 8) {
            for (int x = 4; x < w; x += 8) {
                // For the RLE picture the sample moves to row 1 in the top half or row h - 2 in
                // the bottom half, and the half decides the expected colour.
                const int sy = r.halves ? (y < h / 2 ? 1 : h - 2) : y;
                const bool one = r.halves ? sy >= h / 2 : BlockIsOne(x, sy);
                const Rgb want = one ? r.c1 : r.c0;
                // Pixels are 3 bytes each with the top row first, so (x, sy) starts at (sy * w +
                // x) * 3.
                const uint8_t* got = &rgb[(static_cast<size_t>(sy) * w + x) * 3];
                if (std::abs(got[0] - want.r) > 12 || std::abs(got[1] - want.g) > 12 ||
                    std::abs(got[2] - want.b) > 12)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        if (!r.bilevel) continue;
        // Bilevel pictures are kept bit for bit: the embedded image, read back as PBM (1 is black).
        ASSERT_EQ(std::system(("pdfimages '" + pdf + "' '" + dir_ + "/img'").c_str()), 0);
        const std::string pbm = Slurp(dir_ + "/img-000.pbm");
        const std::string header = "P4\n64 48\n";
        // P4 packs 8 pixels into each byte: 64 pixels make 8 bytes a row, and 48 rows make 384
        // bytes.
        ASSERT_EQ(pbm.size(), header.size() + 8 * 48);
        std::string expected = header;
        for (uint32_t y = 0; y < 48; ++y)
            for (uint32_t x = 0; x < 64; x += 8)
                expected += static_cast<char>(BlockIsOne(x, y) == (r.c1 == black) ? 0xFF : 0x00);
        EXPECT_EQ(pbm, expected);
        std::remove((dir_ + "/img-000.pbm").c_str());
    }
    EXPECT_TRUE(Listing(tmp_).empty());  // every temporary file is gone
}

TEST_F(PdfExport, ProgressIsReportedAndCancellingWritesNothing) {
    const std::vector<std::string> images = {SaveSolid(dir_ + "/a.png", 40, 30, 24, kFormatPng),
                                             SaveSolid(dir_ + "/b.png", 40, 30, 24, kFormatPng)};
    const std::string pdf = dir_ + "/out.pdf";
    // The expected counts fit calls that report 0, 1 and 2 pages done. With stopAt 1 the second
    // call returns false; with stopAt 2 the third one does; 3 never matches, so the run finishes.
    for (size_t stopAt : {size_t{1}, size_t{2}, size_t{3}}) {  // before page 2, at the end, never
        std::vector<size_t> seen;
        PdfExportOptions options;
        options.progress = [&](size_t done, size_t total) {
            EXPECT_EQ(total, 2u);
            seen.push_back(done);
            return done != stopAt;
        };
        RasterImage work;
        std::string message;
        const bool ok = ExportImagesToPdf(images, pdf, work, message, options);
        EXPECT_EQ(ok, stopAt == 3) << stopAt;
        EXPECT_EQ(seen.size(), std::min<size_t>(stopAt + 1, 3)) << stopAt;
        // Even a cancel after the last page leaves no out.pdf.
        EXPECT_EQ(Listing(dir_).count("out.pdf"), ok ? 1u : 0u) << stopAt;
        if (!ok) {
            EXPECT_NE(message.find("cancelled"), std::string::npos) << message;
        }
        EXPECT_TRUE(Listing(tmp_).empty());
    }
}
