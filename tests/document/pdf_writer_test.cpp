/*
 * Drives PdfWriter directly: Begin, then AddJpegPage for each page, optionally followed by
 * AddTextLayer, then End with the output path. The tests check page sizes, rendering, the open
 * action and JPEG bytes embedded unchanged. They also check that a failed page leaves the writer
 * unhappy with a message and that End then writes nothing. The last test reads the text layer back
 * with pdftotext.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "pdf_test_support.h"
#include "pdf_writer.h"

using namespace velloc;
using namespace velloc::testing;

TEST(PdfWriter, OnePagePerImageSizedInPointsOpeningAtTheLastPage) {
    const ScopedTempDir scoped;
    const std::string& dir = scoped.path;
    struct Page {
        int w, h;
        uint8_t r, g, b;
        bool gray;
    };
    const Page pages[] = {
        {300, 200, 200, 30, 30, false}, {120, 480, 30, 200, 30, false}, {64, 64, 90, 90, 90, true}};
    PdfWriter writer;
    ASSERT_TRUE(writer.Begin());
    for (size_t i = 0; i < 3; ++i) {
        const Page& p = pages[i];
        const std::string jpg = dir + "/p" + std::to_string(i) + ".jpg";
        ASSERT_TRUE(WriteSolidJpeg(jpg, p.w, p.h, p.r, p.g, p.b, p.gray));
        ASSERT_TRUE(writer.AddJpegPage(jpg)) << writer.Error();
    }
    const std::string pdf = dir + "/out.pdf";
    ASSERT_TRUE(writer.End(pdf)) << writer.Error();

    const auto sizes = PdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(sizes[i].w, pages[i].w);
        EXPECT_DOUBLE_EQ(sizes[i].h, pages[i].h);
        int w = 0, h = 0;
        uint8_t rgb[3];
        ASSERT_TRUE(RenderPageCentre(pdf, static_cast<int>(i) + 1, w, h, rgb));
        // At 72 dpi the render is as large as the JPEG, so the image fills the page.
        EXPECT_EQ(w, pages[i].w);  // the image fills the page at 72 dpi
        EXPECT_EQ(h, pages[i].h);
        EXPECT_NEAR(rgb[0], pages[i].r, 6);
        // Grey renders with equal channels, so green is compared with r; blue is not checked.
        EXPECT_NEAR(rgb[1], pages[i].gray ? pages[i].r : pages[i].g, 6);
    }
    const std::string bytes = Slurp(pdf);
    const std::vector<int> pageObjects = PageObjects(bytes);
    ASSERT_EQ(pageObjects.size(), 3u);
    double top = 0;
    EXPECT_EQ(OpenActionPageObject(bytes, top), pageObjects.back());
    // For the third page that height is 64.
    EXPECT_DOUBLE_EQ(top, pages[2].h);  // the view starts at the top of the last page
    // The JPEG data goes in unchanged: the third file's bytes appear whole in the PDF.
    EXPECT_NE(bytes.find(Slurp(dir + "/p2.jpg")), std::string::npos);
}

TEST(PdfWriter, LibraryErrorsBecomeMessagesAndNothingIsWritten) {
    const ScopedTempDir scoped;
    const std::string& dir = scoped.path;
    const std::string pdf = dir + "/keep.pdf";
    // keep.pdf holds "old", so each failed End can be shown to leave it untouched.
    ASSERT_TRUE(std::system(("printf old > '" + pdf + "'").c_str()) == 0);

    struct Row {
        const char* name;
        int w, h;  // 0: the file is not a JPEG
        const char* expected;
    };
    // A width of 14401 and a 2 x 2 picture are both refused as page sizes; missing.jpg (-1) is
    // never created.
    const Row rows[] = {
        {"wide.jpg", 14401, 8, "page size"},
        {"tiny.jpg", 2, 2, "page size"},
        {"notjpeg.jpg", 0, 0, "JPEG"},
        {"missing.jpg", -1, -1, "open"},
    };
    for (const Row& r : rows) {
        const std::string jpg = dir + "/" + r.name;
        if (r.w > 0) {
            ASSERT_TRUE(WriteSolidJpeg(jpg, r.w, r.h, 1, 2, 3));
        } else if (r.w == 0) {
            ASSERT_EQ(std::system(("printf 'GIF89a....' > '" + jpg + "'").c_str()), 0);
        }
        PdfWriter writer;
        ASSERT_TRUE(writer.Begin());
        // Each row uses a new writer, so one failure does not carry over into the next row.
        EXPECT_FALSE(writer.AddJpegPage(jpg)) << r.name;
        EXPECT_FALSE(writer.Happy());
        EXPECT_NE(writer.Error().find(r.expected), std::string::npos) << r.name << ": " << writer.Error();
        EXPECT_FALSE(writer.End(pdf));
        EXPECT_EQ(Slurp(pdf), "old") << r.name;
    }
}

// The text layer read back with pdftotext: Latin runs keep the blank between them, CJK runs cut at a
// gap on one line join without one, and the font is embedded once for every page.
TEST(PdfWriter, TextLayerCopiesOutWithBlanksOnlyBetweenLatinWords) {
    const ScopedTempDir scoped;
    const std::string& dir = scoped.path;
    const std::string font = std::string(VELLOC_PROGRAM_DIR) + "ocr/data/pdf.ttf";
    const std::string jpg = dir + "/page.jpg";
    ASSERT_TRUE(WriteSolidJpeg(jpg, 600, 200, 250, 250, 250));
    struct Row {
        std::vector<PdfTextRun> runs;
        std::string copied;
    };
    const Row rows[] = {
        {{{u"Latin words", 20, 20, 220, 60}, {u"keep blanks", 240, 20, 440, 60}}, "Latin words keep blanks"},
        {{{u"中文文本", 20, 20, 180, 60}, {u"复制正确", 300, 20, 460, 60}}, "中文文本复制正确"},
        {{{u"日本語", 20, 100, 140, 140}, {u"の文書", 140, 100, 260, 140}}, "日本語の文書"},
    };
    PdfWriter writer;
    ASSERT_TRUE(writer.Begin());
    for (const Row& r : rows) {
        ASSERT_TRUE(writer.AddJpegPage(jpg)) << writer.Error();
        // Every page reuses the same 600 x 200 JPEG and the same font file, with its row's runs.
        ASSERT_TRUE(writer.AddTextLayer(PdfTextLayer{r.runs, 0}, font)) << writer.Error();
    }
    const std::string pdf = dir + "/text.pdf";
    ASSERT_TRUE(writer.End(pdf)) << writer.Error();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string page = std::to_string(i + 1);
        ASSERT_EQ(
            std::system(
                ("pdftotext -f " + page + " -l " + page + " '" + pdf + "' '" + dir + "/p.txt'").c_str()),
            0);
        std::string copied = Slurp(dir + "/p.txt");
        // pdftotext ends lines with newlines and pages with a form feed; trimming them leaves just
        // the copied text.
        while (!copied.empty() && (copied.back() == '\n' || copied.back() == '\f'))
            copied.pop_back();
        EXPECT_EQ(copied, rows[i].copied);
    }
    // One embedded font object serves every page.
    const std::string bytes = Slurp(pdf);
    size_t fonts = 0;
    // Counts every /FontFile2 key in the raw bytes; a count of one means all three pages share one
    // embedded font.
    for (size_t at = 0; (at = bytes.find("/FontFile2", at)) != std::string::npos; ++at)
        ++fonts;
    EXPECT_EQ(fonts, 1u);
}
