#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velloc {

inline constexpr int kTypeSupported = -1;  // the "Supported files" row
inline constexpr int kTypePdf = 21;
// A PDF whose pages carry their recognised text invisibly (searchable, copyable).
inline constexpr int kTypeSearchablePdf = 22;

// One row of the image file-type table offered by the open and save prompts.
struct FileTypeRow {
    int type;  // -1, the format codes 1, 3, 4, 6, 21 for PDF or 22 for searchable PDF
    bool open;
    bool save;
    const char* description;
    const char* pattern;
};

// The fixed table, in the order the prompts offer it.
const std::vector<FileTypeRow>& FileTypeTable();

// true for type 0, the row's save flag for a listed type, false for an unlisted one.
bool TypeCanBeSaved(int type);

// What a file prompt shows for a mode and a preset type.
struct PromptSetup {
    std::u16string title;                  // "Open image file" / "Save image file"
    std::vector<const FileTypeRow*> rows;  // the rows offered, in table order
    int presetFilter = 1;                  // 1-based position of the preset row among the offered rows
    std::u16string defaultExtension;       // "bmp", "jpg", ... or empty
};
// The prompt for opening or saving with the caller's type (0 counts as 1).
PromptSetup MakePromptSetup(bool save, int type);
// The type of the offered row at a 1-based filter position (the caller's type after OK).
int TypeOfFilter(const PromptSetup& setup, int filterPosition);
// The Qt-style filter line of a row: "Description (*.a *.b)".
std::u16string FilterText(const FileTypeRow& row);

// The format a document save writes for a path: the three-letter rule of its extension, and BMP for
// "tmp". 0 (save nothing) for no extension or an unknown one.
uint32_t SaveFormatForPath(const std::u16string& path);

// The name a save prompt proposes: the document path without its extension; with replace set and no
// path, the title without its extension, or "UntitledImage" for a title holding any of "#%;/\".
std::u16string ProposedSaveName(const std::u16string& documentPath, const std::u16string& title,
                                bool replace);

// The program-wide current save type, read and written by the save prompt. After every save it returns to
// the image's own format (0 when the image has none), so that a later save without a prompt never writes
// a PDF into an image file. UI thread only.
class SaveTypeState {
  public:
    int Current() const { return type_; }
    void Set(int type) { type_ = type; }
    void ReturnToImageFormat(uint32_t imageFormat) { type_ = static_cast<int>(imageFormat); }

  private:
    int type_ = 0;
};

}  // namespace velloc
