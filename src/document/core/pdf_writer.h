#pragma once

#include <memory>
#include <string>

namespace velloc {

// Writes a PDF of JPEG pages with libharu: Begin, one AddJpegPage per image, End. Each page is as large in
// points as its image in pixels and shows the JPEG data embedded unchanged; the file opens at the last page.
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
    // Saves the document to pdfPath through a temporary file renamed over it; nothing is written unless
    // every page was added.
    bool End(const std::string& pdfPath);

    bool Happy() const { return happy_; }
    int Pages() const { return pages_; }
    const std::string& Error() const { return error_; }

    struct State;  // the libharu document and the error its handler recorded

  private:
    bool Check(const char* step);

    std::unique_ptr<State> state_;
    bool happy_ = true;
    int pages_ = 0;
    std::string error_;
};

// A readable text for a libharu error code.
std::string PdfErrorText(unsigned long code, unsigned long detail);

}  // namespace velloc
