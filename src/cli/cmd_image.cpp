// velloc-cli image: loads an image, applies operations in order and saves the result; or prints the
// header facts of an image file.
#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_command.h"
#include "image_format.h"
#include "image_info.h"
#include "image_io.h"
#include "raster_image.h"

namespace velloc::cli {
namespace {

// Printed for any malformed image command.
constexpr const char* kUsage =
    "usage: velloc-cli image IN OUT [--op NAME[=ARGS]]...  |  velloc-cli image --info FILE";

// Splits "a,b,c" (or "WxH" with sep 'x') into whole numbers; false unless there are exactly `count`.
bool ParseNumbers(std::string_view text, char sep, size_t count, std::vector<long>& out) {
    // Each part runs up to the next separator and must be read whole by from_chars. So "10,,20",
    // "10, 20" and "+5" fail, while "-5" is accepted. With 'x' and a count of 2, "640x480" gives
    // {640, 480}. "1,2,3" with a count of 2 parses all three parts and then fails on the count.
    out.clear();
    while (true) {
        const size_t end = text.find(sep);
        const std::string_view part = text.substr(0, end);
        long v = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) return false;
        out.push_back(v);
        // The last part has no separator after it. Otherwise remove_prefix skips the part and its
        // separator.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out.size() == count;
}

// The whole text must be one floating-point number, such as "90" or "-12.5". Empty text is
// refused.
bool ParseAngle(std::string_view text, float& degrees) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), degrees);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

using Operation = std::function<bool(RasterImage&)>;

// The operation named by one --op argument, or an empty function when the name or arguments are wrong.
Operation ParseOperation(const std::string& opText) {
    // Splits at the first '=', so "rotate=15,keep" gives the name "rotate" and the arguments
    // "15,keep".
    const size_t eq = opText.find('=');
    const std::string name = opText.substr(0, eq);
    const std::string_view args =
        eq == std::string::npos ? std::string_view() : std::string_view(opText).substr(eq + 1);
    // Operations without arguments must be given bare: "flip=" contains '=' and is refused.
    const bool none = eq == std::string::npos;
    std::vector<long> n;
    if (none && name == "flip") return [](RasterImage& i) { return i.FlipLeftRight(false, true); };
    if (none && name == "flipv") return [](RasterImage& i) { return i.FlipTopBottom(false, true); };
    if (none && name == "left") return [](RasterImage& i) { return i.Rotate90Left(); };
    if (none && name == "right") return [](RasterImage& i) { return i.Rotate90Right(); };
    if (none && name == "invert") return [](RasterImage& i) { return i.Invert(); };
    if (none && name == "gray") return [](RasterImage& i) { return i.ToGray(); };
    if (none && name == "threshold")
        return [](RasterImage& i) { return i.AdaptiveThreshold(0, 64, nullptr, 0, 0.5f); };
    // rotate needs an angle. After a comma only "keep" may follow. So "rotate=15" has keep false,
    // "rotate=15,keep" has keep true, and "rotate=15,x" fails.
    if (name == "rotate" && !none) {
        const size_t comma = args.find(',');
        const std::string_view flag =
            comma == std::string_view::npos ? std::string_view() : args.substr(comma + 1);
        float degrees = 0;
        if (!ParseAngle(args.substr(0, comma), degrees)) return {};
        if (comma != std::string_view::npos && flag != "keep") return {};
        const bool keep = comma != std::string_view::npos;
        return [degrees, keep](RasterImage& i) { return i.RotateByAngle(degrees, true, keep); };
    }
    if (name == "light" && ParseNumbers(args, ',', 2, n))
        return [b = n[0], c = n[1]](RasterImage& i) { return i.AdjustLight(b, c); };
    if (name == "saturate" && ParseNumbers(args, ',', 2, n))
        return [a = n[0], s = n[1]](RasterImage& i) { return i.Saturate(a, s); };
    // The 0..255 check makes the cast to uint8_t exact, so "level=300" is refused rather than
    // wrapped.
    if (name == "level" && ParseNumbers(args, ',', 1, n) && n[0] >= 0 && n[0] <= 255)
        return [level = static_cast<uint8_t>(n[0])](RasterImage& i) { return i.ThresholdAtLevel(level); };
    if (name == "resize" && ParseNumbers(args, 'x', 2, n))
        return [w = n[0], h = n[1]](RasterImage& i) { return i.ResampleTo(w, h); };
    if (name == "shrink" && ParseNumbers(args, 'x', 2, n))
        return [w = n[0], h = n[1]](RasterImage& i) { return i.FastShrink(w, h); };
    // If CropTo fails without setting an error, the message is supplied here so the caller has
    // something to print.
    if (name == "crop" && ParseNumbers(args, ',', 4, n))
        return [l = n[0], t = n[1], r = n[2], b = n[3]](RasterImage& i) {
            if (i.CropTo(l, t, r, b)) return true;
            if (!*i.LastError()) i.SetLastError("the crop rectangle is empty");
            return false;
        };
    // An empty function tells RunImage that the name or its arguments are wrong.
    return {};
}

