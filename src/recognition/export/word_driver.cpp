/*
 * Builds a word-processing document in memory and writes it as a .docx package. The body is a list
 * of blocks, each a paragraph or a table. Typing always goes to the last paragraph with the
 * current font and alignment, while table calls act on the most recently inserted table. SaveAs
 * turns the body into document.xml, adds fixed style, settings, property and relationship parts,
 * zips them with ZipPackage and writes the result with WriteFileAtomically. InsertTable must come
 * first: without a table, the width, merge and cell-text calls return false and the border and
 * alignment calls do nothing.
 */
#include "word_driver.h"

#include <cmath>
#include <cstring>

#include "atomic_file.h"
#include "zip_package.h"

namespace velloc {
namespace {

// The WordprocessingML namespace, bound to the w prefix in the document, styles and settings
// parts.
constexpr char kMainNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Text for an XML element: markup characters escaped, control characters the format cannot hold dropped.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Bytes of 0x80 and above pass through, so UTF-8 sequences stay whole; line feeds
                // and carriage returns are dropped, which is why breaks are turned into paragraphs
                // before text reaches here.
                if (c >= 0x20 || c == '\t') out += ch;
        }
    }
    return out;
}

int Twips(double points) {
    // Word measures these lengths in twentieths of a point: 12 points give 240 twips and 450
    // points give 9000.
    return static_cast<int>(std::lround(points * 20.0));
}

const char* AlignName(WordDriver::Align align) {
    switch (align) {
        case WordDriver::Align::Center:
            return "center";
        case WordDriver::Align::Right:
            return "right";
        // Left, and any value without its own case, give "left".
        default:
            return "left";
    }
}

std::string ContentTypes() {
    // The part names listed here must match the parts SaveAs puts in the package and the targets
    // in the two relationship parts.
    return std::string(kXmlHead) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
           "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
           "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
           "vnd.openxmlformats-package.core-properties+xml\"/>"
           "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
           "</Types>";
}

std::string PackageRelationships() {
    return std::string(kXmlHead) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/officeDocument\" Target=\"word/document.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
           "metadata/core-properties\" Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
           "</Relationships>";
}

std::string DocumentRelationships() {
    return std::string(kXmlHead) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/styles\" Target=\"styles.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/settings\" Target=\"settings.xml\"/>"
           "</Relationships>";
}

std::string Styles() {
    // The defaults apply to any run without its own font; sizes are half-points, so 21 is 10.5
    // points, and paragraphs get no space after and single line spacing.
    return std::string(kXmlHead) + "<w:styles xmlns:w=\"" + kMainNs +
           "\">"
           "<w:docDefaults><w:rPrDefault><w:rPr>"
           "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"宋体\" "
           "w:cs=\"Times New Roman\"/><w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/>"
           "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/></w:rPr></w:rPrDefault>"
           "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>"
           "</w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
           "<w:qFormat/></w:style>"
           "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal "
           "Table\"/>"
           "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar>"
           "<w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
           "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
           "</w:tblCellMar></w:tblPr></w:style>"
           "</w:styles>";
}

std::string Settings() {
    return std::string(kXmlHead) + "<w:settings xmlns:w=\"" + kMainNs +
           "\"><w:defaultTabStop w:val=\"420\"/><w:characterSpacingControl w:val=\"compressPunctuation\"/>"
           "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/"
           "office/word\" w:val=\"15\"/></w:compat></w:settings>";
}

std::string CoreProperties() {
    return std::string(kXmlHead) +
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
           "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dc:title>recognise output</dc:title><dc:creator>Velloc</dc:creator></cp:coreProperties>";
}

std::string AppProperties() {
    return std::string(kXmlHead) +
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>Velloc</Application></Properties>";
}

}  // namespace

WordDriver::WordDriver() {
    body_.push_back({});  // a blank document holds one empty paragraph
}

