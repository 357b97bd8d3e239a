#include "pdf_writer.h"

#include <hpdf.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "atomic_file.h"
#include "private_temp_file.h"

namespace velloc {

struct PdfWriter::State {
    HPDF_Doc doc = nullptr;
    HPDF_Dict textFont = nullptr;  // the text layers' font, embedded with the first layer
    unsigned long errorCode = 0;
    unsigned long errorDetail = 0;
};

namespace {

// libharu calls this on the writing thread for every error; it only records the first one, and the
// writer checks after each call. Nothing is thrown through the C library.
void OnPdfError(HPDF_STATUS code, HPDF_STATUS detail, void* userData) {
    auto* state = static_cast<PdfWriter::State*>(userData);
    if (state->errorCode == 0) {
        state->errorCode = code;
        state->errorDetail = detail;
    }
}

// The bytes of one PDF stream, kept in a private temporary file until the document is written. libharu
// reads it through the callbacks below: from the start after a seek to 0, to the end, where the file is
// closed again, so no descriptor stays open between pages.
struct SpilledBytes {
    PrivateTempFile temp{".bin"};
    std::FILE* reader = nullptr;
    HPDF_UINT32 size = 0;
    ~SpilledBytes() {
        if (reader) std::fclose(reader);
    }
};

SpilledBytes* Spilled(HPDF_Stream stream) {
    return static_cast<SpilledBytes*>(stream->attr);
}

HPDF_STATUS ReadSpilled(HPDF_Stream stream, HPDF_BYTE* ptr, HPDF_UINT* size) {
    SpilledBytes* bytes = Spilled(stream);
    if (!bytes->reader) bytes->reader = std::fopen(bytes->temp.path().c_str(), "rb");
    if (!bytes->reader) return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, 0);
    const size_t wanted = *size;
    const size_t got = std::fread(ptr, 1, wanted, bytes->reader);
    *size = static_cast<HPDF_UINT>(got);
    if (got == wanted) return HPDF_OK;
    const bool failed = std::ferror(bytes->reader);
    std::fclose(bytes->reader);
    bytes->reader = nullptr;
    if (failed) return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, 0);
    return HPDF_STREAM_EOF;  // the caller's normal end, not an error
}

HPDF_STATUS SeekSpilled(HPDF_Stream stream, HPDF_INT pos, HPDF_WhenceMode mode) {
    SpilledBytes* bytes = Spilled(stream);
    if (pos != 0 || mode != HPDF_SEEK_SET) return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, 0);
    if (bytes->reader) std::rewind(bytes->reader);
    return HPDF_OK;
}

HPDF_INT32 TellSpilled(HPDF_Stream stream) {
    SpilledBytes* bytes = Spilled(stream);
    return bytes->reader ? static_cast<HPDF_INT32>(std::ftell(bytes->reader)) : 0;
}

HPDF_UINT32 SpilledSize(HPDF_Stream stream) {
    return Spilled(stream)->size;
}

void FreeSpilled(HPDF_Stream stream) {
    delete Spilled(stream);
    stream->attr = nullptr;
}

// Moves the data of a stream object (a picture) from libharu's memory to a private temporary file. False
// when the file cannot be written; the object then keeps its data in memory and stays usable.
bool SpillToTempFile(HPDF_Doc doc, HPDF_Dict object) {
    HPDF_Stream memory = object->stream;
    if (!memory || memory->type != HPDF_STREAM_MEMORY) return true;
    auto bytes = std::make_unique<SpilledBytes>();
    if (!bytes->temp.file()) return false;
    const HPDF_UINT count = HPDF_MemStream_GetBufCount(memory);
    for (HPDF_UINT i = 0; i < count; ++i) {
        HPDF_UINT length = 0;
        const HPDF_BYTE* chunk = HPDF_MemStream_GetBufPtr(memory, i, &length);
        if (chunk && length && std::fwrite(chunk, 1, length, bytes->temp.file()) != length) return false;
    }
    if (!bytes->temp.Close()) return false;
    bytes->size = HPDF_Stream_Size(memory);
    HPDF_Stream file = HPDF_CallbackReader_New(doc->mmgr, &ReadSpilled, &SeekSpilled, &TellSpilled,
                                               &SpilledSize, bytes.get());
    if (!file) return false;
    file->attr = bytes.release();
    file->free_fn = &FreeSpilled;
    HPDF_Stream_Free(memory);
    object->stream = file;
    return true;
}

// Writes the filter entry of a CCITT G4 picture into its dictionary (the library drops a /Filter entry of a
// stream it does not filter itself).
HPDF_STATUS WriteFaxFilter(HPDF_Dict, HPDF_Stream stream) {
    return HPDF_Stream_WriteStr(stream, "/Filter /CCITTFaxDecode\012");
}

