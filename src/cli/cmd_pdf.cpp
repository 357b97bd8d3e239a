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
#include "page_text_recognition.h"
#include "pdf_export.h"
#include "program_files.h"
#include "raster_image.h"
#include "recognizer.h"

namespace velloc::cli {
namespace {

// Printed through Fail when the output path or every image path is missing.
constexpr char kUsage[] = "usage: velloc-cli pdf [--ocr [--lang en|zh|zh-tw|ja|west]] -o OUT.pdf IMAGE...";

// Parses in one pass: -o and --lang consume the next argument when there is one, and every other
// argument is taken as an image path, in order, so the pages follow the order of the command line.
int RunPdf(const std::vector<std::string>& args) {
    std::string out;
    std::vector<std::string> images;
    bool ocr = false;
    // Used when --lang is absent; the language is read only inside the recognise callback, so
    // --lang without --ocr has no effect.
    const LanguageName* language = &kLanguageNames[0];
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "-o" && hasValue) {
            out = args[++i];
        } else if (args[i] == "--ocr") {
            ocr = true;
        } else if (args[i] == "--lang" && hasValue) {
            language = FindLanguage(args[++i]);
            // FindLanguage gives null for a name it does not know; the message repeats the
            // rejected name.
            if (!language) return Fail("unknown language \"" + args[i] + "\" (en, zh, zh-tw, ja or west)");
        } else {
            images.push_back(args[i]);
        }
    }
    if (out.empty() || images.empty()) return Fail(kUsage);

    PdfExportOptions options;
    ConfigFile config;
    std::unique_ptr<Recognizer> recognizer;
    // The configuration, recognizer and text-layer font are set up only with --ocr; without it the
    // options go to the export untouched.
    if (ocr) {
        const std::u16string configPath = ResolveConfigPath(ProgramFolder());
        if (!config.Load(configPath)) return Fail("cannot read the configuration file " + ToUtf8(configPath));
        recognizer = std::make_unique<Recognizer>(config, ProgramFolder());
        recognizer->SetTraditionalInterface(language->traditional);
        // Joined by plain string concatenation, with no separator added between folder and file
        // name.
        options.textFontPath = recognizer->DataFolder() + "pdf.ttf";
        // Captures recognizer and language by reference; both live in RunPdf's frame until
        // ExportImagesToPdf returns, so the callback must not be kept beyond that call.
        options.recognize = [&](RasterImage& page, const std::string& path, PdfTextLayer& layer,
                                std::string& error) {
            return RecognizeTextLayer(*recognizer, page, path, language->code, layer, error);
        };
    }
    RasterImage work;
    std::string message;
    // `work` is a scratch image handed to the export; on failure `message` holds the reason that
    // Fail prints.
    if (!ExportImagesToPdf(images, out, work, message, options)) return Fail(message);
    // The count is the number of image arguments, e.g. "out.pdf: 1 page" or "out.pdf: 3 pages".
    std::printf("%s: %zu page%s\n", out.c_str(), images.size(), images.size() == 1 ? "" : "s");
    return 0;
}

// The option table tells main which flags take a value, so UnknownOption skips the value after -o
// and --lang.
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