WordDriver::Paragraph& WordDriver::Current() {
    // On an empty body, or after a table, a fresh paragraph with the current alignment is opened,
    // so text never lands in a table block.
    if (body_.empty() || body_.back().isTable) {
        body_.push_back({});
        body_.back().paragraph.align = align_;
    }
    return body_.back().paragraph;
}

void WordDriver::SetFont(const std::string& face, double points) {
    format_.face = face;
    format_.points = points;
}

void WordDriver::SetBold(bool bold) {
    format_.bold = bold;
}

void WordDriver::SetAlignment(Align align) {
    // The alignment applies to the current paragraph and to every paragraph opened after it until
    // it changes again.
    align_ = align;
    Current().align = align;
}

void WordDriver::TypeText(const std::string& text) {
    size_t start = 0;
    // Each "\r\n", lone "\r" or lone "\n" ends a paragraph, and empty pieces add no run: "a\n\nb"
    // gives "a", an empty paragraph, then "b", and a trailing break leaves an empty current
    // paragraph.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) Current().runs.push_back({piece, format_});
        if (end == std::string::npos) break;
        TypeParagraph();
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

void WordDriver::TypeParagraph() {
    // The paragraph being typed is closed by opening a new one with the current alignment; the
    // closed one keeps its own alignment.
    Current();
    body_.push_back({});
    body_.back().paragraph.align = align_;
}

void WordDriver::EndOfDocument() {
    // Typing always goes to the last block, so this only makes sure that block is a paragraph.
    Current();
}

void WordDriver::InsertTable(int rows, int columns) {
    // Counts below one insert nothing and leave lastTable_ on any earlier table.
    if (rows < 1 || columns < 1) return;
    // The table takes the place of an empty current paragraph; one with text stays before it.
    if (!body_.empty() && !body_.back().isTable && body_.back().paragraph.runs.empty()) body_.pop_back();
    Block block;
    block.isTable = true;
    // The 450 points are shared evenly until SetColumnWidth changes them, so 3 columns get 150
    // points each.
    block.table.columnPoints.assign(static_cast<size_t>(columns), 450.0 / columns);
    block.table.rows.resize(static_cast<size_t>(rows));
    for (auto& row : block.table.rows)
        for (int c = 0; c < columns; ++c)
            row.push_back(Cell{c, 1, VMerge::None, {}});
    body_.push_back(std::move(block));
    // Later table calls reach this block by its index, which stays valid because blocks after it
    // are only appended.
    lastTable_ = static_cast<int>(body_.size()) - 1;
    body_.push_back({});  // typing goes on after the table
    body_.back().paragraph.align = align_;
}

void WordDriver::SetTableBorders(bool on) {
    if (lastTable_ >= 0) body_[static_cast<size_t>(lastTable_)].table.borders = on;
}

void WordDriver::SetTableAlignment(Align align) {
    if (lastTable_ >= 0) body_[static_cast<size_t>(lastTable_)].table.align = align;
}

bool WordDriver::SetColumnWidth(int column, double points) {
    if (lastTable_ < 0) return false;
    auto& widths = body_[static_cast<size_t>(lastTable_)].table.columnPoints;
    // The width must be positive and the column must lie within the grid; here the column is a
    // grid column, not a cell index.
    if (column < 1 || column > static_cast<int>(widths.size()) || points <= 0) return false;
    widths[static_cast<size_t>(column) - 1] = points;
    return true;
}

// Row and column are 1-based, and the column counts the row's cells, not grid columns: after
// merging columns 1 and 2 of a four-cell row, the old column 3 is addressed as 2.
WordDriver::Cell* WordDriver::CellAt(int row, int column) {
    if (lastTable_ < 0) return nullptr;
    auto& rows = body_[static_cast<size_t>(lastTable_)].table.rows;
    if (row < 1 || row > static_cast<int>(rows.size())) return nullptr;
    auto& cells = rows[static_cast<size_t>(row) - 1];
    if (column < 1 || column > static_cast<int>(cells.size())) return nullptr;
    return &cells[static_cast<size_t>(column) - 1];
}

bool WordDriver::MergeCells(int row1, int column1, int row2, int column2) {
    Cell* a = CellAt(row1, column1);
    Cell* b = CellAt(row2, column2);
    if (!a || !b || a == b) return false;
    auto& rows = body_[static_cast<size_t>(lastTable_)].table.rows;
    // A horizontal merge needs every cell in the range to share the first cell's vertical-merge
    // state; the spans add up, and non-empty paragraphs move into the first cell before the others
    // are erased.
    if (row1 == row2) {
        if (column2 < column1) std::swap(column1, column2);
        auto& cells = rows[static_cast<size_t>(row1) - 1];
        const auto first = cells.begin() + (column1 - 1), last = cells.begin() + column2;
        for (auto it = first + 1; it != last; ++it)
            if (it->vmerge != first->vmerge) return false;
        for (auto it = first + 1; it != last; ++it) {
            first->span += it->span;
            for (auto& p : it->paragraphs)
                if (!p.runs.empty()) first->paragraphs.push_back(std::move(p));
        }
        cells.erase(first + 1, last);
        return true;
    }
    // A vertical merge takes the upper cell as a; both ends must start on the same grid column
    // with the same span, and every row between them needs such a cell.
    if (row2 < row1) {
        std::swap(row1, row2);
        std::swap(a, b);
    }
    const int start = a->gridStart, span = a->span;
    if (b->gridStart != start || b->span != span) return false;
    std::vector<Cell*> column;
    for (int r = row1; r <= row2; ++r) {
        Cell* found = nullptr;
        for (auto& c : rows[static_cast<size_t>(r) - 1])
            if (c.gridStart == start && c.span == span) found = &c;
        if (!found) return false;
        column.push_back(found);
    }
    // A top cell that already continues a merge from above stays Continue, so the new merge
    // extends the one that reaches it.
    if (column.front()->vmerge != VMerge::Continue) column.front()->vmerge = VMerge::Restart;
    for (size_t i = 1; i < column.size(); ++i) {
        column[i]->vmerge = VMerge::Continue;
        // The lower cells' content moves into the top cell, and they are left without paragraphs,
        // which DocumentXml writes as an empty paragraph.
        for (auto& p : column[i]->paragraphs)
            if (!p.runs.empty()) column.front()->paragraphs.push_back(std::move(p));
        column[i]->paragraphs.clear();
    }
    return true;
}

// Splits text into paragraphs the way TypeText does, but into a fresh list for one cell; align_ is
// not applied to these paragraphs.
std::vector<WordDriver::Paragraph> WordDriver::ParagraphsOf(const std::string& text) const {
    std::vector<Paragraph> paragraphs(1);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) paragraphs.back().runs.push_back({piece, format_});
        if (end == std::string::npos) break;
        paragraphs.push_back({});
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return paragraphs;
}

