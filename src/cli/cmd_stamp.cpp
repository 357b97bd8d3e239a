// velloc-cli stamp: draws a text stamp into an image, as the image view's stamp tool does.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QString>

#include "cli_command.h"
#include "image_format.h"
#include "image_io.h"
#include "offscreen_gui.h"
#include "qt_text_rasterizer.h"
#include "raster_image.h"
#include "text_stamp.h"

namespace velloc::cli {
namespace {

// Shown after a value-taking option that is last and when the files, --text or --at are missing.
constexpr const char* kUsage =
    "usage: velloc-cli stamp IN OUT --text T [--font FACE] [--size PT] [--bold] [--italic] [--color "
    "#rrggbb]\n"
    "       [--box #rrggbb] [--transparency X] [--rounding N] [--align left|center|right] [--smooth] --at "
    "X,Y";

// Needs "#" plus six characters; strtoul in base 16 with the *end check rejects non-hex text.
// Example: "#ff8000" gives v = 0xff8000, and the shifts with uint8_t truncation give red 0xff,
// green 0x80 and blue 0x00.
bool ParseColor(const std::string& s, uint32_t& color) {
    if (s.size() != 7 || s[0] != '#') return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    if (*end) return false;
    color = StampColor(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
    return true;
}

// The empty check is needed because strtod on "" stops at once with *end == 0, which the other
// tests would pass; NaN and infinities are rejected as well.
bool ParseNumber(const std::string& s, double& value) {
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    return !s.empty() && !*end && std::isfinite(value);
}

// Needs digits before the comma and nothing after Y: "12,-3" gives x = 12 and y = -3, while "12,"
// and "12,3px" fail.
bool ParsePoint(const std::string& s, long& x, long& y) {
    char* end = nullptr;
    x = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != ',') return false;
    const char* second = end + 1;
    y = std::strtol(second, &end, 10);
    return end != second && !*end;
}

// Line breaks of the argument become the stamp's "\r\n".
std::u16string StampText(const std::string& utf8) {
    // CRLF is folded to LF first so that existing pairs do not become CR CR LF; then every LF
    // becomes CRLF. Example: "a\r\nb" becomes "a\nb" and then "a\r\nb".
    QString text = QString::fromUtf8(utf8.c_str());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\n'), QStringLiteral("\r\n"));
    // Cut to at most kTextSize - 1 UTF-16 code units.
    return text.left(int(TextStampSettings::kTextSize) - 1).toStdU16String();
}

// Flags are handled before the positional test; any other "--" option consumes the next argument.
// Text and a point are both required.
int RunStamp(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    TextStampSettings s;
    bool haveText = false, haveAt = false;
    long x = 0, y = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        double number = 0;
        if (a == "--bold") {
            // 700 is the bold weight.
            s.font.weight = 700;
        } else if (a == "--italic") {
            s.font.italic = 1;
        } else if (a == "--smooth") {
            s.smooth = true;
        } else if (!a.starts_with("--")) {
            files.push_back(a);
        } else if (!hasValue) {
            return Fail(a + " needs a value\n" + kUsage);
        } else if (a == "--text") {
            s.text = StampText(args[++i]);
            haveText = true;
        } else if (a == "--font") {
            // The face name is cut to 31 UTF-16 code units.
            s.font.faceName = QString::fromUtf8(args[++i].c_str()).left(31).toStdU16String();
        } else if (a == "--size") {
            if (!ParseNumber(args[++i], number) || number <= 0 || number > 1000)
                return Fail("--size: a point size above 0 and up to 1000 expected, not \"" + args[i] + "\"");
            // Points become pixels at 96 dpi and are stored as a negative height: 12 pt gives 16
            // px, i.e. -16. The minimum of 1 keeps very small sizes such as 0.1 pt at -1.
            s.font.height = -std::max(1, int(std::lround(number * 96.0 / 72.0)));  // points at 96 dpi
        } else if (a == "--color" || a == "--box") {
            uint32_t color = 0;
            if (!ParseColor(args[++i], color)) return Fail(a + ": #rrggbb expected, not \"" + args[i] + "\"");
            if (a == "--color")
                s.textColor = color;
            else
                s.backgroundColor = color, s.opaque = true;
        } else if (a == "--transparency") {
            if (!ParseNumber(args[++i], number)) return Fail("--transparency: a number expected");
            // Any finite number is accepted here; there is no range check at this point.
            s.transparency = float(number);
        } else if (a == "--rounding") {
            // Must be whole and within 0...255, so the uint8_t conversion is exact.
            if (!ParseNumber(args[++i], number) || number < 0 || number > 255 || number != std::floor(number))
                return Fail("--rounding: a whole number 0...50 expected");
            s.rounding = uint8_t(number);
        } else if (a == "--align") {
            const std::string& v = args[++i];
            // Alignment codes: 0 left, 1 centre (either spelling), 2 right.
            if (v == "left")
                s.alignment = 0;
            else if (v == "center" || v == "centre")
                s.alignment = 1;
            else if (v == "right")
                s.alignment = 2;
            else
                return Fail("--align: left, center or right expected, not \"" + v + "\"");
        } else if (a == "--at") {
            if (!ParsePoint(args[++i], x, y)) return Fail("--at: X,Y expected, not \"" + args[i] + "\"");
            haveAt = true;
        }
    }
    // Two files, the text and the point are all required; an option given twice keeps its last
    // value.
    if (files.size() != 2 || !haveText || !haveAt) return Fail(kUsage);
    const std::string &in = files[0], &out = files[1];
    RasterImage image;
    uint32_t outFormat = kFormatUnknown;
    // LoadForOutput has already printed the failure and returns the exit code.
    if (const int failed = LoadForOutput(in, out, image, outFormat)) return failed;

