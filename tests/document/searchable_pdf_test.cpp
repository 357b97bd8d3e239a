// velloc-cli pdf --ocr read back with poppler's tools and qpdf: the text layer copies out as `ocr` prints
// the same page (CJK without blanks between characters, Latin words with theirs), its font is embedded,
// the file is sound, and the text of a page laid askew (levelled by the recognition) sits on the words of
// its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

#include "../support/cli_runner.h"
#include "pdf_test_support.h"

using namespace velloc;
using namespace velloc::testing;

namespace {

const std::string kData = std::string(VELLOC_TEST_DATA_DIR) + "pdf/";

// The non-empty lines of a text, each without blanks at its ends (pdftotext ends pages in a form feed).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t\f\r");
        if (first == std::string::npos) continue;
        lines.push_back(line.substr(first, line.find_last_not_of(" \t\f\r") - first + 1));
    }
    return lines;
}

}  // namespace

TEST(SearchablePdf, TextCopiesOutAsRecognisedInEveryScript) {
    const ScopedTempDir dir;
    struct Row {
        const char* image;
        const char* lang;
        const char* word;  // a piece of the page's text the recognition must find
    };
    const Row rows[] = {
        {"en.png", "en", "Searchable pages"},
        {"zh.png", "zh", "中文文本"},
        {"ja.png", "ja", "日本語"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.image);
        const std::string image = kData + r.image;
        const std::string pdf = dir.path + "/" + r.lang + ".pdf";
        const auto made = test::RunCli({"pdf", "--ocr", "--lang", r.lang, "-o", pdf, image});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const auto ocr = test::RunCli({"ocr", "--lang", r.lang, image});
        ASSERT_EQ(ocr.exitCode, 0) << ocr.err;
        ASSERT_NE(ocr.out.find(r.word), std::string::npos) << ocr.out;
        // The same lines, character for character: no blank between CJK characters, one between words.
        EXPECT_EQ(Lines(test::ShellOutput("pdftotext '" + pdf + "' -")), Lines(ocr.out));
        // The picture stays as it was: the page is as large as the image and shows it.
        const auto sizes = PdfPageSizes(pdf);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].w, 900);
        const std::string fonts = test::ShellOutput("pdffonts '" + pdf + "'");
        EXPECT_TRUE(
            std::regex_search(fonts, std::regex(R"(GlyphLessFont\s+CID TrueType\s+Identity-H\s+yes)")))
            << fonts;
        EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' >/dev/null").c_str()), 0);
    }
}

TEST(SearchablePdf, TextOfAPageLaidAskewLiesOnItsWords) {
    const ScopedTempDir dir;
    const std::string image = kData + "skewed-en.png";  // printed lines turned 4 degrees counter-clockwise
    const std::string pdf = dir.path + "/skewed.pdf";
    const auto made = test::RunCli({"pdf", "--ocr", "-o", pdf, image});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The lines read as recognised, though the engine found them on the levelled page.
    const auto ocr = test::RunCli({"ocr", image});
    ASSERT_EQ(ocr.exitCode, 0) << ocr.err;
    EXPECT_EQ(Lines(test::ShellOutput("pdftotext '" + pdf + "' -")), Lines(ocr.out));
    // Word boxes as pdftotext finds them.
    const std::string html = test::ShellOutput("pdftotext -bbox '" + pdf + "' -");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    struct Box {
        double x, y;
        std::string text;
    };
    std::vector<Box> words;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        words.push_back({(std::stod((*it)[1]) + std::stod((*it)[3])) / 2,
                         (std::stod((*it)[2]) + std::stod((*it)[4])) / 2, (*it)[5]});
    ASSERT_GE(words.size(), 8u) << html;
    // Each word's centre is on the print of that word in the picture (within a few pixels), at the ends of
    // the turned lines too.
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(RenderPage(pdf, 1, w, h, rgb));
    for (const Box& b : words) {
        int darkest = 255;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                const int x = static_cast<int>(b.x) + dx, y = static_cast<int>(b.y) + dy;
                if (x >= 0 && y >= 0 && x < w && y < h)
                    darkest = std::min<int>(darkest, rgb[(static_cast<size_t>(y) * w + x) * 3]);
            }
        EXPECT_LT(darkest, 128) << b.text << " at " << b.x << "," << b.y;
    }
}

TEST(SearchablePdf, RefusesWhatItCannotDoAndWritesNothing) {
    const ScopedTempDir dir;
    const std::string pdf = dir.path + "/out.pdf";
    struct Row {
        std::vector<std::string> args;
        const char* mention;
    };
    const Row rows[] = {
        {{"pdf", "--ocr", "--lang", "xx", "-o", pdf, kData + "en.png"}, "unknown language"},
        {{"pdf", "--ocr", "-o", pdf, kData + "en.png", dir.path + "/missing.png"}, "missing.png"},
    };
    for (const Row& r : rows) {
        const auto result = test::RunCli(r.args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.err.find(r.mention), std::string::npos) << result.err;
        EXPECT_TRUE(Slurp(pdf).empty()) << r.mention;
    }
}