const char* FormatName(uint32_t format) {
    switch (format) {
        case kFormatBmp:
            return "BMP";
        case kFormatJpeg:
            return "JPEG";
        case kFormatPng:
            return "PNG";
        case kFormatTiff:
            return "TIFF";
        default:
            return "unknown";
    }
}

int RunInfo(const std::string& path) {
    std::string error;
    const auto info = ReadImageInfo(path, &error);
    if (!info) return Fail(path + ": " + (error.empty() ? "cannot read the image" : error));
    // A resolution of 0 or less is printed as 96.
    std::printf("format=%u (%s) width=%u height=%u bpp=%u dpi=%dx%d\n", info->format,
                FormatName(info->format), info->width, info->height, info->bpp,
                info->xDpi > 0 ? info->xDpi : 96, info->yDpi > 0 ? info->yDpi : 96);
    return 0;
}

// --info needs exactly two arguments. Otherwise IN and OUT come first, neither starting with "--",
// followed only by "--op NAME" pairs. Every operation is parsed before the image is loaded, so a
// bad one fails without reading the file.
int RunImage(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "--info") return RunInfo(args[1]);
    if (args.size() < 2 || args[0].starts_with("--") || args[1].starts_with("--")) return Fail(kUsage);
    const std::string& in = args[0];
    const std::string& out = args[1];
    std::vector<std::pair<std::string, Operation>> ops;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] != "--op" || i + 1 == args.size()) return Fail(kUsage);
        Operation op = ParseOperation(args[++i]);
        if (!op) return Fail("unknown operation or wrong arguments: " + args[i]);
        ops.emplace_back(args[i], std::move(op));
    }
    RasterImage image;
    uint32_t outFormat = kFormatUnknown;
    // A nonzero result from LoadForOutput is returned directly as the exit code.
    if (const int failed = LoadForOutput(in, out, image, outFormat)) return failed;
    for (auto& [opText, op] : ops) {
        // The error is cleared before each step, so a message left by an earlier step is not
        // reported for this one.
        image.SetLastError("");
        if (!op(image)) return Fail(opText + ": " + (*image.LastError() ? image.LastError() : "failed"));
    }
    image.SetLastError("");
    if (!image.Save(out, outFormat))
        return Fail(out + ": " + (*image.LastError() ? image.LastError() : "cannot write the file"));
    // On success prints WIDTHxHEIGHTxBPP of the result, such as "640x480x24".
    std::printf("%ux%ux%u\n", image.Width(), image.Height(), image.Bpp());
    return 0;
}

const Registration reg{
    {"image",
     "image IN OUT [--op NAME[=ARGS]]...   load IN, apply the operations in order, save OUT in the\n"
     "                          format of its extension; prints WIDTHxHEIGHTxBPP of the result.\n"
     "                          Operations: flip, flipv, left, right, rotate=DEG[,keep], light=B,C,\n"
     "                          saturate=A,SPACE (1 HSL, 2 YUV), invert, gray, threshold (adaptive),\n"
     "                          level=N, resize=WxH, shrink=WxH, crop=L,T,R,B (rows from the top)\n"
     "  image --info FILE        print the format code, size, bits per pixel and resolution",
     &RunImage,
     {{"--op", true}, {"--info", true}}}};

}  // namespace
}  // namespace velloc::cli