// A new stream object of the document holding bytes, compressed when written.
HPDF_Dict NewStreamObject(HPDF_Doc doc, const std::string& bytes) {
    HPDF_Dict object = HPDF_DictStream_New(doc->mmgr, doc->xref);
    if (!object) return nullptr;
    object->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    if (HPDF_Stream_Write(object->stream, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                          static_cast<HPDF_UINT>(bytes.size())) != HPDF_OK)
        return nullptr;
    return object;
}

// A new dictionary object of the document (written once, referred to from elsewhere).
HPDF_Dict NewObject(HPDF_Doc doc) {
    HPDF_Dict object = HPDF_Dict_New(doc->mmgr);
    if (object && HPDF_Xref_Add(doc->xref, object) != HPDF_OK) return nullptr;  // freed by the library
    return object;
}

// The resource name of the text layers' font on every page.
constexpr char kTextFontName[] = "FText";

}  // namespace

std::string PdfErrorText(unsigned long code, unsigned long detail) {
    const char* text = "PDF library error";
    switch (code) {
        case HPDF_FAILD_TO_ALLOC_MEM:
            text = "out of memory";
            break;
        case HPDF_FILE_IO_ERROR:
            text = "file input/output error";
            break;
        case HPDF_FILE_OPEN_ERROR:
            text = "cannot open the file";
            break;
        case HPDF_INVALID_JPEG_DATA:
            text = "invalid JPEG data";
            break;
        case HPDF_UNSUPPORTED_JPEG_FORMAT:
            text = "unsupported JPEG format";
            break;
        case HPDF_PAGE_INVALID_SIZE:
            text = "page size outside 3 to 14400 points";
            break;
        case HPDF_INVALID_IMAGE:
            text = "invalid image";
            break;
        case HPDF_INVALID_PAGE:
            text = "invalid page";
            break;
        case HPDF_INVALID_DOCUMENT:
            text = "invalid document";
            break;
        case HPDF_PAGE_INSUFFICIENT_SPACE:
        case HPDF_PAGE_OUT_OF_RANGE:
            text = "too many pages";
            break;
        default:
            break;
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s (error 0x%04lX, detail %lu)", text, code, detail);
    return buf;
}

PdfWriter::PdfWriter() : state_(std::make_unique<State>()) {}

PdfWriter::~PdfWriter() {
    if (state_->doc) HPDF_Free(state_->doc);
}

bool PdfWriter::Check(const char* step) {
    if (!happy_) return false;
    if (state_->errorCode != 0) {
        happy_ = false;
        error_ = std::string(step) + ": " + PdfErrorText(state_->errorCode, state_->errorDetail);
    }
    return happy_;
}

bool PdfWriter::Begin() {
    if (state_->doc) HPDF_Free(state_->doc);
    *state_ = State{};
    happy_ = true;
    pages_ = 0;
    error_.clear();
    state_->doc = HPDF_New(&OnPdfError, state_.get());
    if (!state_->doc) {
        happy_ = false;
        error_ = "cannot create a PDF document";
        return false;
    }
    return Check("creating the PDF document");
}

bool PdfWriter::AddJpegPage(const std::string& jpegPath) {
    if (!happy_ || !state_->doc) return false;
    HPDF_Image image = HPDF_LoadJpegImageFromFile(state_->doc, jpegPath.c_str());
    if (!Check("reading the page's JPEG data")) return false;
    if (!image) {
        happy_ = false;
        error_ = "cannot read the JPEG data of " + jpegPath;
        return false;
    }
    return PlaceImage(image, "the JPEG data");
}

bool PdfWriter::AddBilevelPage(const uint8_t* rows, uint32_t width, uint32_t height, uint32_t stride,
                               bool blackIs1, bool topFirst) {
    if (!happy_ || !state_->doc) return false;
    HPDF_Image image = HPDF_Image_LoadRaw1BitImageFromMem(state_->doc, rows, width, height, stride,
                                                          blackIs1 ? HPDF_TRUE : HPDF_FALSE,
                                                          topFirst ? HPDF_TRUE : HPDF_FALSE);
    if (!Check("encoding the bilevel picture")) return false;
    if (!image) {
        happy_ = false;
        error_ = "cannot encode the bilevel picture";
        return false;
    }
    // The library encodes the rows as CCITT G4 but writes neither the filter nor its parameters, so a reader
    // would take the encoded bits for pixels: the stream is written as it is, with both named here.
    image->filter = HPDF_STREAM_FILTER_NONE;
    HPDF_MMgr mmgr = state_->doc->mmgr;
    HPDF_Dict params = HPDF_Dict_New(mmgr);
    if (params) {
        HPDF_Dict_AddNumber(params, "K", -1);
        HPDF_Dict_AddNumber(params, "Columns", static_cast<HPDF_INT32>(width));
        HPDF_Dict_AddNumber(params, "Rows", static_cast<HPDF_INT32>(height));
        HPDF_Dict_Add(params, "BlackIs1", HPDF_Boolean_New(mmgr, HPDF_FALSE));
        image->write_fn = &WriteFaxFilter;
        HPDF_Dict_Add(image, "DecodeParms", params);
    }
    if (!params || !Check("describing the bilevel picture")) return false;
    return PlaceImage(image, "the bilevel picture");
}

bool PdfWriter::EmbedTextFont(const std::string& fontPath) {
    std::string ttf;
    if (!ReadWholeFile(fontPath, ttf) || ttf.empty()) {
        happy_ = false;
        error_ = "cannot read the text layer's font " + fontPath;
        return false;
    }
    HPDF_Doc doc = state_->doc;
    HPDF_MMgr mmgr = doc->mmgr;
    // A Type 0 font over a TrueType CID font whose every code (a UTF-16 unit) shows the one blank glyph of
    // the embedded font, 1/2 em wide; ToUnicode maps each code back to its character.
    HPDF_Dict fontFile = NewStreamObject(doc, ttf);
    if (fontFile) HPDF_Dict_AddNumber(fontFile, "Length1", static_cast<HPDF_INT32>(ttf.size()));
    HPDF_Dict descriptor = NewObject(doc);
    HPDF_Array box = HPDF_Array_New(mmgr);
    if (descriptor && box && fontFile) {
        HPDF_Dict_AddName(descriptor, "Type", "FontDescriptor");
        HPDF_Dict_AddName(descriptor, "FontName", "GlyphLessFont");
        HPDF_Dict_AddNumber(descriptor, "Flags", 5);  // fixed pitch, symbolic
        for (int v : {0, -200, 500, 800})
            HPDF_Array_AddNumber(box, v);
        HPDF_Dict_Add(descriptor, "FontBBox", box);
        HPDF_Dict_AddNumber(descriptor, "ItalicAngle", 0);
        HPDF_Dict_AddNumber(descriptor, "Ascent", 800);
        HPDF_Dict_AddNumber(descriptor, "Descent", -200);
        HPDF_Dict_AddNumber(descriptor, "CapHeight", 800);
        HPDF_Dict_AddNumber(descriptor, "StemV", 80);
        HPDF_Dict_Add(descriptor, "FontFile2", fontFile);
    }
    std::string toGlyph(2 * 65536, '\0');
    for (size_t i = 1; i < toGlyph.size(); i += 2)
        toGlyph[i] = 1;
    HPDF_Dict glyphMap = NewStreamObject(doc, toGlyph);
    HPDF_Dict systemInfo = HPDF_Dict_New(mmgr);
    HPDF_Dict cidFont = NewObject(doc);
    if (cidFont && systemInfo && glyphMap && descriptor) {
        HPDF_Dict_Add(systemInfo, "Registry", HPDF_String_New(mmgr, "Adobe", nullptr));
        HPDF_Dict_Add(systemInfo, "Ordering", HPDF_String_New(mmgr, "Identity", nullptr));
        HPDF_Dict_AddNumber(systemInfo, "Supplement", 0);
        HPDF_Dict_AddName(cidFont, "Type", "Font");
        HPDF_Dict_AddName(cidFont, "Subtype", "CIDFontType2");
        HPDF_Dict_AddName(cidFont, "BaseFont", "GlyphLessFont");
        HPDF_Dict_Add(cidFont, "CIDSystemInfo", systemInfo);
        HPDF_Dict_Add(cidFont, "FontDescriptor", descriptor);
        HPDF_Dict_AddNumber(cidFont, "DW", 500);
        HPDF_Dict_Add(cidFont, "CIDToGIDMap", glyphMap);
    }
    HPDF_Dict toUnicode = NewStreamObject(doc, PdfIdentityToUnicodeMap());
    HPDF_Array descendants = HPDF_Array_New(mmgr);
    HPDF_Dict font = NewObject(doc);
    if (font && descendants && toUnicode && cidFont) {
        HPDF_Dict_AddName(font, "Type", "Font");
        HPDF_Dict_AddName(font, "Subtype", "Type0");
        HPDF_Dict_AddName(font, "BaseFont", "GlyphLessFont");
        HPDF_Dict_AddName(font, "Encoding", "Identity-H");
        HPDF_Array_Add(descendants, cidFont);
        HPDF_Dict_Add(font, "DescendantFonts", descendants);
        HPDF_Dict_Add(font, "ToUnicode", toUnicode);
    }
    if (!Check("embedding the text layer's font")) return false;
    if (!font || !descendants || !toUnicode || !cidFont) {
        happy_ = false;
        error_ = "embedding the text layer's font: out of memory";
        return false;
    }
    state_->textFont = font;
    return true;
}

bool PdfWriter::AddTextLayer(const PdfTextLayer& layer, const std::string& fontPath) {
    if (!happy_ || !state_->doc) return false;
    HPDF_Doc doc = state_->doc;
    HPDF_Page page = HPDF_GetCurrentPage(doc);
    if (!page) {
        happy_ = false;
        error_ = "no page for the text layer";
        return false;
    }
    const std::string operators =
        PdfTextLayerOperators(layer, HPDF_Page_GetWidth(page), HPDF_Page_GetHeight(page), kTextFontName);
    if (operators.empty()) return true;
    if (!state_->textFont && !EmbedTextFont(fontPath)) return false;
    auto attr = static_cast<HPDF_PageAttr>(page->attr);
    if (!attr->fonts) {
        HPDF_Dict resources = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(page, "Resources", HPDF_OCLASS_DICT));
        HPDF_Dict fonts = HPDF_Dict_New(doc->mmgr);
        if (resources && fonts && HPDF_Dict_Add(resources, "Font", fonts) == HPDF_OK) attr->fonts = fonts;
    }
    if (attr->fonts) HPDF_Dict_Add(attr->fonts, kTextFontName, state_->textFont);
    HPDF_Stream_WriteStr(attr->stream, operators.c_str());
    if (!attr->fonts || !Check("writing the text layer")) {
        if (happy_) error_ = "writing the text layer: out of memory";
        happy_ = false;
        return false;
    }
    // The page is complete: its content goes to a temporary file like the pictures, compressed when the
    // document is written.
    attr->contents->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    if (!SpillToTempFile(doc, attr->contents)) {
        happy_ = false;
        error_ = "no temporary file for the text layer";
        return false;
    }
    attr->stream = attr->contents->stream;
    return true;
}

