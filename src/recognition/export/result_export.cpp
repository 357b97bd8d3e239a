/*
 * Saves a recognised page to a file, choosing plain text, a word-processor document or, when the
 * page holds a table, a rebuilt table in a word-processor document or spreadsheet, by the file
 * name's extension. SaveResult picks the route. The plain routes write directly. The table routes
 * install a callback on the Recognizer and ask its GetText to run it, so the table exports get an
 * ExportSource drawn from that recognizer. Both table exports derive a TableLayout from the engine
 * image and fields, then a TableBox and a TextLayout from that, and turn each grid cell's fields
 * into text converted from the page's code page to UTF-8.
 */
#include "result_export.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "atomic_file.h"
#include "code_page.h"
#include "message_sink.h"
#include "recognizer.h"
#include "result_layout.h"
#include "sheet_driver.h"
#include "table_layout.h"
#include "word_driver.h"

namespace velloc {
namespace {

constexpr size_t kAboveBuffer = 2048;

// Engine texts are narrow in the given code page; they pass through wide characters to reach the
// UTF-8 the drivers take.
std::string Utf8Of(const std::string& narrow, unsigned codePage) {
    return ToUtf8(NarrowToWide(narrow, codePage));
}

// Without an engine API there is no layout, so callers get nullptr and treat the page as having no
// table layout.
TableLayoutPtr LayoutOf(const ExportSource& source) {
    if (!source.api) return nullptr;
    return TableLayout(*source.api, source.image, source.fields);
}

// Driver errors are UTF-8; the message box shows the converted text with a warning icon and a
// single OK button.
void ReportWriteFailure(const std::string& error) {
    ShowMessage(FromUtf8(error), MessageButtons::Ok, MessageIcon::Warning);
}

// The text above the table: a title alone before the table, or a title paragraph and the lines after it.
void WriteTextAbove(WordDriver& word, const FieldVector& above, const TableBox& box, const TextLayout& layout,
                    unsigned codePage) {
    if (above.empty()) return;
    const BField& first = *above.front();
    const std::string firstText = Utf8Of(first.text, codePage);
    // The indent is TitleIndent's count of spaces, used only when the title is not centred.
    const std::string indent(static_cast<size_t>(TitleIndent(first, box)), ' ');
    const bool centred = IsCentredTitle(first, box);
    // A lone title is set in 13-point bold when centred; otherwise it keeps the current font and
    // only turns bold.
    if (above.size() == 1) {
        if (centred) {
            word.SetFont(kSongFace, 13);
            word.SetBold(true);
            word.SetAlignment(WordDriver::Align::Center);
            word.TypeText(firstText);
        } else {
            word.SetBold(true);
            word.TypeText(indent + firstText);
        }
        return;
    }
    // With more fields, a centred title grows to 14 points; the text that follows drops back to
    // 13-point regular, left aligned.
    word.SetFont(kSongFace, centred ? 14 : 13);
    word.SetBold(true);
    if (centred) {
        word.SetAlignment(WordDriver::Align::Center);
        word.TypeText(firstText);
    } else {
        word.TypeText(indent + firstText);
    }
    // The new paragraph inherits the title's alignment, so it is set back to left explicitly after
    // the break.
    word.TypeParagraph();
    word.SetAlignment(WordDriver::Align::Left);
    word.SetFont(kSongFace, 13);
    word.SetBold(false);
    // The second field gets its own TitleIndent; with two fields no line feed is added, and with
    // four the text is the second field, a line feed, then the third and fourth each followed by a
    // line feed.
    std::string text(static_cast<size_t>(TitleIndent(*above[1], box)), ' ');
    text += above[1]->text;
    if (above.size() > 2) {
        text += "\n";
        for (size_t i = 2; i < above.size(); ++i) {
            text += above[i]->text;
            text += "\n";
        }
    }
    // The narrow text is cut to kAboveBuffer before conversion, and TypeText turns each line feed
    // into a paragraph break.
    word.TypeText(Utf8Of(layout.Cut(std::move(text), kAboveBuffer), codePage));
}

}  // namespace

ExportKind ExportKindFor(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot inside a folder name does not count, so "out.d/report" gives Text, while "Report.DOCX"
    // lowers to "docx" and gives Word; only '/' is treated as a separator.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ExportKind::Text;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "doc" || ext == "docx") return ExportKind::Word;
    if (ext == "xls" || ext == "xlsx") return ExportKind::Sheet;
    return ExportKind::Text;
}

int ExportModeFor(ExportKind kind) {
    return kind == ExportKind::Word ? 2 : kind == ExportKind::Sheet ? 3 : 0;
}

ExportSource ExportSourceOf(const Recognizer& recognizer) {
    return {&recognizer.Api(), recognizer.EngineImage(), recognizer.Results(), recognizer.CodePage()};
}

bool PageHasTable(const ExportSource& source) {
    // A missing engine API gives a null layout, which HasTable then receives as a null pointer.
    const TableLayoutPtr table = LayoutOf(source);
    return HasTable(table.get());
}

bool WritePlainText(const std::string& path, const std::string& text) {
    return WriteFileAtomically(path, text);
}

bool ExportWordPlain(const std::string& path, const std::string& text) {
    // An empty name shows the no-file-name message and writes nothing.
    if (path.empty()) {
        ShowMessage(kMsgNoFileName);
        return false;
    }
    WordDriver word;
    // The text follows a paragraph break, so the document opens with an empty paragraph.
    word.TypeParagraph();
    word.SetFont(kSongFace, 10.5);
    word.TypeText(text);
    if (word.SaveAs(path)) return true;
    ReportWriteFailure(word.ErrorText());
    return false;
}

bool ExportWordTable(const std::string& path, const ExportSource& source) {
    if (path.empty()) {
        ShowMessage(kMsgNoFileName);
        return false;
    }
    const TableLayoutPtr table = LayoutOf(source);
    // A page whose layout cannot be built stops here, before any document is made; later failures
    // only show their messages.
    if (!table) {
        ShowMessage(kMsgTableLayout);
        return false;
    }
    WordDriver word;
    try {
        const TableBox box = TableBoxOf(*table);
        const TextLayout layout(box.Width(), source.codePage);
        // The text above goes in first, because InsertTable places the table after the current
        // paragraph and drops that paragraph when it is empty.
        WriteTextAbove(word, FieldsAbove(source.fields, box), box, layout, source.codePage);

        word.SetFont(kSongFace, 12);
        word.SetBold(false);
        // The grid is bounded by rules, so it has one row and one column fewer than the rule
        // counts: 4 horizontal and 3 vertical rules give a 3 by 2 table.
        word.InsertTable(table->horizontalRules - 1, table->verticalRules - 1);
        word.SetTableBorders(true);
        word.SetTableAlignment(WordDriver::Align::Left);
        const std::vector<int> widths = WordColumnWidths(*table);
        for (size_t c = 0; c < widths.size(); ++c)
            word.SetColumnWidth(static_cast<int>(c) + 1, widths[c]);
        // Merges run before texts are placed; WordCellPosition then gives each cell's place in the
        // merged table, where a column counts the row's remaining cells.
        for (const WordMerge& m : WordMerges(*table))
            word.MergeCells(m.row1, m.column1, m.row2, m.column2);
        for (int k = 0; k < table->cellCount; ++k) {
            const FieldVector fields = CellFields(source.fields, table->pixelCells[k]);
            // A cell with no fields stays empty, and a cell whose text cannot be laid out shows
            // its message while the rest of the table goes on.
            if (fields.empty()) continue;
            const std::optional<std::string> text = layout.CellString(fields, table->pixelCells[k][0]);
            if (!text) {
                ShowMessage(kMsgCellText);
                continue;
            }
            const WordCellAddress at = WordCellPosition(*table, k);
            word.SetCellText(at.row, at.column, Utf8Of(*text, source.codePage));
        }
        // Fields below the box are laid out from the box's left edge and go after the table in a
        // new 13-point paragraph.
        const FieldVector below = FieldsBelow(source.fields, box);
        if (!below.empty()) {
            const std::optional<std::string> text = layout.CellString(below, box.left);
            if (!text) {
                ShowMessage(kMsgBelowText);
            } else {
                word.EndOfDocument();
                word.TypeParagraph();
                word.SetFont(kSongFace, 13);
                word.TypeText(Utf8Of(*text, source.codePage));
            }
        }
    } catch (const std::exception&) {
        ShowMessage(kMsgException);
    }
    if (word.SaveAs(path)) return true;
    ReportWriteFailure(word.ErrorText());
    return false;
}

bool ExportSheetTable(const std::string& path, const ExportSource& source) {
    const TableLayoutPtr table = LayoutOf(source);
    if (!table) {
        ShowMessage(kMsgTableLayout);
        return false;
    }
    SheetDriver sheet;
    // Here an exception returns false with no file written and no message shown.
    try {
        sheet.SetSheetName("recognise output");
        const TableBox box = TableBoxOf(*table);
        const TextLayout layout(box.Width(), source.codePage);
        for (int k = 0; k < table->cellCount; ++k) {
            // A grid cell holds start column, start row, end column and end row, with the ends one
            // past the last: {0,0,2,1} spans columns 1 and 2 of row 1 and merges A1:B1.
            const int16_t* g = table->gridCells[k];
            if (g[2] - g[0] > 1 || g[3] - g[1] > 1)
                sheet.MergeRange(CellReference(g[0] + 1, g[1] + 1), CellReference(g[2], g[3]));
            const FieldVector fields = CellFields(source.fields, table->pixelCells[k]);
            // A cell without fields still asks the layout; empty text is skipped only after any
            // merge has been recorded.
            const std::optional<std::string> text = layout.CellString(fields, table->pixelCells[k][0]);
            if (!text) {
                ShowMessage(kMsgCellText);
                continue;
            }
            if (text->empty()) continue;
            // A cell's lines are separated by a bare line feed, the spreadsheet's line break.
            std::string value = Utf8Of(*text, source.codePage);
            // Each "\r\n" loses its carriage return, and the search resumes at the line feed that
            // is kept, so "a\r\nb\r\nc" becomes "a\nb\nc".
            for (size_t at = 0; (at = value.find("\r\n", at)) != std::string::npos;)
                value.erase(at, 1);
            sheet.SetCellValue(g[1] + 1, g[0] + 1, value);
        }
        // The sheet driver only stores formatting and applies it in SaveAs, so the order of these
        // calls does not change the file.
        sheet.SetLeftAlignedWrapped(true);
        const std::vector<double> widths = SheetColumnWidths(*table);
        for (size_t c = 0; c < widths.size(); ++c)
            sheet.SetColumnWidth(static_cast<int>(c) + 1, widths[c]);
        const std::vector<int> heights = SheetRowHeights(*table, source.fields);
        for (size_t r = 0; r < heights.size(); ++r)
            sheet.SetRowHeight(static_cast<int>(r) + 1, heights[r]);
    } catch (const std::exception&) {
        return false;
    }
    if (sheet.SaveAs(path)) return true;
    ReportWriteFailure(sheet.ErrorText());
    return false;
}

void InstallTableExport(Recognizer& recognizer, bool* ok) {
    // The callback writes through the captured ok pointer each time it runs; any mode other than 2
    // takes the spreadsheet export.
    recognizer.SetTableExport([ok](Recognizer& r, const std::u16string& exportPath, int mode) {
        const std::string path = ToUtf8(exportPath);
        const bool written =
            mode == 2 ? ExportWordTable(path, ExportSourceOf(r)) : ExportSheetTable(path, ExportSourceOf(r));
        if (ok) *ok = written;
    });
}

bool SaveResult(Recognizer* recognizer, const std::string& path, const std::string& storedText,
                const std::string& viewText) {
    const ExportKind kind = ExportKindFor(path);
    // The recognizer is dereferenced only when it is non-null, so with a null recognizer Word
    // names go to the plain document and spreadsheet names to a plain file.
    const bool table = kind != ExportKind::Text && recognizer && PageHasTable(ExportSourceOf(*recognizer));
    if (kind == ExportKind::Word && !table) return ExportWordPlain(path, storedText);
    if (kind == ExportKind::Sheet && !table) return WritePlainText(path, viewText);
    if (kind == ExportKind::Text) return WritePlainText(path, storedText);
    // Reaching here means table is true, so the recognizer is non-null and the kind is Word or
    // Sheet; ok stays false unless the installed export runs during GetText and writes its file.
    bool ok = false;
    InstallTableExport(*recognizer, &ok);
    recognizer->GetText(FromUtf8(path), ExportModeFor(kind));
    return ok;
}

}  // namespace velloc
