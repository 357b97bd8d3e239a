// The result writers: the .docx and .xlsx packages unzipped and read, the cell references, the extension
// rule, the table exports of a drawn page, and files that stay whole when a write fails.
#include "result_export.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "drawn_page.h"
#include "message_sink.h"
#include "result_layout.h"
#include "sheet_driver.h"
#include "word_driver.h"
#include "zip_package.h"

namespace velloc {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder named from the process id and the test name, so parallel
// runs and separate tests never share files. Messages shown during a test are collected rather
// than displayed.
class ExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velloc-export-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // Every message is recorded and answered with kIdOk, so nothing waits on a dialog; tests
        // compare messages_ to the exact sequence expected.
        SetMessageSink([this](const MessageRequest& r) {
            messages_.push_back(r.text);
            return kIdOk;
        });
    }
    // The sink is cleared before the folder goes, so nothing later calls into a fixture that no
    // longer exists.
    void TearDown() override {
        SetMessageSink(nullptr);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The parts of a written package, by name.
    std::map<std::string, std::string> Unzip(const std::string& path) {
        // Read and unzip failures are non-fatal expectations, so Unzip still returns whatever
        // parts were parsed.
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
        PackageParts parts;
        EXPECT_TRUE(UnzipPackage(bytes, parts)) << path;
        return {parts.begin(), parts.end()};
    }

    fs::path dir_;
    std::vector<std::u16string> messages_;
};

// The search restarts one byte after each hit, so overlapping occurrences are counted too.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(CellReferenceTest, ColumnsAreLettersThenPairs) {
    struct Case {
        int column, row;
        const char* reference;
    };
    // Columns run as bijective base 26: 1..26 are A..Z. 27 = 1·26+1 gives AA, 53 = 2·26+1 gives
    // BA, and 702 = 26·26+26 gives ZZ, the largest two-letter column.
    const Case cases[] = {{1, 1, "A1"},   {26, 3, "Z3"},  {27, 10, "AA10"},
                          {52, 2, "AZ2"}, {53, 2, "BA2"}, {702, 7, "ZZ7"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CellReference(c.column, c.row), c.reference);
        int column = 0, row = 0;
        ASSERT_TRUE(ParseCellReference(c.reference, column, row)) << c.reference;
        EXPECT_EQ(column, c.column) << c.reference;
        EXPECT_EQ(row, c.row) << c.reference;
    }
    int column = 0, row = 0;
    // Rejected in turn: empty text, letters only, digits only, row zero, lower case, three
    // letters, and trailing text after the row.
    for (const char* bad : {"", "A", "1", "A0", "a1", "ABC1", "A1x"})
        EXPECT_FALSE(ParseCellReference(bad, column, row)) << bad;
}

TEST(ExportKindTest, ExtensionChoosesTheWriter) {
    struct Case {
        const char* path;
        ExportKind kind;
    };
    // Only the final extension counts, in any case. A dot in a folder name, no extension, and .txt
    // after .docx all give Text.
    const Case cases[] = {{"/a/r.doc", ExportKind::Word},     {"/a/r.DOCX", ExportKind::Word},
                          {"/a/r.xls", ExportKind::Sheet},    {"/a/R.XLS", ExportKind::Sheet},
                          {"/a/r.xlsx", ExportKind::Sheet},   {"/a/r.txt", ExportKind::Text},
                          {"/a/r", ExportKind::Text},         {"/a.doc/r", ExportKind::Text},
                          {"/a/r.docx.txt", ExportKind::Text}};
    for (const Case& c : cases)
        EXPECT_EQ(ExportKindFor(c.path), c.kind) << c.path;
    EXPECT_EQ(ExportModeFor(ExportKind::Word), 2);
    EXPECT_EQ(ExportModeFor(ExportKind::Sheet), 3);
    EXPECT_EQ(ExportModeFor(ExportKind::Text), 0);
}

