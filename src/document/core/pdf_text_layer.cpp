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

// Characters of the CJK scripts and full-width forms, which are written without blanks between them.
bool IsWideScript(char16_t unit) {
    return unit >= 0x2E80 && !(unit >= 0xA000 && unit < 0xAC00);
}

// The right end of each run, reaching to the next run on its line when CJK characters meet across the
// gap: the recognition may cut a line at wide spacing, and a reader would put a blank into such a gap.
std::vector<double> RightEnds(const std::vector<PdfTextRun>& runs) {
    std::vector<double> ends;
    for (const PdfTextRun& run : runs)
        ends.push_back(run.right);
    for (size_t i = 0; i < runs.size(); ++i) {
        const PdfTextRun& a = runs[i];
        if (a.text.empty() || !IsWideScript(a.text.back())) continue;
        const PdfTextRun* next = nullptr;
        for (const PdfTextRun& b : runs) {
            const double overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            const double lower = std::min(a.bottom - a.top, b.bottom - b.top);
            if (&b == &a || b.text.empty() || b.left < a.right || overlap < lower / 2) continue;
            if (!next || b.left < next->left) next = &b;
        }
        if (next && IsWideScript(next->text.front())) ends[i] = next->left;
    }
    return ends;
}

}  // namespace

std::string PdfTextLayerOperators(const PdfTextLayer& layer, double width, double height,
                                  const char* fontName) {
    std::string out;
    const double a = layer.angle * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double cx = width / 2, cy = height / 2;
    const std::vector<double> rightEnds = RightEnds(layer.runs);
    for (size_t r = 0; r < layer.runs.size(); ++r) {
        const PdfTextRun& run = layer.runs[r];
        const double right = rightEnds[r];
        const double w = right - run.left, h = run.bottom - run.top;
        if (run.text.empty() || w <= 0 || h <= 0) continue;
        // The run's centre in the levelled picture, turned back counter-clockwise about the picture's
        // centre (rows from the top). The text itself is laid level there: text extraction reads level
        // text line by line, and turned text falls apart into single characters in its readers.
        const double lx = (run.left + right) / 2 - cx, ly = (run.top + run.bottom) / 2 - cy;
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
