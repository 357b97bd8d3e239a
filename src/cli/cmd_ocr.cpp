// velloc-cli ocr: recognises image files through the program's recognizer and prints their text.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "atomic_file.h"
#include "cli_command.h"
#include "cli_languages.h"
#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "image_format.h"
#include "ocr_table.h"
#include "program_files.h"
#include "recognition_language.h"
#include "recognizer.h"
#include "result_export.h"

namespace velloc::cli {
namespace {

// Prints all three usage forms as a failure and returns exit code 1.
int Usage() {
    return Fail(
        "usage: velloc-cli ocr [--lang en|zh|zh-tw|ja|west] [--rect L,T,R,B] [--jobs N] IMAGE... [-o "
        "OUT.txt]\n"
        "       velloc-cli ocr --table [--lang ...] IMAGE -o OUT.docx|OUT.xlsx|OUT.txt\n"
        "       velloc-cli ocr --grid-json [--lang ...] IMAGE");
}

// Needs exactly four integers separated by single commas, with nothing after the fourth.
// "10,20,300,400" gives left 10, top 20, right 300, bottom 400. On failure `rect` is left
// unchanged.
bool ParseRect(const std::string& text, PixelRect& rect) {
    long v[4];
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        v[i] = std::strtol(p, &end, 10);
        if (end == p || (i < 3 && *end != ',') || (i == 3 && *end != '\0')) return false;
        // Steps past the comma. After the fourth number `*end` is the terminator, so this last
        // step is never used.
        p = end + 1;
    }
    rect = PixelRect{v[0], v[1], v[2], v[3]};
    return true;
}

// Text with "\r\n" line ends as this platform writes it.
std::string PlainText(const std::u16string& text) {
    // Each "\r\n" becomes "\n" by erasing its '\r'. `at` then rests on the '\n', so the search
    // goes on after it. A lone '\r' is kept.
    std::string out = ToUtf8(text);
    std::string::size_type at = 0;
    while ((at = out.find("\r\n", at)) != std::string::npos)
        out.erase(at, 1);
    return out;
}

// `message` and `code` come from the recognizer, or are KV_ERR_IMAGE when the file cannot be
// loaded.
struct PageResult {
    bool ok = false;
    std::u16string text;
    std::string message;
    int code = 0;
};

// Recognises one file: the whole page, or a rectangle of it.
PageResult RecognizeOne(Recognizer& recognizer, const std::string& file, int language,
                        const PixelRect* rect) {
    // The recognizer gets the path and language before the image loads. A load failure returns
    // without starting recognition. For a rectangle the text comes straight from RecognizeRect;
    // for a whole page it is read afterwards with GetText.
    PageResult r;
    RasterImage image;
    recognizer.SetImagePath(FromUtf8(file));
    recognizer.SetLanguage(language);
    if (!image.Load(file, FormatByDocumentRule(file))) {
        r.message = *image.LastError() ? image.LastError() : "cannot read the image file";
        r.code = KV_ERR_IMAGE;
        return r;
    }
    r.ok = recognizer.Start(language) &&
           (rect ? recognizer.RecognizeRect(image, *rect, r.text) : recognizer.RecognizePage(image));
    if (r.ok && !rect) r.text = recognizer.GetText();
    if (!r.ok) recognizer.GetLastError(r.message, r.code);
    return r;
}

// One page through the export road: recognise the page, then the text with the export mode of the
// output's name, the grid, the layout and the writer; or the grid as JSON.
int RunTable(const ConfigFile& config, const LanguageName& language, const std::string& file, bool gridJson,
             const std::string& outPath) {
    Recognizer recognizer(config, ProgramFolder());
    recognizer.SetTraditionalInterface(language.traditional);
    const PageResult r = RecognizeOne(recognizer, file, language.code, nullptr);
    if (!r.ok) {
        std::fprintf(stderr, "velloc-cli: %s: %s (error code %d)\n", file.c_str(), r.message.c_str(), r.code);
        return 1;
    }
    if (gridJson) {
        // The grid comes from the recognizer's state after the page was recognised. It is written
        // to stdout as is, with no newline added.
        const std::string json = GridJson(recognizer);
        std::fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    }
    const std::string text = ToUtf8(r.text);
    if (!SaveResult(&recognizer, outPath, text, text)) return Fail("cannot write " + outPath);
    return 0;
}

int RunOcr(const std::vector<std::string>& args) {
    // The defaults are the first language (English) and one worker per hardware thread. The count
    // is at least 1 because hardware_concurrency may report 0.
    const LanguageName* language = &kLanguageNames[0];
    bool haveRect = false;
    PixelRect rect;
    std::string outPath;
    size_t jobs = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> images;
    bool tableExport = false, gridJson = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option at the end with no value falls through to the dash branch and prints the
        // usage.
        const bool hasValue = i + 1 < args.size();
        if (a == "--table") {
            tableExport = true;
        } else if (a == "--grid-json") {
            gridJson = true;
        } else if (a == "--lang" && hasValue) {
            language = FindLanguage(args[i + 1]);
            if (!language)
                return Fail("unknown language \"" + args[i + 1] + "\" (en, zh, zh-tw, ja or west)");
            ++i;
        } else if (a == "--rect" && hasValue) {
            if (!ParseRect(args[++i], rect)) return Fail("--rect wants LEFT,TOP,RIGHT,BOTTOM in pixels");
            haveRect = true;
        } else if (a == "--jobs" && hasValue) {
            // There is no end check: "4x" reads as 4 and "abc" as 0, which is refused. "-1" wraps
            // to a huge count, which the page count then caps.
            jobs = std::strtoul(args[++i].c_str(), nullptr, 10);
            if (jobs < 1) return Fail("--jobs wants a number of workers, at least 1");
        } else if (a == "-o" && hasValue) {
            outPath = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else {
            images.push_back(a);
        }
    }
    if (images.empty()) return Usage();
    if ((tableExport || gridJson) && (images.size() != 1 || haveRect || (tableExport && gridJson)))
        return Fail("--table and --grid-json take one whole page (no --rect), and not both");
    if (tableExport && outPath.empty()) return Fail("--table wants -o OUT.docx, OUT.xlsx or OUT.txt");

    ConfigFile config;
    const std::u16string configPath = ResolveConfigPath(ProgramFolder());
    if (!config.Load(configPath)) return Fail("cannot read the configuration file " + ToUtf8(configPath));
    if (tableExport || gridJson) return RunTable(config, *language, images[0], gridJson, outPath);

    // Pages are shared out to `jobs` workers, each with its own recognizer (and so its own engine); each
    // recognition runs on one thread. The configuration is only read while they run.
    std::vector<PageResult> results(images.size());
    // The atomic counter hands out page indices. Each worker takes next++ until it passes the end,
    // so each page is recognised once. Results are stored by index, so output keeps command-line
    // order whichever worker finishes first.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        Recognizer recognizer(config, ProgramFolder());
        recognizer.SetTraditionalRequested(language->traditional);
        for (size_t i = next++; i < images.size(); i = next++)
            results[i] = RecognizeOne(recognizer, images[i], language->code, haveRect ? &rect : nullptr);
    };
    // Workers are capped at the number of pages: 8 jobs and 3 images give 3. The calling thread is
    // one of them, so only 2 more threads start.
    jobs = std::max<size_t>(1, std::min(jobs, images.size()));
    std::vector<std::thread> workers;
    for (size_t j = 1; j < jobs; ++j)
        workers.emplace_back(work);
    work();
    for (auto& w : workers)
        w.join();

