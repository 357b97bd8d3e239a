// velloc-cli straighten / trim / autocrop: the capture road's automatic corrections of a photograph.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_command.h"
#include "image_format.h"
#include "raster_image.h"
#include "straighten.h"
#include "trim.h"

namespace velloc::cli {
namespace {

// Bit flags, so autocrop can pass both (kStraighten | kTrim, i.e. 3) and RunSteps tests each one
// with &.
enum Steps { kStraighten = 1, kTrim = 2 };

// The turn as printed: whole degrees without a fraction, others to a hundredth of a degree.
std::string Degrees(double turn) {
    // %.2f always writes a decimal point, so the stripping below stops at that point at the latest
    // and never removes zeros of the whole part.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", turn);
    std::string s = text;
    // Worked examples: 2.50 becomes "2.5", and 10.00 becomes "10." and then "10".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative turn such as -0.004 prints as "-0.00", which is stripped to "-0"; it is
    // reported as "0".
    return s == "-0" ? "0" : s;
}

// One body for all three commands: `steps` selects the corrections, straightening always runs
// before trimming when both are set, and the photo is saved once at the end.
int RunSteps(const char* name, int steps, const std::vector<std::string>& given) {
    std::vector<std::string> args;
    StraightenStep step = StraightenStep::Fine;
    for (const std::string& a : given) {
        // --whole-degrees is taken as a flag only when straightening; otherwise it stays among the
        // positional arguments.
        if (a == "--whole-degrees" && (steps & kStraighten))
            step = StraightenStep::WholeDegree;
        else
            args.push_back(a);
    }
    // Exactly IN and OUT must remain; the usage line shows --whole-degrees only for commands that
    // straighten.
    if (args.size() != 2)
        return Fail(std::string("usage: velloc-cli ") + name +
                    ((steps & kStraighten) ? " [--whole-degrees]" : "") + " IN OUT");
    const std::string& in = args[0];
    const std::string& out = args[1];
    // The output format is checked before loading, so a bad OUT name fails without reading IN.
    const uint32_t outFormat = FormatByThreeLetterRule(out);
    if (!IsSupportedFormat(outFormat)) return Fail("cannot tell the image format from the name " + out);

    RasterImage photo;
    // A load that reports success but leaves an invalid image is treated as a failure too; the
    // codec's reason is appended only when it is not empty.
    if (!photo.Load(in, FormatByThreeLetterRule(in)) || !photo.IsValid()) {
        const std::string why = photo.LastError();
        return Fail("cannot read " + in + (why.empty() ? "" : ": " + why));
    }
    if (steps & kStraighten) {
        // Works on `photo` itself, so a later trim and the save both see the straightened image.
        const StraightenOutcome outcome = Straighten(photo, step);
        if (!outcome.ok) {
            const std::string why = photo.LastError();
            return Fail("cannot straighten " + in + (why.empty() ? "" : ": " + why));
        }
        std::printf("skew=%s\n", Degrees(outcome.turn).c_str());
    }
    if (steps & kTrim) {
        const TrimOutcome outcome = Trim(photo);
        if (!outcome.ok) {
            const std::string why = photo.LastError();
            return Fail("cannot trim " + in + (why.empty() ? "" : ": " + why));
        }
        // With autocrop the box is measured on the already straightened photo, not on the input.
        const CropRect& r = outcome.rect;
        std::printf("box=%ld,%ld,%ld,%ld\n", r.left, r.top, r.right, r.bottom);
    }
    // Flushed so the skew and box lines are out on stdout before any save failure is reported on
    // stderr.
    std::fflush(stdout);
    if (!photo.Save(out, outFormat)) {
        const std::string why = photo.LastError();
        return Fail("cannot write " + out + (why.empty() ? "" : ": " + why));
    }
    return 0;
}

int RunStraighten(const std::vector<std::string>& args) {
    return RunSteps("straighten", kStraighten, args);
}
int RunTrim(const std::vector<std::string>& args) {
    return RunSteps("trim", kTrim, args);
}
int RunAutocrop(const std::vector<std::string>& args) {
    return RunSteps("autocrop", kStraighten | kTrim, args);
}

// Each static Registration adds its command to the shared registry before main runs; trim lists no
// options, so main rejects --whole-degrees for it.
const Registration straightenReg{
    {"straighten",
     "straighten [--whole-degrees] IN OUT    level a photographed page: prints\n"
     "                                         skew=<degrees turned, + clockwise>, to a\n"
     "                                         hundredth of a degree (--whole-degrees: the\n"
     "                                         whole-degree measure alone)",
     &RunStraighten,
     {{"--whole-degrees", false}}}};
const Registration trimReg{
    {"trim",
     "trim IN OUT                            crop a photograph to its page: prints\n"
     "                                         box=<left>,<top>,<right>,<bottom> (rows from\n"
     "                                         the top; right and bottom exclusive)",
     &RunTrim,
     {}}};
const Registration autocropReg{{"autocrop",
                                "autocrop [--whole-degrees] IN OUT      straighten, then trim (prints both)",
                                &RunAutocrop,
                                {{"--whole-degrees", false}}}};

}  // namespace
}  // namespace velloc::cli
