#include "pdf_text_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace velloc {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The glyphless font's metrics in text space units of the font size: every glyph 1/2 em wide; ascent
// and descent of the font descriptor the writer embeds.
constexpr double kGlyphWidth = 0.5;
constexpr double kDescent = 0.2;

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", std::fabs(v) < 0.0005 ? 0.0 : v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string PdfTextLayerOperators(const PdfTextLayer& layer, double width, double height,
                                  const char* fontName) {
    std::string out;
    const double a = layer.angle * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double cx = width / 2, cy = height / 2;
    for (const PdfTextRun& run : layer.runs) {
        const double w = run.right - run.left, h = run.bottom - run.top;
        if (run.text.empty() || w <= 0 || h <= 0) continue;
        // The run's centre in the levelled picture, turned back counter-clockwise about the picture's
        // centre (rows from the top). The text itself is laid level there: text extraction reads level
        // text line by line, and turned text falls apart into single characters in its readers.
        const double lx = (run.left + run.right) / 2 - cx, ly = (run.top + run.bottom) / 2 - cy;
        const double mx = cx + lx * c + ly * s, my = cy - lx * s + ly * c;
        const double x = mx - w / 2, baseline = my + h / 2 - kDescent * h;
        const double scale = 100.0 * w / (static_cast<double>(run.text.size()) * kGlyphWidth * h);
        if (out.empty()) out = "BT\n3 Tr\n";
        out += "/" + std::string(fontName) + " " + Number(h) + " Tf\n";
        out += "1 0 0 1 " + Number(x) + " " + Number(height - baseline) + " Tm\n";
        out += Number(scale) + " Tz\n<";
        for (char16_t unit : run.text) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(unit));
            out += hex;
        }
        out += "> Tj\n";
    }
    if (!out.empty()) out += "ET\n";
    return out;
}

std::string PdfIdentityToUnicodeMap() {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n"
        "12 dict begin\n"
        "begincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n"
        "/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // One range per high byte (a range may only vary in its last byte), at most 100 ranges per block.
    std::vector<std::string> ranges;
    for (unsigned hi = 0; hi < 256; ++hi) {
        if (hi >= 0xD8 && hi <= 0xDF) continue;  // surrogates: no character of their own
        char line[40];
        std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", hi, hi, hi);
        ranges.push_back(line);
    }
    for (size_t i = 0; i < ranges.size(); i += 100) {
        const size_t n = std::min<size_t>(100, ranges.size() - i);
        map += std::to_string(n) + " beginbfrange\n";
        for (size_t j = 0; j < n; ++j)
            map += ranges[i + j];
        map += "endbfrange\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

}  // namespace velloc
