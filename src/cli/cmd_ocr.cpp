// velloc-cli ocr: recognises image files through the program's recognizer and prints their text.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "cli_command.h"
#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "image_format.h"
#include "program_files.h"
#include "recognition_language.h"
#include "recognizer.h"

namespace velloc::cli {
namespace {

int Usage() {
    return Fail("usage: velloc-cli ocr [--lang en|zh|zh-tw|ja|west] [--rect L,T,R,B] IMAGE... [-o OUT.txt]");
}

struct LanguageName {
    const char* name;
    int code;
    bool traditional;
};

constexpr LanguageName kLanguages[] = {
    {"en", kLanguageEnglish, false},  {"zh", kLanguageChinese, false},   {"zh-tw", kLanguageChinese, true},
    {"ja", kLanguageJapanese, false}, {"west", kLanguageWestern, false},
};

bool ParseRect(const std::string& text, PixelRect& rect) {
    long v[4];
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        v[i] = std::strtol(p, &end, 10);
        if (end == p || (i < 3 && *end != ',') || (i == 3 && *end != '\0')) return false;
        p = end + 1;
    }
    rect = PixelRect{v[0], v[1], v[2], v[3]};
    return true;
}

// Text with "\r\n" line ends as this platform writes it.
std::string PlainText(const std::u16string& text) {
    std::string out = ToUtf8(text);
    std::string::size_type at = 0;
    while ((at = out.find("\r\n", at)) != std::string::npos)
        out.erase(at, 1);
    return out;
}

int RunOcr(const std::vector<std::string>& args) {
    const LanguageName* language = &kLanguages[0];
    bool haveRect = false;
    PixelRect rect;
    std::string outPath;
    std::vector<std::string> images;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--lang" && hasValue) {
            language = nullptr;
            for (const auto& l : kLanguages)
                if (args[i + 1] == l.name) language = &l;
            if (!language)
                return Fail("unknown language \"" + args[i + 1] + "\" (en, zh, zh-tw, ja or west)");
            ++i;
        } else if (a == "--rect" && hasValue) {
            if (!ParseRect(args[++i], rect)) return Fail("--rect wants LEFT,TOP,RIGHT,BOTTOM in pixels");
            haveRect = true;
        } else if (a == "-o" && hasValue) {
            outPath = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else {
            images.push_back(a);
        }
    }
    if (images.empty()) return Usage();

    ConfigFile config;
    const std::u16string configPath = ResolveConfigPath(ProgramFolder());
    if (!config.Load(configPath)) return Fail("cannot read the configuration file " + ToUtf8(configPath));
    Recognizer recognizer(config, ProgramFolder());
    recognizer.SetTraditionalInterface(language->traditional);

    std::string output;
    int failures = 0;
    for (const std::string& file : images) {
        RasterImage image;
        const std::u16string path = FromUtf8(file);
        recognizer.SetImagePath(path);
        recognizer.SetLanguage(language->code);
        std::u16string text;
        bool ok = image.Load(file, FormatByDocumentRule(file));
        std::string message;
        int code = 0;
        if (!ok) {
            message = image.LastError();
        } else {
            ok = recognizer.Start(language->code) &&
                 (haveRect ? recognizer.RecognizeRect(image, rect, text) : recognizer.RecognizePage(image));
            if (ok && !haveRect) text = recognizer.GetText();
            if (!ok) recognizer.GetLastError(message, code);
        }
        if (!ok) {
            std::fprintf(stderr, "velloc-cli: %s: %s (error code %d)\n", file.c_str(), message.c_str(), code);
            ++failures;
            continue;
        }
        if (images.size() > 1) output += "==> " + file + " <==\n";
        output += PlainText(text);
    }
    if (outPath.empty()) {
        std::fwrite(output.data(), 1, output.size(), stdout);
    } else if (!WriteFileAtomically(outPath, output)) {
        return Fail("cannot write " + outPath);
    }
    return failures ? 1 : 0;
}

const Registration reg{{"ocr",
                        "ocr [--lang en|zh|zh-tw|ja|west] [--rect L,T,R,B] IMAGE... [-o OUT.txt]\n"
                        "                                         recognise images and print their text",
                        &RunOcr}};

}  // namespace
}  // namespace velloc::cli