    // Must exist before the rasterizer, which needs fonts without a display.
    OffscreenGui gui;
    const QtTextRasterizer rasterizer;
    // As on a drop in the image view: the point is the stamp's top edge, DrawTextBlock takes its bottom row.
    TextStampSettings measured = s;
    NormaliseStampSettings(measured);
    const StampGeometry g = MeasureStamp(rasterizer, measured);
    // DrawTextBlock reports success as 1; any other value is a failure.
    if (image.DrawTextBlock(&rasterizer, x, y + g.boxHeight() - 1, s) != 1)
        return Fail(in + ": " + (*image.LastError() ? image.LastError() : "cannot draw the stamp"));
    // Cleared so that a stale message from drawing is not shown as the reason for a save failure.
    image.SetLastError("");
    if (!image.Save(out, outFormat))
        return Fail(out + ": " + (*image.LastError() ? image.LastError() : "cannot write the file"));
    // The printed left edge: centre subtracts half the width and right subtracts all of it.
    // Example: x = 200, width 80 and centre give 160; the value is clamped to 0 when printed.
    long left = s.alignment == 1 ? x - g.boxWidth() / 2 : s.alignment == 2 ? x - g.boxWidth() : x;
    std::printf("stamp=%ld,%ld,%d,%d\n", std::max(0L, left), y, g.boxWidth(), g.boxHeight());
    return 0;
}

// The option table lets main skip each value, so a text starting with "-" after --text is not
// taken for an unknown option.
const Registration reg{
    {"stamp",
     "stamp IN OUT --text T [--font FACE] [--size PT] [--bold] [--italic] [--color #rrggbb]\n"
     "      [--box #rrggbb] [--transparency X] [--rounding N] [--align left|center|right] [--smooth]\n"
     "      --at X,Y          draw the text T (a line break starts a new line) into IN and save OUT;\n"
     "                          X is the stamp's left edge (its centre or right edge with --align center\n"
     "                          or right), Y its top row; --box draws a box behind the text, --transparency\n"
     "                          0...1 lets the image show through it, --rounding 0...50 rounds its corners.\n"
     "                          Prints stamp=LEFT,TOP,WIDTH,HEIGHT. Needs no display",
     &RunStamp,
     {{"--text", true},
      {"--font", true},
      {"--size", true},
      {"--bold", false},
      {"--italic", false},
      {"--color", true},
      {"--box", true},
      {"--transparency", true},
      {"--rounding", true},
      {"--align", true},
      {"--smooth", false},
      {"--at", true}}}};

}  // namespace
}  // namespace velloc::cli