TEST_F(ExportTest, WordPackageIsCompleteWithMergedCellsWidthsAndFonts) {
    WordDriver word;
    // Sizes are stored in half points, so 13 points appears as 26 and 12 as 24.
    word.SetFont(kSongFace, 13);
    word.SetBold(true);
    word.SetAlignment(WordDriver::Align::Center);
    word.TypeText("Title <&>");
    word.SetFont(kSongFace, 12);
    word.SetBold(false);
    word.InsertTable(3, 3);
    // Widths are scaled by 20 in the grid: 100 gives 2000, 150 gives 3000, 200 gives 4000.
    ASSERT_TRUE(word.SetColumnWidth(1, 100));
    ASSERT_TRUE(word.SetColumnWidth(2, 150));
    ASSERT_TRUE(word.SetColumnWidth(3, 200));
    ASSERT_TRUE(word.MergeCells(1, 1, 1, 2));   // row 1: grid columns 1-2
    ASSERT_TRUE(word.MergeCells(2, 3, 3, 3));   // column 3 over rows 2-3
    // Row 1's first cell now spans two grid columns while row 2's spans one, so this vertical
    // merge is refused.
    EXPECT_FALSE(word.MergeCells(1, 1, 2, 1));  // a two-column cell over a one-column cell
    // After the merge row 1 has two cells, so cell 3 of row 1 no longer exists; cells are
    // addressed by position in the row, not by grid column.
    EXPECT_FALSE(word.SetCellText(1, 3, "no such cell"));
    ASSERT_TRUE(word.SetCellText(1, 2, "right\r\nsecond line"));
    ASSERT_TRUE(word.SetCellText(2, 3, "tall"));
    word.EndOfDocument();
    word.TypeParagraph();
    word.TypeText("below");
    const std::string path = Path("t.docx");
    ASSERT_TRUE(word.SaveAs(path)) << word.ErrorText();

    auto parts = Unzip(path);
    for (const char* name :
         {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
          "word/styles.xml", "word/settings.xml", "docProps/core.xml", "docProps/app.xml"})
        EXPECT_TRUE(parts.count(name)) << name;
    const std::string& doc = parts["word/document.xml"];
    EXPECT_NE(doc.find("<w:jc w:val=\"center\"/>"), std::string::npos);
    EXPECT_NE(doc.find("Title &lt;&amp;&gt;"), std::string::npos);
    EXPECT_NE(doc.find("w:eastAsia=\"宋体\""), std::string::npos);
    EXPECT_NE(doc.find("<w:b/>"), std::string::npos);
    EXPECT_NE(doc.find("<w:sz w:val=\"26\"/>"), std::string::npos);  // 13 points
    EXPECT_NE(doc.find("<w:sz w:val=\"24\"/>"), std::string::npos);  // 12 points in the cells
    EXPECT_NE(doc.find("<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"4000\"/>"),
              std::string::npos);
    EXPECT_EQ(Count(doc, "<w:gridSpan w:val=\"2\"/>"), 1u);
    EXPECT_EQ(Count(doc, "<w:vMerge w:val=\"restart\"/>"), 1u);
    EXPECT_EQ(Count(doc, "<w:vMerge/>"), 1u);
    EXPECT_EQ(Count(doc, "<w:tr>"), 3u);
    // Row 1 has two cells after its merge. Rows 2 and 3 keep three each, because a vertical merge
    // keeps a continuation cell in row 3.
    EXPECT_EQ(Count(doc, "<w:tc>"), 8u);  // 2 + 3 + 3
    // Every cell holds a paragraph; the table is followed by one.
    EXPECT_EQ(std::regex_search(doc, std::regex("<w:tc>(<w:tcPr>.*?</w:tcPr>)</w:tc>")), false);
    EXPECT_NE(doc.find("second line"), std::string::npos);
    EXPECT_LT(doc.find("</w:tbl>"), doc.find("below"));
}

