// The engine's C entry points. No exception leaves them: every failure becomes a zero result with the
// code and message kept for KV_GetLastErr.
#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>

#include "engine_fields.h"
#include "engine_handle.h"
#include "engine_image.h"
#include "engine_page.h"
#include "engine_text.h"
#include "kv_engine.h"

using namespace velloc::kv;

unsigned long long ErrorState::NextErrorStamp() {
    static std::atomic<unsigned long long> counter{0};
    return ++counter;
}

namespace {

// The last failure of calls made without a handle (a start that failed), per thread.
thread_local ErrorState threadError;

ErrorState& ErrorOf(KV_HANDLE handle) {
    return handle ? handle->error : threadError;
}

int Fail(KV_HANDLE handle, int code, std::string message) {
    ErrorOf(handle).Set(code, std::move(message));
    return 0;
}

// A ruled line is a straight run of ink at least this long, and at least this many times the height of
// the page's print (longer than any stroke of a character).
constexpr int kMinRuleLength = 60;
constexpr int kRuleInPrintHeights = 4;

// Runs body; turns an exception into a failure of the handle.
template <typename Body>
int Guard(KV_HANDLE handle, Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return Fail(handle, KV_ERR_MEMORY, "out of memory");
    } catch (const std::exception& e) {
        return Fail(handle, KV_ERR_RECOGNIZE, std::string("recognition failed: ") + e.what());
    } catch (...) {
        return Fail(handle, KV_ERR_RECOGNIZE, "recognition failed");
    }
}

bool CheckImage(KV_HANDLE handle, const KV_Image* image) {
    if (!image || !image->rows) return Fail(handle, KV_ERR_IMAGE, "no image to recognise");
    if (image->width < KV_MIN_IMAGE_SIDE || image->height < KV_MIN_IMAGE_SIDE)
        return Fail(handle, KV_ERR_IMAGE_SIZE,
                    "the image of " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                        " pixels is too small to recognise (at least " + std::to_string(KV_MIN_IMAGE_SIDE) +
                        " x " + std::to_string(KV_MIN_IMAGE_SIDE) + ")");
    return true;
}

// Recognises a grey picture with the handle's recogniser and returns its fields. Single-threaded: the
// recogniser's parallel loops cost more than they give on small machines, and batches run a page per
// worker.
bool Recognize(KV_HANDLE handle, tesseract::TessBaseAPI& api, Pix* pix, tesseract::PageSegMode mode,
               std::vector<Field>& fields, const RuleTest& rules = {}) {
    // The recogniser asks for teams of a fixed size; making every parallel region inactive on this
    // thread keeps it on one thread whatever it asks for.
    omp_set_max_active_levels(0);
    omp_set_num_threads(1);
    api.SetPageSegMode(mode);
    api.SetImage(pix);
    if (api.Recognize(nullptr) != 0) {
        api.Clear();
        return Fail(handle, KV_ERR_RECOGNIZE, "the recogniser failed on the image");
    }
    fields = SplitIntoFields(CollectLines(api), rules);
    return true;
}

// A recogniser of the handle's, started on first use from a setup derived from the handle's; null when it
// cannot be started.
tesseract::TessBaseAPI* Lazy(KV_HANDLE handle, PooledRecognizer& recognizer, const LanguageSetup& setup) {
    if (!recognizer) {
        int code = 0;
        std::string error;
        recognizer = RecognizerPool::Acquire(handle->dataPath, setup, code, error);
    }
    return recognizer.get();
}

// The recogniser a picture is read with: the Traditional one when the caller expects Traditional print
// (KV_SWITCH_CHINESE_SCRIPT) and the language has one that starts, else the language's own.
tesseract::TessBaseAPI& RecognizerFor(KV_HANDLE handle, bool& traditional) {
    traditional = handle->options.traditional && !handle->setup.traditional.empty() &&
                  Lazy(handle, handle->traditionalRecognizer, TraditionalSetup(handle->setup));
    return traditional ? *handle->traditionalRecognizer.get() : *handle->recognizer.get();
}

}  // namespace

