// velloc-cli pdf: collects images into one PDF file, one page per image.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_command.h"
#include "pdf_export.h"
#include "raster_image.h"

namespace velloc::cli {
namespace {

int RunPdf(const std::vector<std::string>& args) {
    std::string out;
    std::vector<std::string> images;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            out = args[++i];
        else
            images.push_back(args[i]);
    }
    if (out.empty() || images.empty()) return Fail("usage: velloc-cli pdf -o OUT.pdf IMAGE...");
    RasterImage work;
    std::string message;
    if (!ExportImagesToPdf(images, out, work, message)) return Fail(message);
    std::printf("%s: %zu page%s\n", out.c_str(), images.size(), images.size() == 1 ? "" : "s");
    return 0;
}

const Registration reg{
    {"pdf",
     "pdf -o OUT.pdf IMAGE...   write the images (BMP, JPEG, PNG, TIFF) into one PDF, one\n"
     "                          page per image, each page as large in points as its image\n"
     "                          in pixels; an unsupported file fails and writes nothing",
     &RunPdf,
     {{"-o", true}}}};

}  // namespace
}  // namespace velloc::cli
