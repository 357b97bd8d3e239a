/*
 * Holds the fixed file-type table behind the open and save prompts, and the rules built on it.
 * MakePromptSetup filters the table by mode and records a 1-based preset position. TypeOfFilter
 * maps a chosen position back to a type through those same offered rows, so it must be given the
 * setup the prompt showed. SaveFormatForPath and ProposedSaveName work on path text alone and read
 * an extension only after the last '/' or '\'.
 */
#include "file_types.h"

#include <algorithm>

#include "code_page.h"
#include "image_format.h"

namespace velloc {

const std::vector<FileTypeRow>& FileTypeTable() {
    // A function-local static is built once on the first call, so the row pointers kept by
    // PromptSetup stay valid for the rest of the program.
    static const std::vector<FileTypeRow> rows = {
        // Opening offers everything the dialogs know; saving only what the codecs write.
        {kTypeSupported, true, false, "Supported files",
         "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;*.wmf;*.emf;*.j2k;*.jp2;*.jbg;"
         "*.j2c;*.jpc;*.pgx;*.pnm;*.pgm;*.ppm;*.ras;*.mng;*.jng;*.ska;*.nef;*.crw;*.cr2;*.mrw;*.raf;*.erf;"
         "*.3fr;*.dcr;*.raw;*.dng;*.pef;*.x3f;*.arw;*.sr2;*.mef;*.orf"},
        {kTypeSupported, false, true, "Supported files", "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.pdf"},
        {1, true, true, "BMP files", "*.bmp"},
        {3, true, true, "JPG files", "*.jpg;*.jpeg"},
        {4, true, true, "PNG files", "*.png"},
        {6, true, true, "TIF files", "*.tif;*.tiff"},
        {kTypePdf, false, true, "PDF files", "*.pdf"},
        {kTypeSearchablePdf, false, true, "Searchable PDF files (recognised text)", "*.pdf"},
    };
    return rows;
}

namespace {

// Returns the first row with the type, whatever its flags; for kTypeSupported that is the open
// row.
const FileTypeRow* FindRow(int type) {
    for (const FileTypeRow& row : FileTypeTable())
        if (row.type == type) return &row;
    return nullptr;
}

}  // namespace

bool TypeCanBeSaved(int type) {
    // Type 0 is accepted without looking for a row.
    if (type == 0) return true;
    for (const FileTypeRow& row : FileTypeTable())
        if (row.type == type && row.save) return true;
    return false;
}

PromptSetup MakePromptSetup(bool save, int type) {
    PromptSetup setup;
    setup.title = save ? u"Save image file" : u"Open image file";
    // Type 0 falls back to 1, the BMP row.
    if (type == 0) type = 1;
    for (const FileTypeRow& row : FileTypeTable())
        if (save ? row.save : row.open) setup.rows.push_back(&row);
    // Position 1, the Supported row, is the default. A type found among the offered rows overrides
    // it: saving with type 4 gives 4, while opening with kTypePdf, which is not offered, stays at
    // 1.
    setup.presetFilter = 1;
    for (size_t i = 0; i < setup.rows.size(); ++i)
        if (setup.rows[i]->type == type) setup.presetFilter = static_cast<int>(i) + 1;
    // Takes the three characters after "*." of the first pattern: the JPG row gives "jpg", and the
    // Supported open row gives "bmp".
    if (const FileTypeRow* row = FindRow(type))
        setup.defaultExtension = FromUtf8(std::string(row->pattern).substr(2, 3));
    return setup;
}

int TypeOfFilter(const PromptSetup& setup, int filterPosition) {
    // Positions outside 1..rows.size(), such as 0, map to kTypeSupported.
    if (filterPosition < 1 || filterPosition > static_cast<int>(setup.rows.size())) return kTypeSupported;
    return setup.rows[static_cast<size_t>(filterPosition) - 1]->type;
}

std::u16string FilterText(const FileTypeRow& row) {
    std::string patterns = row.pattern;
    // Semicolons become spaces: "*.jpg;*.jpeg" becomes "JPG files (*.jpg *.jpeg)".
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    return FromUtf8(std::string(row.description) + " (" + patterns + ")");
}

uint32_t SaveFormatForPath(const std::u16string& path) {
    const size_t dot = path.rfind(u'.');
    const size_t sep = path.find_last_of(u"/\\");
    // A dot before the last separator belongs to a folder name, not an extension.
    if (dot == std::u16string::npos || (sep != std::u16string::npos && sep > dot)) return 0;
    std::u16string ext = path.substr(dot + 1);
    if (ext.empty()) return 0;
    // Lower-cases ASCII letters only, so "SCAN.PNG" is looked up as "png".
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    // "tmp" is mapped to BMP before the three-letter rule, which is given the dummy name "x."
    // followed by the extension.
    if (ext == u"tmp") return kFormatBmp;
    return FormatByThreeLetterRule(u"x." + ext);
}

std::u16string ProposedSaveName(const std::u16string& documentPath, const std::u16string& title,
                                bool replace) {
    // Only a dot in the last path component starts an extension ("/a.b/scan" keeps its whole name).
    auto withoutExtension = [](const std::u16string& text) {
        const size_t dot = text.rfind(u'.');
        const size_t sep = text.find_last_of(u"/\\");
        if (dot == std::u16string::npos || (sep != std::u16string::npos && sep > dot)) return text;
        return text.substr(0, dot);
    };
    std::u16string name = withoutExtension(documentPath);
    // The title is used only with replace set and an empty name, meaning no document path or a
    // path that is only an extension, such as ".png".
    if (replace && name.empty()) {
        if (title.find_first_of(u"#%;/\\") != std::u16string::npos) return u"UntitledImage";
        name = withoutExtension(title);
    }
    return name;
}

}  // namespace velloc