bool PdfWriter::PlaceImage(void* picture, const char* what) {
    HPDF_Doc doc = state_->doc;
    auto image = static_cast<HPDF_Image>(picture);
    if (!SpillToTempFile(doc, image)) {
        happy_ = false;
        error_ = std::string("no temporary file for ") + what;
        return false;
    }
    const HPDF_UINT width = HPDF_Image_GetWidth(image);
    const HPDF_UINT height = HPDF_Image_GetHeight(image);
    HPDF_Page page = HPDF_AddPage(doc);
    if (!page || !Check("adding a page")) return false;
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height));
    if (!Check("sizing the page")) return false;
    // The open action shows this page from its top-left corner at 100 %; every page replaces the previous
    // one, so the file opens at the last page.
    HPDF_Destination dest = HPDF_Page_CreateDestination(page);
    if (dest) HPDF_Destination_SetXYZ(dest, 0, HPDF_Page_GetHeight(page), 1);
    if (dest) HPDF_SetOpenAction(doc, dest);
    if (!dest || !Check("setting the open action")) return false;
    HPDF_Page_DrawImage(page, image, 0, 0, static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    if (!Check("drawing the image")) return false;
    ++pages_;
    return true;
}

bool PdfWriter::End(const std::string& pdfPath) {
    if (!happy_ || !state_->doc) return false;
    // libharu writes the document to a private temporary file, reading each picture from its own file;
    // the result is then copied in pieces through an AtomicFile over the target.
    PrivateTempFile whole(".pdf");
    if (!whole.Close()) {
        happy_ = false;
        error_ = "no temporary file for the PDF";
        return false;
    }
    HPDF_SaveToFile(state_->doc, whole.path().c_str());
    if (!Check("writing the PDF")) return false;
    std::FILE* in = std::fopen(whole.path().c_str(), "rb");
    AtomicFile out(pdfPath);
    bool copied = in && out.ok();
    std::vector<char> buffer(1 << 20);
    while (copied) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got && std::fwrite(buffer.data(), 1, got, out.file()) != got) copied = false;
        if (got < buffer.size()) {
            copied = copied && !std::ferror(in);
            break;
        }
    }
    if (in) std::fclose(in);
    if (!copied || !out.Commit()) {
        happy_ = false;
        error_ = "cannot write " + pdfPath + (out.Error().empty() ? std::string() : ": " + out.Error());
        return false;
    }
    return true;
}

}  // namespace velloc