bool WordDriver::SetCellText(int row, int column, const std::string& text) {
    Cell* cell = CellAt(row, column);
    if (!cell) return false;
    // Setting a cell's text replaces whatever it held, including text moved in by a merge.
    cell->paragraphs = ParagraphsOf(text);
    return true;
}

namespace {

void AppendRun(std::string& xml, const std::string& text, const std::string& face, double points, bool bold) {
    const std::string f = Escaped(face);
    // Run sizes are half-points, so 13 points give 26 and 10.5 give 21.
    const int half = static_cast<int>(std::lround(points * 2.0));
    // The face goes into all four font slots, so Latin, East Asian and complex-script text all use
    // it.
    xml += "<w:r><w:rPr><w:rFonts w:ascii=\"" + f + "\" w:hAnsi=\"" + f + "\" w:eastAsia=\"" + f +
           "\" w:cs=\"" + f + "\"/>";
    if (bold) xml += "<w:b/><w:bCs/>";
    xml += "<w:sz w:val=\"" + std::to_string(half) + "\"/><w:szCs w:val=\"" + std::to_string(half) +
           "\"/></w:rPr>";
    // xml:space="preserve" keeps leading spaces, which carry the indents of titles that are not
    // centred.
    xml += "<w:t xml:space=\"preserve\">" + Escaped(text) + "</w:t></w:r>";
}

}  // namespace