TEST_F(ExportTest, SpreadsheetPackageHasTheSheetMergesAndSizes) {
    SheetDriver sheet;
    sheet.SetSheetName("recognise output");
    ASSERT_TRUE(sheet.MergeRange("A1", "B1"));
    ASSERT_TRUE(sheet.MergeRange("AA2", "AA3"));
    // "1A" fails the cell reference rule, so no merge is recorded.
    EXPECT_FALSE(sheet.MergeRange("1A", "B1"));
    sheet.SetCellValue(1, 1, "head 表头");
    // Row 2, column 27 lands in cell AA2, inside the merge added above.
    sheet.SetCellValue(2, 27, "far");
    sheet.SetLeftAlignedWrapped(true);
    sheet.SetColumnWidth(1, 30);
    sheet.SetRowHeight(2, 42);
    const std::string path = Path("t.xlsx");
    ASSERT_TRUE(sheet.SaveAs(path)) << sheet.ErrorText();

    auto parts = Unzip(path);
    EXPECT_NE(parts["xl/workbook.xml"].find("name=\"recognise output\""), std::string::npos);
    const std::string& ws = parts["xl/worksheets/sheet1.xml"];
    EXPECT_NE(ws.find("<mergeCell ref=\"A1:B1\"/>"), std::string::npos);
    EXPECT_NE(ws.find("<mergeCell ref=\"AA2:AA3\"/>"), std::string::npos);
    EXPECT_NE(ws.find("<c r=\"AA2\""), std::string::npos);
    EXPECT_NE(ws.find("ht=\"42\""), std::string::npos);
    // A width of 30 characters is written with the padding added, as 30.7109375.
    EXPECT_NE(ws.find("width=\"30.7109375\""), std::string::npos);  // 30 characters and the cell padding
    EXPECT_NE(parts["xl/sharedStrings.xml"].find("head 表头"), std::string::npos);
    const std::string& styles = parts["xl/styles.xml"];
    EXPECT_NE(styles.find("horizontal=\"left\""), std::string::npos);
    EXPECT_NE(styles.find("wrapText=\"1\""), std::string::npos);
    EXPECT_NE(styles.find("<left style=\"thin\">"), std::string::npos);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ExportTest, FailedWritesLeaveWhatWasThereAndNoTemporaryFile) {
    // A target that cannot be replaced (a folder holding a file) makes every writer fail at the last step.
    for (const char* name : {"old.docx", "old.xlsx", "old.txt"}) {
        const std::string path = Path(name);
        // A folder stands where each file should go, and a file inside it keeps the folder from
        // being replaced.
        fs::create_directories(path);
        ASSERT_TRUE(WriteFileAtomically(path + "/keep", "previous"));
        bool written = true;
        if (ExportKindFor(path) == ExportKind::Word) {
            WordDriver word;
            word.TypeText("new");
            written = word.SaveAs(path);
            EXPECT_FALSE(word.ErrorText().empty());
        } else if (ExportKindFor(path) == ExportKind::Sheet) {
            SheetDriver sheet;
            sheet.SetCellValue(1, 1, "new");
            written = sheet.SaveAs(path);
            EXPECT_FALSE(sheet.ErrorText().empty());
        } else {
            written = WritePlainText(path, "new");
        }
        EXPECT_FALSE(written) << name;
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path + "/keep", bytes));
        EXPECT_EQ(bytes, "previous") << name;
    }
    // The three folders are all that remain; no writer left a temporary file beside its target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