extern "C" {

int KV_StartOCR(KV_HANDLE* handle, const char* dataPath, const char* configFile, int language, int /*mode*/) {
    return Guard(nullptr, [&]() -> int {
        if (!handle) return Fail(nullptr, KV_ERR_HANDLE, "no place for the engine handle");
        *handle = nullptr;
        if (!dataPath || !*dataPath) return Fail(nullptr, KV_ERR_DATA, "no engine data folder given");
        if (!configFile || !*configFile)
            return Fail(nullptr, KV_ERR_CONFIG, "no engine configuration file given");
        // The image library's own messages go nowhere: failures come back through KV_GetLastErr.
        static std::once_flag quiet;
        std::call_once(quiet, [] { setMsgSeverity(L_SEVERITY_NONE); });
        EngineConfig config;
        std::string error;
        if (!config.Load(configFile, error)) return Fail(nullptr, KV_ERR_CONFIG, error);
        const LanguageSetup* setup = config.Find(language);
        if (!setup)
            return Fail(nullptr, KV_ERR_LANGUAGE,
                        "language " + std::to_string(language) + " is not in " + std::string(configFile));
        int code = 0;
        PooledRecognizer recognizer = RecognizerPool::Acquire(dataPath, *setup, code, error);
        if (!recognizer) return Fail(nullptr, code, error);
        auto* engine = new KV_Engine;
        engine->language = language;
        engine->dataPath = dataPath;
        engine->setup = *setup;
        engine->recognizer = std::move(recognizer);
        *handle = engine;
        threadError.Clear();
        return 1;
    });
}

int KV_SetSwitch(KV_HANDLE handle, int which, int value) {
    if (!handle) return Fail(nullptr, KV_ERR_HANDLE, "no engine handle");
    if (which == KV_SWITCH_CHINESE_SCRIPT) handle->options.traditional = value == 2;
    return 1;
}

int KV_CloseOCR(KV_HANDLE* handle) {
    if (!handle || !*handle) return 0;
    delete *handle;
    *handle = nullptr;
    return 1;
}

int KV_allocImage(int, KV_Image** image, int width, int height, int fill) {
    if (!image) return Fail(nullptr, KV_ERR_IMAGE, "no place for the image");
    *image = nullptr;
    if (width < 1 || height < 1 || width > KV_MAX_IMAGE_SIDE || height > KV_MAX_IMAGE_SIDE)
        return Fail(nullptr, KV_ERR_IMAGE_SIZE,
                    "an engine image of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels cannot be made (1 to " + std::to_string(KV_MAX_IMAGE_SIDE) + " a side)");
    *image = AllocateImage(width, height, fill);
    return *image ? 1 : Fail(nullptr, KV_ERR_MEMORY, "out of memory for an engine image");
}

int KV_freeImage(int, KV_Image** image) {
    if (!image || !*image) return 0;
    FreeImage(*image);
    *image = nullptr;
    return 1;
}

int KV_EnableMultiLine(KV_HANDLE handle, int enable) {
    if (!handle) return 0;
    handle->options.multiLine = enable != 0;
    return 1;
}

int KV_EnableRotate(KV_HANDLE handle, int enable) {
    if (!handle) return 0;
    handle->options.rotate = enable != 0;
    return 1;
}

int KV_SetImgType(KV_HANDLE handle, int type) {
    if (!handle) return 0;
    handle->options.imageType = type;
    return 1;
}

int KV_RemoveUnderLine(KV_HANDLE handle, int enable) {
    if (!handle) return 0;
    handle->options.removeUnderline = enable != 0;
    return 1;
}

int KV_DoLineOCR(KV_HANDLE handle, KV_Image* image, BField** head, char* text, int size) {
    if (!handle) return Fail(nullptr, KV_ERR_HANDLE, "the engine is not started");
    return Guard(handle, [&]() -> int {
        if (!head) return Fail(handle, KV_ERR_RECOGNIZE, "no place for the result");
        *head = nullptr;
        if (text && size > 0) *text = '\0';
        if (!CheckImage(handle, image)) return 0;
        PixPtr grey = ToPix(*image);
        if (!grey) return Fail(handle, KV_ERR_MEMORY, "out of memory for the picture");
        if (handle->options.removeUnderline) RemoveUnderlines(grey);
        // A rectangle cut from a tilted page holds tilted lines: it is levelled by them first.
        Deskew(grey);
        std::vector<Field> fields;
        // A rectangle is taken as one block of text.
        const auto mode =
            handle->options.multiLine ? tesseract::PSM_SINGLE_BLOCK : tesseract::PSM_SINGLE_LINE;
        bool traditional = false;
        tesseract::TessBaseAPI& api = RecognizerFor(handle, traditional);
        if (!Recognize(handle, api, grey.get(), mode, fields)) return 0;
        api.Clear();
        if (handle->setup.encoding == TextEncoding::Gbk)
            for (Field& f : fields)
                f.utf8 = FullWidthPunctuation(f.utf8);
        const int left = image->left > 0 && image->left < image->width ? image->left : 0;
        const int top = image->top > 0 && image->top < image->height ? image->top : 0;
        *head = MakeFieldList(fields, handle->setup.encoding, 0.0f, left, top);
        if (!*head) return Fail(handle, KV_ERR_MEMORY, "out of memory for the result");
        if (text && size > 0) {
            std::string joined;
            for (const BField* f = *head; f; f = f->next) {
                if (!f->text) continue;
                if (!joined.empty()) joined += "\r\n";
                joined += f->text;
            }
            const size_t n = std::min(joined.size(), static_cast<size_t>(size) - 1);
            std::memcpy(text, joined.data(), n);
            text[n] = '\0';
        }
        handle->error.Clear();
        return 1;
    });
}

int KV_DoImageOCR(KV_HANDLE handle, KV_Image* image, BField** head) {
    if (!handle) return Fail(nullptr, KV_ERR_HANDLE, "the engine is not started");
    return Guard(handle, [&]() -> int {
        if (!head) return Fail(handle, KV_ERR_RECOGNIZE, "no place for the result");
        *head = nullptr;
        if (!CheckImage(handle, image)) return 0;
        PixPtr grey = ToPix(*image);
        if (!grey) return Fail(handle, KV_ERR_MEMORY, "out of memory for the picture");
        // A page with no desk around it is evened too: a photograph trimmed to its page keeps its uneven
        // light (a scan comes back nearly unchanged).
        if (!WhitenAroundPage(grey)) EvenLighting(grey);
        const float angle = Deskew(grey);
        bool traditional = false;
        tesseract::TessBaseAPI& api = RecognizerFor(handle, traditional);
        // The page's bilevel pictures, taken before recognition: the print, for telling words apart at
        // ruled lines and drawing the rules for the recogniser, and at a lighter level the picture for the
        // caller, from which a table's grid is found (the recogniser removes the ruled lines from its own
        // picture while it looks for text).
        PixPtr bilevel = BilevelPicture(grey.get());
        PixPtr rulePicture = BilevelPicture(grey.get(), kRuleInkBelow);
        const int printHeight = MedianPrintHeight(grey.get());
        // The recogniser's layout analysis loses the text lines between faint or broken rules (a photographed
        // table's thin grey rules): the rules are drawn solid in the picture it reads, and a page with a
        // ruled grid is read as scattered text, the grid's cells each giving their own lines, instead of
        // being cut into blocks and columns.
        const bool ruled =
            bilevel &&
            DrawRulesSolid(grey, bilevel.get(), std::max(kMinRuleLength, kRuleInPrintHeights * printHeight));
        const bool singleColumn =
            traditional ? handle->setup.traditionalSingleColumn : handle->setup.singleColumn;
        const auto layout = ruled          ? tesseract::PSM_SPARSE_TEXT
                            : singleColumn ? tesseract::PSM_SINGLE_COLUMN
                                           : tesseract::PSM_AUTO;
        // Small print is recognised much better enlarged; fields and the bilevel picture are brought back to
        // the image's own size.
        const int enlargeBelow =
            traditional ? handle->setup.traditionalEnlargeBelow : handle->setup.enlargeBelow;
        const bool enlarge = enlargeBelow > 0 && printHeight < enlargeBelow;
        if (enlarge) {
            PixPtr twice(pixScaleGrayLI(grey.get(), 2.0f, 2.0f));
            if (!twice) return Fail(handle, KV_ERR_MEMORY, "out of memory for the picture");
            grey = std::move(twice);
        }
        std::vector<Field> fields;
        if (!Recognize(handle, api, grey.get(), layout, fields, RulesOf(bilevel.get(), enlarge ? 2 : 1)))
            return 0;
        if (handle->setup.encoding == TextEncoding::Gbk)
            for (Field& f : fields)
                f.utf8 = FullWidthPunctuation(f.utf8);
        api.Clear();
        if (enlarge) {
            for (Field& f : fields) {
                f.left /= 2;
                f.top /= 2;
                f.right = (f.right + 1) / 2;
                f.bottom = (f.bottom + 1) / 2;
            }
        }
        *head = MakeFieldList(fields, handle->setup.encoding, angle, 0, 0);
        if (!*head) return Fail(handle, KV_ERR_MEMORY, "out of memory for the result");
        if (rulePicture) PackBilevel(rulePicture.get(), *image);
        handle->error.Clear();
        return 1;
    });
}

int KV_freeBField(KV_HANDLE, BField* head, int) {
    FreeFieldList(head);
    return 1;
}

int KV_CodeConvert(KV_HANDLE handle, char* text, int direction) {
    if (!text) return 0;
    if (direction != 2 || !handle || handle->language != KV_LANG_CHINESE) return 1;
    return Guard(handle, [&]() -> int {
        std::string converted = text;
        std::string error;
        const bool readAsTraditional = handle->options.traditional && !handle->setup.traditional.empty();
        if (!ConvertToTraditional(converted, error, readAsTraditional))
            return Fail(handle, KV_ERR_CONVERT, error);
        std::memcpy(text, converted.c_str(), converted.size() + 1);
        return 1;
    });
}

int KV_GetLastErr(KV_HANDLE handle, char* buffer, int size) {
    // A call without a handle (an image allocation) may have failed after the handle's last call.
    const ErrorState& error = handle && handle->error.stamp > threadError.stamp ? handle->error : threadError;
    if (buffer && size > 0 && error.code != 0) {
        const size_t n = std::min(error.message.size(), static_cast<size_t>(size) - 1);
        std::memcpy(buffer, error.message.data(), n);
        buffer[n] = '\0';
    }
    return error.code;
}

int KV_GetVersionString(char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const std::string version =
        std::string("Velloc OCR engine 1.0 (Tesseract ") + tesseract::TessBaseAPI::Version() + ")";
    const size_t n = std::min(version.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, version.data(), n);
    buffer[n] = '\0';
    return 1;
}

}  // extern "C"
