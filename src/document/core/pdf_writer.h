#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pdf_text_layer.h"

namespace velloc {

// Writes a PDF of picture pages with libharu: Begin, one Add...Page per image, End. Each page is as large in
// points as its image in pixels; JPEG data is embedded unchanged, bilevel pictures losslessly (CCITT G4).
// The file opens at the last page.
//
// Memory stays flat however many pages there are: the data of each picture goes to a private temporary
// file as soon as its page is added, and End streams the document to disk; only the small page objects
// stay in memory. The temporary files go with the writer.
//
// The first failure clears Happy() and keeps the library's error as a readable message; later calls then
// do nothing and End writes no file. One thread uses one writer.
class PdfWriter {
  public:
    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    bool Begin();
    // Adds a page showing the JPEG file at jpegPath (UTF-8).
    bool AddJpegPage(const std::string& jpegPath);
    // Adds a page showing a 1-bit picture: height rows of width pixels, the leftmost in the highest bit, each
    // row stride bytes after the one before; the top row first when topFirst, else the bottom row. A set
    // bit is black when blackIs1, else white.
    bool AddBilevelPage(const uint8_t* rows, uint32_t width, uint32_t height, uint32_t stride, bool blackIs1,
                        bool topFirst);
    // Lays recognised text invisibly over the last page's picture (see PdfTextLayer), so that viewers
    // select, copy and find it. The first layer of a document embeds the glyphless TrueType font at
    // fontPath (the recognition engine's pdf.ttf) with a map from its codes to Unicode; every layer
    // shares it. A layer without text adds nothing.
    bool AddTextLayer(const PdfTextLayer& layer, const std::string& fontPath);
    // Saves the document to pdfPath through a temporary file renamed over it; nothing is written unless
    // every page was added.
    bool End(const std::string& pdfPath);

    bool Happy() const { return happy_; }
    int Pages() const { return pages_; }
    const std::string& Error() const { return error_; }

    struct State;  // the libharu document and the error its handler recorded

  private:
    bool Check(const char* step);
    bool PlaceImage(void* image, const char* what);
    bool EmbedTextFont(const std::string& fontPath);

    std::unique_ptr<State> state_;
    bool happy_ = true;
    int pages_ = 0;
    std::string error_;
};

// A readable text for a libharu error code.
std::string PdfErrorText(unsigned long code, unsigned long detail);

}  // namespace velloc
