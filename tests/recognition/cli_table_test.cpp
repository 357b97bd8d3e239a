// velloc-cli ocr --grid-json and --table on a generated page with a ruled table.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/cli_runner.h"
#include "atomic_file.h"
#include "text_image.h"
#include "zip_package.h"

namespace velloc {
namespace {

// Rules at x 60, 360, 660 and y 100, 160, 220 on a 720 x 300 page: a header cell over both columns, then
// two cells; a title above.
class CliTable : public testing::Test {
  protected:
    // Runs once for the whole suite, so dir_ is static and both tests share the saved pages.
    static void SetUpTestSuite() {
        dir_ = testing::TempDir() + "velloc_cli_table/";
        std::filesystem::create_directories(dir_);
        // "PRICES" sits above the table (y 40, first rule at 100). "FRUIT" is in the header row
        // (100 to 160), and "APPLE" and "PEAR" are in the lower row, left and right of the rule at
        // x 360.
        RasterImage page = test::RenderText(
            {{"PRICES", 300, 40}, {"FRUIT", 140, 130}, {"APPLE", 120, 190}, {"PEAR", 420, 190}}, 720, 300);
        // Blackens x0 up to x1 - 1 and y0 up to y1 - 1, in top-down picture coordinates. With a
        // height of 300, picture row y is stored row 299 - y.
        const auto ink = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    page.Row(static_cast<uint32_t>(299 - y))[x] = 0;  // rows count from the bottom
        };
        // Three horizontal rules, 2 pixels thick, running from x 60 to 661 so they cover the right
        // vertical at 660 and 661.
        for (int y : {100, 160, 220})
            ink(60, y, 662, y + 2);
        // The outer verticals run through both rows, from y 100 to 221.
        for (int x : {60, 660})
            ink(x, 100, x + 2, 222);
        // The middle rule starts at y 160. The header row has no rule between its columns, which
        // makes its cell span both.
        ink(360, 160, 362, 222);
        ASSERT_TRUE(page.Save(dir_ + "table.png", kFormatPng));
        RasterImage plain = test::RenderText({{"NO TABLE HERE", 40, 40}}, 600, 120);
        ASSERT_TRUE(plain.Save(dir_ + "plain.png", kFormatPng));
    }
    static std::string dir_;
};
// The static member needs this definition outside the class.
std::string CliTable::dir_;

TEST_F(CliTable, GridJsonGivesRulesAndCellsInImagePixels) {
    const auto r = test::RunCli({"ocr", "--grid-json", "--lang", "en", dir_ + "table.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Rule positions within a few pixels of the drawn ones (the frame of the table may move the outer
    // ones inside their byte).
    const std::string& out = r.out;
    // rfind at position 0 checks only that the output starts with this prefix.
    ASSERT_EQ(out.rfind("{\"cols\": [", 0), 0u) << out;
    int c0 = 0, c1 = 0, c2 = 0, r0 = 0, r1 = 0, r2 = 0;
    // sscanf must fill all six numbers, which fixes the exact separators of the cols and rows
    // arrays.
    ASSERT_EQ(std::sscanf(out.c_str(), "{\"cols\": [%d, %d, %d], \"rows\": [%d, %d, %d]", &c0, &c1, &c2, &r0,
                          &r1, &r2),
              6)
        << out;
    // A tolerance of 4 pixels allows for the outer rules shifting inside their byte.
    EXPECT_NEAR(c0, 60, 4);
    EXPECT_NEAR(c1, 360, 4);
    EXPECT_NEAR(c2, 660, 4);
    EXPECT_NEAR(r0, 100, 4);
    EXPECT_NEAR(r1, 160, 4);
    EXPECT_NEAR(r2, 220, 4);
    // Each cell entry gives four boundary indices and then its text. The header "FRUIT" reaches
    // from column boundary 0 to 2 across row boundaries 0 to 1, and the lower cells each cover a
    // single column.
    EXPECT_NE(out.find("[0, 0, 2, 1, \""), std::string::npos) << out;
    EXPECT_NE(out.find("FRUIT\"]"), std::string::npos) << out;
    EXPECT_NE(out.find("[0, 1, 1, 2, \""), std::string::npos) << out;
    EXPECT_NE(out.find("APPLE\"]"), std::string::npos) << out;
    EXPECT_NE(out.find("[1, 1, 2, 2, \""), std::string::npos) << out;

    const auto none = test::RunCli({"ocr", "--grid-json", dir_ + "plain.png"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    // A page without rules still exits 0, and the JSON has all three arrays empty.
    EXPECT_EQ(none.out, "{\"cols\": [], \"rows\": [], \"cells\": []}\n");
}

TEST_F(CliTable, TableExportWritesTheChosenKind) {
    const std::string docx = dir_ + "out.docx", xlsx = dir_ + "out.xlsx", txt = dir_ + "out.txt";
    // The same command writes all three files; only the -o name and its extension change between
    // them.
    for (const std::string& out : {docx, xlsx, txt}) {
        const auto r = test::RunCli({"ocr", "--table", "--lang", "en", dir_ + "table.png", "-o", out});
        ASSERT_EQ(r.exitCode, 0) << out << r.err;
    }
    PackageParts parts;
    ASSERT_TRUE(UnzipPackage(test::ReadAll(docx), parts));
    std::string document;
    for (const auto& [name, data] : parts)
        if (name == "word/document.xml") document = data;
    // gridSpan 2 is the merged header cell of the Word table.
    EXPECT_NE(document.find("<w:gridSpan w:val=\"2\"/>"), std::string::npos);
    // The title above the ruled lines is written before the table in the document.
    EXPECT_LT(document.find("PRICES"), document.find("<w:tbl>"));
    EXPECT_NE(document.find("PEAR"), std::string::npos);
    ASSERT_TRUE(UnzipPackage(test::ReadAll(xlsx), parts));
    bool merged = false;
    // merged becomes true only if sheet1.xml holds the merge of A1 and B1, the header across both
    // columns.
    for (const auto& [name, data] : parts)
        merged = merged || (name == "xl/worksheets/sheet1.xml" &&
                            data.find("<mergeCell ref=\"A1:B1\"/>") != std::string::npos);
    EXPECT_TRUE(merged);
    // The text export lists the fields top to bottom with "\r\n" line ends, starting with the
    // title.
    EXPECT_EQ(test::ReadAll(txt), "PRICES\r\nFRUIT\r\nAPPLE\r\nPEAR\r\n");

    // Without an output name --table is refused, exiting non-zero.
    const auto noName = test::RunCli({"ocr", "--table", dir_ + "table.png"});
    EXPECT_NE(noName.exitCode, 0);
    EXPECT_NE(noName.err.find("--table wants -o"), std::string::npos) << noName.err;
}

}  // namespace
}  // namespace velloc