    std::string output;
    int failures = 0;
    // Failed pages are reported on stderr and left out of the output. The "==> file <==" headers
    // appear only when there are several images.
    for (size_t i = 0; i < images.size(); ++i) {
        const PageResult& r = results[i];
        if (!r.ok) {
            std::fprintf(stderr, "velloc-cli: %s: %s (error code %d)\n", images[i].c_str(), r.message.c_str(),
                         r.code);
            ++failures;
            continue;
        }
        if (images.size() > 1) output += "==> " + images[i] + " <==\n";
        output += PlainText(r.text);
    }
    // Without -o the text goes to stdout; with -o it is written atomically to the file. If some
    // pages failed, the exit code is still 1 after the rest is written.
    if (outPath.empty()) {
        std::fwrite(output.data(), 1, output.size(), stdout);
    } else if (std::string why; !WriteFileAtomically(outPath, output, &why)) {
        return Fail("cannot write " + outPath + ": " + why);
    }
    return failures ? 1 : 0;
}

// Both flags and valued options are listed, so the dispatcher refuses unknown options before
// RunOcr runs.
const Registration reg{{"ocr",
                        "ocr [--lang en|zh|zh-tw|ja|west] [--rect L,T,R,B] [--jobs N] IMAGE... [-o OUT.txt]\n"
                        "                                         recognise images and print their text\n"
                        "                                         (N workers, default one per processor)\n"
                        "  ocr --table [--lang ...] IMAGE -o OUT.docx|OUT.xlsx|OUT.txt\n"
                        "                                         save a page with its ruled table as a\n"
                        "                                         document, a spreadsheet or plain text\n"
                        "  ocr --grid-json [--lang ...] IMAGE     print the table grid found as JSON",
                        &RunOcr,
                        {{"--lang", true},
                         {"--rect", true},
                         {"--jobs", true},
                         {"-o", true},
                         {"--table", false},
                         {"--grid-json", false}}}};

}  // namespace
}  // namespace velloc::cli
