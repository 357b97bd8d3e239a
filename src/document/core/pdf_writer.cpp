#include "pdf_writer.h"

#include <hpdf.h>

#include <cstdio>
#include <vector>

#include "atomic_file.h"

namespace velloc {

struct PdfWriter::State {
    HPDF_Doc doc = nullptr;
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
    HPDF_Doc doc = state_->doc;
    HPDF_Image image = HPDF_LoadJpegImageFromFile(doc, jpegPath.c_str());
    if (!Check("reading the page's JPEG data")) return false;
    if (!image) {
        happy_ = false;
        error_ = "cannot read the JPEG data of " + jpegPath;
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
    HPDF_Doc doc = state_->doc;
    HPDF_SaveToStream(doc);
    if (!Check("writing the PDF")) return false;
    std::string bytes(HPDF_GetStreamSize(doc), '\0');
    HPDF_UINT32 got = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &got);
    // Reading to the end of the stream reports HPDF_STREAM_EOF, which is not a failure here.
    if (state_->errorCode == HPDF_STREAM_EOF) state_->errorCode = 0;
    if (!Check("writing the PDF")) return false;
    bytes.resize(got);
    if (!WriteFileAtomically(pdfPath, bytes)) {
        happy_ = false;
        error_ = "cannot write " + pdfPath;
        return false;
    }
    return true;
}

}  // namespace velloc