// The bytes come back unchanged, with no change to line endings or characters.
TEST_F(ExportTest, PlainTextIsWrittenAsItIs) {
    const std::string path = Path("r.txt");
    ASSERT_TRUE(WritePlainText(path, "line 1\r\n文字"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "line 1\r\n文字");
}

// A drawn table page: title above, a merged header, a note below.
void DrawExportPage(test::DrawnPage& page) {
    // The title sits alone above the ruled box, and the note sits below it.
    page.Text(330, 40, 470, 70, "Title");
    page.HRule(100, 100, 700);
    page.HRule(180, 100, 700);
    page.HRule(260, 100, 700);
    page.VRule(100, 100, 260);
    // The middle rule runs only over the lower band, so the header band is one cell over two grid
    // columns.
    page.VRule(300, 180, 260);
    page.VRule(700, 100, 260);
    page.Text(130, 120, 250, 150, "Head");
    page.Text(130, 200, 250, 230, "left");
    page.Text(330, 200, 470, 230, "right");
    page.Text(130, 300, 400, 330, "Note");
}

TEST_F(ExportTest, WordTableExportRebuildsTheTable) {
    test::DrawnPage page(800, 600);
    DrawExportPage(page);
    // The source joins the default engine table, the drawn image and its fields, and code page
    // 65001.
    const ExportSource source{&DefaultEngineApi(), page.Image(), page.Fields(), 65001};
    ASSERT_TRUE(PageHasTable(source));
    // An upper-case .DOC still selects the Word table writer.
    const std::string path = Path("table.DOC");
    ASSERT_TRUE(ExportWordTable(path, source));
    EXPECT_TRUE(messages_.empty());
    const std::string doc = Unzip(path)["word/document.xml"];
    // Only the header band and the split band become table rows; the title and the note are
    // written as paragraphs outside the table.
    EXPECT_EQ(Count(doc, "<w:tr>"), 2u);
    EXPECT_EQ(Count(doc, "<w:gridSpan w:val=\"2\"/>"), 1u);
    EXPECT_NE(doc.find(">Title<"), std::string::npos);
    EXPECT_NE(doc.find("<w:sz w:val=\"26\"/>"), std::string::npos);  // the lone centred title, 13 points
    const size_t head = doc.find("Head<"), left = doc.find("left<"), right = doc.find("right<"),
                 note = doc.find("Note<");
    ASSERT_NE(note, std::string::npos);
    EXPECT_LT(doc.find(">Title<"), doc.find("<w:tbl>"));
    EXPECT_LT(head, left);
    EXPECT_LT(left, right);
    EXPECT_LT(doc.find("</w:tbl>"), note);
}

TEST_F(ExportTest, SpreadsheetTableExportMergesAndFillsCells) {
    test::DrawnPage page(800, 600);
    DrawExportPage(page);
    const ExportSource source{&DefaultEngineApi(), page.Image(), page.Fields(), 65001};
    const std::string path = Path("table.xlsx");
    ASSERT_TRUE(ExportSheetTable(path, source));
    auto parts = Unzip(path);
    const std::string& ws = parts["xl/worksheets/sheet1.xml"];
    // The header spanning both columns becomes the merge A1:B1.
    EXPECT_NE(ws.find("<mergeCell ref=\"A1:B1\"/>"), std::string::npos);
    EXPECT_NE(parts["xl/workbook.xml"].find("recognise output"), std::string::npos);
    const std::string& strings = parts["xl/sharedStrings.xml"];
    for (const char* text : {"Head", "left", "right"})
        EXPECT_NE(strings.find(text), std::string::npos) << text;
}

TEST_F(ExportTest, MissingGridOrNameShowsItsMessage) {
    // With no image and no fields there is no grid to rebuild.
    ExportSource none{&DefaultEngineApi(), nullptr, nullptr, 65001};
    EXPECT_FALSE(ExportWordTable(Path("x.docx"), none));
    EXPECT_FALSE(ExportSheetTable(Path("x.xlsx"), none));
    // The empty name gives kMsgNoFileName rather than the layout message, so the name is checked
    // before the layout.
    EXPECT_FALSE(ExportWordTable("", none));
    EXPECT_FALSE(ExportWordPlain("", "text"));
    EXPECT_EQ(messages_, (std::vector<std::u16string>{kMsgTableLayout, kMsgTableLayout, kMsgNoFileName,
                                                      kMsgNoFileName}));
    // A failed export writes no file at the target path.
    EXPECT_FALSE(fs::exists(Path("x.docx")));
}

TEST_F(ExportTest, SaveResultWithoutATableWritesTheTexts) {
    // No recognition: the word processor gets the stored text, a spreadsheet name the view's text as plain.
    ASSERT_TRUE(SaveResult(nullptr, Path("a.doc"), "stored text", "view text"));
    EXPECT_NE(Unzip(Path("a.doc"))["word/document.xml"].find(">stored text<"), std::string::npos);
    ASSERT_TRUE(SaveResult(nullptr, Path("a.XLS"), "stored text", "view text"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Path("a.XLS"), bytes));
    EXPECT_EQ(bytes, "view text");
    ASSERT_TRUE(SaveResult(nullptr, Path("a.txt"), "stored text", "view text"));
    ASSERT_TRUE(ReadWholeFile(Path("a.txt"), bytes));
    EXPECT_EQ(bytes, "stored text");
}

}  // namespace
}  // namespace velloc
