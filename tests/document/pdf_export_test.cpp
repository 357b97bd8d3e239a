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

std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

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
    const auto before = Listing(dir_);
    RasterImage work;
    std::string message;
    const std::string pdf = dir_ + "/out.pdf";
    ASSERT_TRUE(ExportImagesToPdf(images, pdf, work, message)) << message;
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
    ASSERT_TRUE(RenderPageCentre(pdf, 1, w, h, rgb));
    EXPECT_NEAR(rgb[0], 150, 8);
    EXPECT_NEAR(rgb[1], 60, 8);
    EXPECT_NEAR(rgb[2], 20, 8);
    EXPECT_EQ(work.Width(), 64u);  // the work image holds the last exported picture
    // No temporary JPEG beside the user's images, none left in the temporary folder.
    auto after = Listing(dir_);
    after.erase("out.pdf");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Listing(tmp_).empty());
}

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
    EXPECT_TRUE(ExportImagesToPdf({}, pdf, work, message));
    EXPECT_EQ(Listing(dir_).count("out.pdf"), 0u);
    EXPECT_TRUE(Listing(tmp_).empty());
}

TEST_F(PdfExport, CommandLineWritesTheSamePdfAndFailsClearly) {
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
    ASSERT_EQ(std::system(("printf x > '" + dir_ + "/notes.txt'").c_str()), 0);
    EXPECT_NE(std::system(
                  ("'" + cli + "' pdf -o '" + bad + "' '" + a + "' '" + dir_ + "/notes.txt' 2>'" + err + "'")
                      .c_str()),
              0);
    EXPECT_NE(Slurp(err).find("notes.txt"), std::string::npos) << Slurp(err);
    EXPECT_EQ(Listing(dir_).count("bad.pdf"), 0u);
    EXPECT_NE(std::system(("'" + cli + "' pdf '" + a + "' 2>/dev/null").c_str()), 0);  // no -o
}
