// velloc-cli pdf: collects images into one PDF file, one page per image, with an invisible text layer of
// the recognised text when asked (--ocr).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_command.h"
#include "cli_languages.h"
#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "pdf_export.h"
#include "program_files.h"
#include "raster_image.h"
#include "recognizer.h"

namespace velloc::cli {
namespace {

// Recognises a page the way `ocr` does and turns its fields into the page's text layer.
bool RecognizeTextLayer(Recognizer& recognizer, RasterImage& page, const std::string& path, int language,
                        PdfTextLayer& layer, std::string& error) {
    recognizer.SetImagePath(FromUtf8(path));
    recognizer.SetLanguage(language);
    // The engine takes 1- and 8-bit pictures; RecognizePage makes deeper ones grey itself.
    if (page.Bpp() == 4 && !page.ToGray()) {
        error = page.LastError();
        return false;
    }
    if (!recognizer.Start(language) || !recognizer.RecognizePage(page)) {
        int code = 0;
        recognizer.GetLastError(error, code);
        return false;
    }
    layer.angle = recognizer.PageAngle();
    for (const RecognizedField& f : recognizer.GetFields())
        layer.runs.push_back({f.text, static_cast<double>(f.rect.left), static_cast<double>(f.rect.top),
                              static_cast<double>(f.rect.right), static_cast<double>(f.rect.bottom)});
    return true;
}

constexpr char kUsage[] = "usage: velloc-cli pdf [--ocr [--lang en|zh|zh-tw|ja|west]] -o OUT.pdf IMAGE...";

int RunPdf(const std::vector<std::string>& args) {
    std::string out;
    std::vector<std::string> images;
    bool ocr = false;
    const LanguageName* language = &kLanguageNames[0];
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "-o" && hasValue) {
            out = args[++i];
        } else if (args[i] == "--ocr") {
            ocr = true;
        } else if (args[i] == "--lang" && hasValue) {
            language = FindLanguage(args[++i]);
            if (!language) return Fail("unknown language \"" + args[i] + "\" (en, zh, zh-tw, ja or west)");
        } else {
            images.push_back(args[i]);
        }
    }
    if (out.empty() || images.empty()) return Fail(kUsage);

    PdfExportOptions options;
    ConfigFile config;
    std::unique_ptr<Recognizer> recognizer;
    if (ocr) {
        const std::u16string configPath = ResolveConfigPath(ProgramFolder());
        if (!config.Load(configPath)) return Fail("cannot read the configuration file " + ToUtf8(configPath));
        recognizer = std::make_unique<Recognizer>(config, ProgramFolder());
        recognizer->SetTraditionalInterface(language->traditional);
        options.textFontPath = recognizer->DataFolder() + "pdf.ttf";
        options.recognize = [&](RasterImage& page, const std::string& path, PdfTextLayer& layer,
                                std::string& error) {
            return RecognizeTextLayer(*recognizer, page, path, language->code, layer, error);
        };
    }
    RasterImage work;
    std::string message;
    if (!ExportImagesToPdf(images, out, work, message, options)) return Fail(message);
    std::printf("%s: %zu page%s\n", out.c_str(), images.size(), images.size() == 1 ? "" : "s");
    return 0;
}

const Registration reg{
    {"pdf",
     "pdf [--ocr [--lang en|zh|zh-tw|ja|west]] -o OUT.pdf IMAGE...\n"
     "                          write the images (BMP, JPEG, PNG, TIFF) into one PDF, one\n"
     "                          page per image, each page as large in points as its image\n"
     "                          in pixels; an unsupported file fails and writes nothing.\n"
     "                          --ocr recognises each page (language as for ocr) and lays\n"
     "                          its text invisibly over the picture: a searchable PDF",
     &RunPdf,
     {{"-o", true}, {"--ocr", false}, {"--lang", true}}}};

}  // namespace
}  // namespace velloc::cli
