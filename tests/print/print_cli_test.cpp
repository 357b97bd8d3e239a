// velloc-cli print-pdf and stamp run as programs: the placed rectangle of each print-scaling mode, the PDF
// rendered back with pdftoppm, and stamps read back from the written image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "../support/cli_runner.h"
#include "raster_image.h"

using namespace velloc;
using velloc::test::RunCli;

namespace {

// Makes a fresh folder under /tmp for one test and removes it with all its contents when the test
// ends, so one test's outputs never reach another.
struct TempDir {
    TempDir() {
        // mkdtemp replaces the six X's in place, so the template has to be a writable array and
        // not a string literal.
        char t[] = "/tmp/velloc-print-XXXXXX";
        path = mkdtemp(t);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    // dir / "name" gives a path inside the folder.
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// A 24-bit image of one colour with a black square block at its top-left corner (a sixteenth of the
// width, at least 8 pixels), saved as BMP.
std::string WriteImage(const TempDir& dir, const std::string& name, int w, int h, Rgb colour) {
    RasterImage img(w, h, 24, kFormatBmp);
    // For 3072 pixels the block is 192 pixels; below 128 pixels wide it stays at 8.
    const int block = std::max(8, w / 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixelColor(x, y, (x < block && y >= h - block) ? Rgb{} : colour);
    const std::string path = dir / name;
    EXPECT_TRUE(img.Save(path, kFormatBmp));
    return path;
}

// Values after "key=" on stderr, comma-separated.
std::vector<int> Field(const std::string& text, const std::string& key) {
    std::vector<int> v;
    // Only the first "key=" is read. A missing key gives an empty vector, which the size checks
    // then report.
    const size_t at = text.find(key + "=");
    if (at == std::string::npos) return v;
    const char* p = text.c_str() + at + key.size() + 1;
    for (;;) {
        char* end = nullptr;
        // strtol stops at the first non-digit. A comma after the number means another value
        // follows; anything else ends the list.
        v.push_back(int(std::strtol(p, &end, 10)));
        if (*end != ',') break;
        p = end + 1;
    }
    return v;
}

// The page rendered at `dpi` by pdftoppm (PPM on stdout), as rows of RGB.
struct Page {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const {
        // pdftoppm writes rows top to bottom at three bytes per pixel, so y here counts from the
        // top of the page.
        const size_t i = (size_t(y) * w + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};
Page Render(const std::string& pdf, int dpi) {
    Page page;
    // -f 1 -l 1 renders only the first page. The path is single-quoted for the shell, and
    // pdftoppm's messages are dropped.
    const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 '" + pdf + "' 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return page;
    int maxval = 0;
    // The header is "P6 width height maxval". The fgetc consumes the one whitespace byte after
    // maxval so that fread starts at the first pixel. A short read empties rgb, which the tests
    // check.
    if (std::fscanf(p, "P6 %d %d %d", &page.w, &page.h, &maxval) == 3 && std::fgetc(p) != EOF) {
        page.rgb.resize(size_t(page.w) * page.h * 3);
        if (std::fread(page.rgb.data(), 1, page.rgb.size(), p) != page.rgb.size()) page.rgb.clear();
    }
    pclose(p);
    return page;
}

bool Near(Rgb a, Rgb b) {
    // Each channel may differ by up to 11, leaving room for the renderer's colour conversion and
    // edge blending. Channels are promoted to int before the subtraction.
    return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12;
}

TEST(PrintPdf, PlacesTheImageAsTheModeSaysCentredOnThePrintableArea) {
    TempDir dir;
    const std::string wide = WriteImage(dir, "wide.bmp", 1920, 1080, {40, 90, 200});
    const std::string large = WriteImage(dir, "large.bmp", 3072, 1536, {40, 90, 200});
    const std::string small = WriteImage(dir, "small.bmp", 60, 40, {40, 90, 200});
    struct Row {
        std::vector<std::string> args;
        int width, height;  // device pixels
    };
    // At 96 dpi, 1920 × 1080 pixels are 20 × 11.25 inches: 12000 × 6750 at 600 dpi and half that
    // at 300. Fit takes 3072 × 1536 (32 × 16 inches) and scales it by 8 / 32 to 4800 × 2400 on
    // portrait Letter, or by 11 / 32 to 6600 × 3300 in landscape. The row with no --mode gets the
    // fit result.
    const Row rows[] = {
        {{wide, "--mode", "96", "--dpi", "600"}, 12000, 6750},
        {{wide, "--mode", "96", "--dpi", "300", "--landscape"}, 6000, 3375},
        {{large, "--mode", "fit", "--dpi", "600", "--paper", "Letter"}, 4800, 2400},  // 8 × 11 inches
        {{large, "--dpi", "600", "--paper", "Letter", "--landscape"}, 6600, 3300},    // 11 × 8 inches
        {{small, "--paper", "A4"}, 3000, 2000},  // under one inch: scaled as one inch, by 8 whole inches
    };
    for (const Row& r : rows) {
        // Every row writes the same out.pdf. The first entry of r.args is the input and the rest
        // are options.
        std::vector<std::string> args{"print-pdf", r.args[0], dir / "out.pdf"};
        args.insert(args.end(), r.args.begin() + 1, r.args.end());
        const auto run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<int> area = Field(run.err, "printable"), placed = Field(run.err, "placed");
        ASSERT_EQ(area.size(), 2u) << run.err;
        ASSERT_EQ(placed.size(), 4u) << run.err;
        EXPECT_EQ(placed[2], r.width) << run.err;
        EXPECT_EQ(placed[3], r.height) << run.err;
        // Centring: left and top are half of what the printable area leaves over, and they are
        // negative when the placed size is larger than the area.
        EXPECT_EQ(placed[0], (area[0] - r.width) / 2) << run.err;
        EXPECT_EQ(placed[1], (area[1] - r.height) / 2) << run.err;
    }
}

TEST(PrintPdf, ThePdfShowsTheImageWhereItWasPlaced) {
    TempDir dir;
    const std::string large = WriteImage(dir, "large.bmp", 3072, 1536, {40, 90, 200});
    const auto run = RunCli({"print-pdf", large, dir / "out.pdf", "--paper", "Letter", "--dpi", "600"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // placed=150,2100,4800,2400 of 5100 × 6600: at 20 dpi, x 5...165 and y 70...150 of a 170 × 220 page.
    const Page page = Render(dir / "out.pdf", 20);
    ASSERT_EQ(std::make_tuple(page.w, page.h), std::make_tuple(170, 220));
    ASSERT_FALSE(page.rgb.empty());
    const Rgb white{255, 255, 255}, blue{40, 90, 200};
    EXPECT_TRUE(Near(page.At(85, 110), blue));
    EXPECT_TRUE(Near(page.At(160, 145), blue));
    EXPECT_TRUE(Near(page.At(2, 110), white));    // left of the image
    EXPECT_TRUE(Near(page.At(168, 110), white));  // right of it
    EXPECT_TRUE(Near(page.At(85, 65), white));    // above
    EXPECT_TRUE(Near(page.At(85, 155), white));   // below
    // The 192-pixel block scales to 300 device pixels, which is 10 page pixels at 20 dpi, so it
    // covers x 5...15 and y 70...80 from the top. A picture turned upside down would show blue at
    // (6, 71).
    EXPECT_TRUE(Near(page.At(6, 71), Rgb{}));     // the image's top-left block: not turned over
}

TEST(PrintPdf, RefusesWhatItCannotPrint) {
    TempDir dir;
    const std::string img = WriteImage(dir, "a.bmp", 10, 10, {1, 2, 3});
    // Each row is wrong in one way: a missing input, an unknown mode, an unknown paper, zero dpi,
    // an output folder that does not exist, or no output path.
    const std::vector<std::vector<std::string>> rows = {
        {"print-pdf", dir / "missing.bmp", dir / "o.pdf"},  {"print-pdf", img, dir / "o.pdf", "--mode", "95"},
        {"print-pdf", img, dir / "o.pdf", "--paper", "A0"}, {"print-pdf", img, dir / "o.pdf", "--dpi", "0"},
        {"print-pdf", img, dir / "no-folder/o.pdf"},        {"print-pdf", img},
    };
    for (const auto& args : rows) {
        const auto run = RunCli(args);
        EXPECT_NE(run.exitCode, 0) << args.back();
        // The error text goes to stderr and has to name the program.
        EXPECT_NE(run.err.find("velloc-cli"), std::string::npos) << run.err;
    }
    // No refused run may leave a PDF behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "o.pdf"));
}

// Colours of the written image, and the box the stamp reported (left, top, width, height).
std::set<std::tuple<int, int, int>> Colours(const RasterImage& img) {
    // Collects each distinct pixel colour, so a check can tell two-colour drawing from smoothed
    // edges.
    std::set<std::tuple<int, int, int>> set;
    for (uint32_t y = 0; y < img.Height(); ++y)
        for (uint32_t x = 0; x < img.Width(); ++x) {
            const Rgb c = img.PixelColor(x, y);
            set.insert({c.r, c.g, c.b});
        }
    return set;
}

TEST(Stamp, DrawsTheStampAtThePointWithItsBoxAndSmoothing) {
    TempDir dir;
    const std::string black = dir / "black.bmp";
    // A new image is all black, and the checks outside the box rely on that.
    ASSERT_TRUE(RasterImage(300, 120, 24, kFormatBmp).Save(black, kFormatBmp));
    {
        // A white box at transparency 0.5 over black: grey 127 where there is no letter.
        const auto run = RunCli({"stamp", black, dir / "box.bmp", "--text", "Box", "--size", "24", "--box",
                                 "#ffffff", "--transparency", "0.5", "--color", "#ff0000", "--at", "20,30"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // stamp reports its box as left, top, width and height on stdout, whereas print-pdf
        // reports on stderr.
        const std::vector<int> box = Field(run.out, "stamp");
        ASSERT_EQ(box.size(), 4u) << run.out;
        EXPECT_EQ(std::make_tuple(box[0], box[1]), std::make_tuple(20, 30));
        RasterImage out(dir / "box.bmp", kFormatBmp);
        // Stamp coordinates count from the top, while PixelColor rows count from the bottom, hence
        // the flip.
        auto at = [&](int x, int y) { return out.PixelColor(x, int(out.Height()) - 1 - y); };
        // White 255 at transparency 0.5 over black 0 is 127.5, which comes out as 127. These
        // points lie inside the box and away from the letters.
        EXPECT_EQ(at(box[0] + box[2] - 2, box[1] + 1), (Rgb{127, 127, 127}));  // the box's right margin
        EXPECT_EQ(at(box[0] + 1, box[1] + box[3] - 1), (Rgb{127, 127, 127}));
        // One pixel past each edge stays black, so the reported width and height are the box's
        // exact extent.
        EXPECT_EQ(at(box[0] - 1, box[1]), Rgb{});  // outside
        EXPECT_EQ(at(box[0], box[1] - 1), Rgb{});
        EXPECT_EQ(at(box[0] + box[2], box[1]), Rgb{});
        EXPECT_EQ(at(box[0], box[1] + box[3]), Rgb{});
        EXPECT_TRUE(Colours(out).count({255, 0, 0}));  // solid letters
    }
    // The same text (a line break, Chinese and Japanese letters, bold and italic) is drawn with
    // smoothing off and on. Off must give only the black ground and pure green; on must add
    // blended edge colours.
    for (bool smooth : {false, true}) {
        std::vector<std::string> args{
            "stamp",   black,         dir / "text.bmp", "--text", "Smooth\n漢字 かな",
            "--font",  "DejaVu Sans", "--italic",       "--bold", "--color",
            "#00ff00", "--align",     "right",          "--at",   "290,10"};
        if (smooth) args.push_back("--smooth");
        const auto run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<int> box = Field(run.out, "stamp");
        ASSERT_EQ(box.size(), 4u) << run.out;
        // Right alignment puts the box's right edge, left plus width, on the x of --at.
        EXPECT_EQ(box[0] + box[2], 290);  // right aligned at the point
        const auto colours = Colours(RasterImage(dir / "text.bmp", kFormatBmp));
        if (smooth)
            EXPECT_GT(colours.size(), 10u);
        else
            EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {0, 255, 0}}));
    }
}

TEST(Stamp, RefusesBadArguments) {
    TempDir dir;
    const std::string img = dir / "a.bmp";
    ASSERT_TRUE(RasterImage(20, 20, 24, kFormatBmp).Save(img, kFormatBmp));
    // Each row lacks or misstates one thing: the point, the text, the second coordinate, a colour
    // given by name instead of a # value, an unknown alignment, a zero size, an unknown output
    // extension, or a missing input.
    const std::vector<std::vector<std::string>> rows = {
        {"stamp", img, dir / "o.bmp", "--text", "x"},               // no --at
        {"stamp", img, dir / "o.bmp", "--at", "1,1"},               // no --text
        {"stamp", img, dir / "o.bmp", "--text", "x", "--at", "1"},  // one coordinate
        {"stamp", img, dir / "o.bmp", "--text", "x", "--at", "1,1", "--color", "red"},
        {"stamp", img, dir / "o.bmp", "--text", "x", "--at", "1,1", "--align", "middle"},
        {"stamp", img, dir / "o.bmp", "--text", "x", "--at", "1,1", "--size", "0"},
        {"stamp", img, dir / "o.xyz", "--text", "x", "--at", "1,1"},
        {"stamp", dir / "missing.bmp", dir / "o.bmp", "--text", "x", "--at", "1,1"},
    };
    for (const auto& args : rows) {
        const auto run = RunCli(args);
        EXPECT_NE(run.exitCode, 0) << args.back();
    }
    // No refused run may leave the output image behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "o.bmp"));
}

}  // namespace