std::string WordDriver::DocumentXml() const {
    const auto paragraphXml = [](const Paragraph& p) {
        std::string xml = "<w:p><w:pPr><w:jc w:val=\"";
        xml += AlignName(p.align);
        xml += "\"/></w:pPr>";
        for (const Run& r : p.runs)
            AppendRun(xml, r.text, r.format.face, r.format.points, r.format.bold);
        return xml + "</w:p>";
    };
    std::string xml = std::string(kXmlHead) + "<w:document xmlns:w=\"" + kMainNs + "\"><w:body>";
    for (const Block& block : body_) {
        if (!block.isTable) {
            xml += paragraphXml(block.paragraph);
            continue;
        }
        const Table& t = block.table;
        // The table width is the sum of each column's rounded twips, so it matches the grid
        // columns written below.
        int total = 0;
        for (double w : t.columnPoints)
            total += Twips(w);
        xml += "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(total) + "\" w:type=\"dxa\"/><w:jc w:val=\"";
        xml += AlignName(t.align);
        xml += "\"/>";
        if (t.borders) {
            xml += "<w:tblBorders>";
            // Border sizes are in eighths of a point, so 4 draws a half-point line.
            for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
                xml += std::string("<w:") + side +
                       " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
            xml += "</w:tblBorders>";
        }
        // A fixed layout keeps the word processor from resizing columns to fit their content.
        xml += "<w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
        for (double w : t.columnPoints)
            xml += "<w:gridCol w:w=\"" + std::to_string(Twips(w)) + "\"/>";
        xml += "</w:tblGrid>";
        for (const auto& row : t.rows) {
            xml += "<w:tr>";
            for (const Cell& c : row) {
                int width = 0;
                // A cell's width covers the grid columns it spans and stops at the grid's end: a
                // span of 2 over 150-point columns gives 6000.
                for (int k = c.gridStart;
                     k < c.gridStart + c.span && k < static_cast<int>(t.columnPoints.size()); ++k)
                    width += Twips(t.columnPoints[static_cast<size_t>(k)]);
                xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/>";
                if (c.span > 1) xml += "<w:gridSpan w:val=\"" + std::to_string(c.span) + "\"/>";
                if (c.vmerge == VMerge::Restart) xml += "<w:vMerge w:val=\"restart\"/>";
                if (c.vmerge == VMerge::Continue) xml += "<w:vMerge/>";
                xml += "</w:tcPr>";
                if (c.paragraphs.empty()) {
                    xml += "<w:p/>";  // every cell holds a paragraph
                } else {
                    for (const Paragraph& p : c.paragraphs)
                        xml += paragraphXml(p);
                }
                xml += "</w:tc>";
            }
            xml += "</w:tr>";
        }
        xml += "</w:tbl>";
    }
    // A4 with 1-inch margins: 450 points of table fit between them.
    xml +=
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
        "w:bottom=\"1440\" w:left=\"1440\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr>";
    return xml + "</w:body></w:document>";
}

bool WordDriver::SaveAs(const std::string& path) {
    error_.clear();
    // The eight parts' names and contents must agree with ContentTypes and the relationship parts.
    const PackageParts parts = {
        {"[Content_Types].xml", ContentTypes()}, {"_rels/.rels", PackageRelationships()},
        {"word/document.xml", DocumentXml()},    {"word/_rels/document.xml.rels", DocumentRelationships()},
        {"word/styles.xml", Styles()},           {"word/settings.xml", Settings()},
        {"docProps/core.xml", CoreProperties()}, {"docProps/app.xml", AppProperties()},
    };
    std::string bytes;
    // ZipPackage either fills bytes or leaves its message in error_ and returns false.
    if (!ZipPackage(parts, bytes, error_)) return false;
    // The target is written only once the whole package is built, so a failure before this point
    // leaves any old file unchanged.
    if (!WriteFileAtomically(path, bytes)) {
        error_ = std::string("cannot write ") + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace velloc
