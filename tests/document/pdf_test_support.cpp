/*
 * Helpers for the PDF tests. libjpeg writes one-colour JPEG fixtures, and poppler's pdfinfo and
 * pdftoppm run through a pipe whose output is parsed with regular expressions. Two text scans read
 * object numbers from the raw PDF bytes. Rendering runs at 72 dpi, so one point of page size is
 * one pixel.
 */
#include "pdf_test_support.h"

#include <jpeglib.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace velloc::testing {

// Encodes at quality 90 and returns false only when the file cannot be opened or closed.
bool WriteSolidJpeg(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b, bool gray) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = gray ? 1 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The buffer always has room for three channels; a grey picture uses only its first w bytes,
    // each set to r.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        if (gray) {
            row[static_cast<size_t>(x)] = r;
        } else {
            row[static_cast<size_t>(x) * 3] = r;
            row[static_cast<size_t>(x) * 3 + 1] = g;
            row[static_cast<size_t>(x) * 3 + 2] = b;
        }
    }
    // The same row is fed once per scanline until next_scanline reaches the height.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

namespace {

// Returns everything the command prints on stdout; the exit status is ignored, and a failed popen
// gives an empty string. pclose is the deleter, so the pipe is closed on every return.
std::string Run(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe.get())) > 0)
        out.append(buf.data(), n);
    return out;
}

}  // namespace

// A file that cannot be opened yields an empty string, which the tests read as "not written".
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempDir() {
    char templ[] = "/tmp/velloc-doc-test-XXXXXX";
    const char* dir = mkdtemp(templ);
    // If mkdtemp fails, /tmp itself is returned.
    return dir ? std::string(dir) : std::string("/tmp");
}

ScopedTempDir::~ScopedTempDir() {
    // Only paths with the mkdtemp prefix are removed, so TempDir's /tmp fallback is never deleted.
    if (path.rfind("/tmp/velloc-doc-test-", 0) == 0) std::system(("rm -rf '" + path + "'").c_str());
}

std::vector<PageSize> PdfPageSizes(const std::string& pdfPath) {
    // Giving a page range makes pdfinfo print one "Page N size" line per page; the regex reads
    // width and height from each.
    const std::string out = Run("pdfinfo -f 1 -l 9999 '" + pdfPath + "' 2>/dev/null");
    std::vector<PageSize> sizes;
    const std::regex line(R"(Page\s+\d+\s+size:\s+([0-9.]+)\s+x\s+([0-9.]+)\s+pts)");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        sizes.push_back(PageSize{std::stod((*it)[1]), std::stod((*it)[2])});
    return sizes;
}

bool RenderPage(const std::string& pdfPath, int page, int& w, int& h, std::vector<uint8_t>& rgb) {
    const std::string p = std::to_string(page);
    const std::string ppm =
        Run("pdftoppm -r 72 -f " + p + " -l " + p + " '" + pdfPath + "' 2>/dev/null");  // P6 on stdout
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    if (!(in >> magic >> w >> h >> maxval) || magic != "P6" || maxval != 255) return false;
    // Skips the single whitespace byte after maxval; tellg then points at the first pixel.
    in.get();
    const size_t header = static_cast<size_t>(in.tellg());
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    // Truncated output fails; a 300 x 200 page needs 180000 bytes after the header.
    if (header + size > ppm.size()) return false;
    rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(header),
               ppm.begin() + static_cast<std::ptrdiff_t>(header + size));
    return true;
}

bool RenderPageCentre(const std::string& pdfPath, int page, int& w, int& h, uint8_t rgb[3]) {
    std::vector<uint8_t> pixels;
    if (!RenderPage(pdfPath, page, w, h, pixels)) return false;
    // For a 300 x 200 page: (100 * 300 + 150) * 3 = 90450.
    const size_t at = (static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 3;
    for (int i = 0; i < 3; ++i)
        rgb[i] = pixels[at + static_cast<size_t>(i)];
    return true;
}

// The open action either points to an object that holds the destination array or carries the array
// inline. Both lead to "[P 0 R /XYZ left top", from which P and top are read; the result is -1
// when no such destination is found.
int OpenActionPageObject(const std::string& pdf, double& top) {
    std::smatch m;
    std::string dest;
    if (std::regex_search(pdf, m, std::regex(R"(/OpenAction\s*(\d+)\s+0\s+R)"))) {
        std::smatch d;
        if (!std::regex_search(pdf, d, std::regex("(^|\\n)" + m[1].str() + R"(\s+0\s+obj\s*(\[[^\]]*\]))")))
            return -1;
        dest = d[2];
    } else if (std::regex_search(pdf, m, std::regex(R"(/OpenAction\s*(\[[^\]]*\]))"))) {
        dest = m[1];
    }
    std::smatch x;
    if (!std::regex_search(dest, x, std::regex(R"(\[\s*(\d+)\s+0\s+R\s*/XYZ\s+[-0-9.]+\s+([-0-9.]+))")))
        return -1;
    top = std::stod(x[2]);
    return std::stoi(x[1]);
}

std::vector<int> PageObjects(const std::string& pdf) {
    std::vector<int> ids;
    // The lookahead leaves out the /Pages node, so only leaf pages are listed, in file order.
    const std::regex obj(R"((\d+)\s+0\s+obj\s*<<\s*/Type\s*/Page\b(?!s))");
    for (std::sregex_iterator it(pdf.begin(), pdf.end(), obj), end; it != end; ++it)
        ids.push_back(std::stoi((*it)[1]));
    return ids;
}

}  // namespace velloc::testing
