#pragma once

#include <string>
#include <vector>

namespace velloc {

// The word processor the export drives, in process: a document with a selection, and exactly the
// operations the export uses. Save writes a .docx package (WordprocessingML, zipped) through a temporary
// file renamed over the target. Texts and face names are UTF-8; sizes in points.
//
// The selection is at the end of the document, or on the table after InsertTable/SelectTable. Typed text
// goes into the current paragraph; "\r\n", "\r" and "\n" in it start new paragraphs.
class WordDriver {
  public:
    enum class Align { Left, Center, Right };

    WordDriver();

    // Font of the text typed from now on.
    void SetFont(const std::string& face, double points);
    void SetBold(bool bold);
    // Alignment of the current paragraph and of those typed after it.
    void SetAlignment(Align align);
    void TypeText(const std::string& text);
    void TypeParagraph();
    // Moves the selection to the end of the document (after the last table).
    void EndOfDocument();

    // Inserts a table of rows x columns (every cell with borders) at the selection: the current paragraph
    // stays before it, typing continues after it.
    void InsertTable(int rows, int columns);
    // The selection's table: its borders and its alignment.
    void SetTableBorders(bool on);
    void SetTableAlignment(Align align);
    // Width of a column (1-based) of the last table, in points.
    bool SetColumnWidth(int column, double points);
    // Merges Cell(row1, column1) with Cell(row2, column2) of the last table, numbered as the word processor
    // numbers them (1-based; merged cells count once in their row). Across columns both are in one row;
    // across rows both must cover the same grid columns. False, with nothing changed, when they cannot.
    bool MergeCells(int row1, int column1, int row2, int column2);
    // Text of Cell(row, column) in the current font. False for a cell that does not exist.
    bool SetCellText(int row, int column, const std::string& text);

    // Writes the document. False (and errorText set) when it could not be written; an old file stays.
    bool SaveAs(const std::string& path);
    const std::string& ErrorText() const { return error_; }

    // The package's parts, for a look at them without a file: the body XML.
    std::string DocumentXml() const;

  private:
    struct RunFormat {
        std::string face = "Times New Roman";
        double points = 10.5;
        bool bold = false;
    };
    struct Run {
        std::string text;
        RunFormat format;
    };
    struct Paragraph {
        Align align = Align::Left;
        std::vector<Run> runs;
    };
    enum class VMerge { None, Restart, Continue };
    struct Cell {
        int gridStart = 0;
        int span = 1;
        VMerge vmerge = VMerge::None;
        std::vector<Paragraph> paragraphs;
    };
    struct Table {
        std::vector<double> columnPoints;
        std::vector<std::vector<Cell>> rows;
        bool borders = true;
        Align align = Align::Left;
    };
    struct Block {
        bool isTable = false;
        Paragraph paragraph;
        Table table;
    };

    Paragraph& Current();
    Cell* CellAt(int row, int column);
    std::vector<Paragraph> ParagraphsOf(const std::string& text) const;

    std::vector<Block> body_;
    RunFormat format_;
    Align align_ = Align::Left;
    int lastTable_ = -1;
    std::string error_;
};

}  // namespace velloc
