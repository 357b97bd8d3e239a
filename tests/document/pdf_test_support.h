#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Helpers of the PDF tests: JPEG fixtures written with libjpeg, and poppler's command-line reader.
namespace velloc::testing {

// Writes a w x h baseline JPEG of one colour; false on failure.
bool WriteSolidJpeg(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b,
                    bool gray = false);

// Page sizes in points reported by pdfinfo, in page order; empty when pdfinfo cannot read the file.
struct PageSize {
    double w = 0, h = 0;
};
std::vector<PageSize> PdfPageSizes(const std::string& pdfPath);

// Renders one page (from 1) at 72 dpi with pdftoppm and returns the RGB colour at its centre and the
// rendered size; false when pdftoppm fails.
bool RenderPageCentre(const std::string& pdfPath, int page, int& w, int& h, uint8_t rgb[3]);
// Renders one page (from 1) at 72 dpi with pdftoppm: w x h pixels of 3 bytes, top row first.
bool RenderPage(const std::string& pdfPath, int page, int& w, int& h, std::vector<uint8_t>& rgb);

// The object number of the page the file's open action names (with the top of its XYZ view), and the
// object numbers of its pages in order (a plain scan of the uncompressed objects libharu writes).
int OpenActionPageObject(const std::string& pdfBytes, double& top);
std::vector<int> PageObjects(const std::string& pdfBytes);

std::string TempDir();  // a fresh private folder for one test

// A fresh private folder removed with everything in it when the object goes.
struct ScopedTempDir {
    ScopedTempDir() : path(TempDir()) {}
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;
    const std::string path;
};
std::string Slurp(const std::string& path);

}  // namespace velloc::testing
