/*
 * Drives the recognition engine through the EngineApi table, holding one engine handle, one
 * prepared engine image and one result list at a time. SetLanguage chooses the script direction
 * and the code page, and Start opens the engine with them. RecognizeRect or RecognizePage then
 * prepares an image and recognises it, and GetText, GetFields and PageAngle read the result list.
 * Every call that can reach the engine runs inside Guarded, so an exception ends the process
 * through EngineBreakdown. Errors found here go into ownCode_ and ownMessage_, and GetLastError
 * prefers them to the engine's own.
 */
#include "recognizer.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "code_page.h"
#include "config_file.h"
#include "program_files.h"
#include "recognition_failure.h"
#include "recognition_language.h"

namespace velloc {
namespace {

constexpr char kEngineConfigName[] = "Quillo_pc.cfg";
constexpr int kEngineMode = 3;
constexpr int kLineTextSize = 8192;

bool IsTraditionalInterface(const ConfigFile& config) {
    // Only ASCII letters are lowered, so "CHT" also counts.
    std::u16string language = config.GetString(u"language", cfg::kNormal);
    std::transform(language.begin(), language.end(), language.begin(),
                   [](char16_t c) { return c < 128 ? static_cast<char16_t>(std::tolower(c)) : c; });
    return language == u"cht";
}

// A copy of a narrow text, with room for the engine's in-place conversion.
std::vector<char> CopyOf(const char* text) {
    // The terminator is copied too (the +1), so the engine sees a C string.
    return std::vector<char>(text, text + std::char_traits<char>::length(text) + 1);
}

}  // namespace

// The Traditional interface is read once here; later changes to the setting are not seen.
Recognizer::Recognizer(const ConfigFile& config, std::u16string programFolder, const EngineApi& api)
    : config_(config),
      programFolder_(std::move(programFolder)),
      api_(&api),
      traditionalInterface_(IsTraditionalInterface(config)) {}

Recognizer::~Recognizer() {
    Close();
}

template <typename Body>
auto Recognizer::Guarded(Body body) -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        EngineBreakdown(imagePath_);
    }
}

// Always returns false, so callers can return it directly.
bool Recognizer::SetOwnError(int code, std::string message) {
    ownCode_ = code;
    ownMessage_ = std::move(message);
    return false;
}

bool Recognizer::Start(int language) {
    return Guarded([&] {
        ownCode_ = 0;
        ownMessage_.clear();
        const std::string dataPath =
            ToUtf8(programFolder_ + config_.GetString(u"DataPath", cfg::kOcrIdentify));
        std::string configFile = ToUtf8(programFolder_ + config_.GetString(u"ConfigPath", cfg::kOcrIdentify));
        // The configured folder is meant to end in a separator; one is added when it does not.
        if (!configFile.empty() && configFile.back() != '/' && configFile.back() != '\\') configFile += '/';
        configFile += kEngineConfigName;
        // Closing a running handle first lets Start be called again, as RecognizeFile does for
        // each page.
        if (handle_) api_->closeOcr(&handle_);
        handle_ = nullptr;
        language_ = language;
        // A failed start leaves no handle and no own error, so GetLastError asks the engine, and
        // later recognition reports KV_ERR_HANDLE.
        if (!api_->startOcr(&handle_, dataPath.c_str(), configFile.c_str(), language, kEngineMode) ||
            !handle_) {
            handle_ = nullptr;
            return false;
        }
        api_->setSwitch(handle_, 11, 31);
        // Chinese print is read in the script the text is wanted in: Traditional when it is converted to
        // Traditional (a Traditional interface, or Traditional asked for), else Simplified.
        if (language == kLanguageChinese) api_->setSwitch(handle_, KV_SWITCH_CHINESE_SCRIPT, direction_);
        return true;
    });
}

bool Recognizer::Prepare(const RasterImage& image, const PixelRect& rect) {
    if (engineImage_) api_->freeImage(0, &engineImage_);
    engineImage_ = nullptr;
    std::string error;
    int code = 0;
    engineImage_ = PrepareEngineImage(*api_, image, rect, error, code);
    if (engineImage_) return true;
    // An allocation failure (code 0) leaves ownCode_ at 0, so GetLastError reports the engine's
    // reason.
    return code ? SetOwnError(code, error) : false;
}

void Recognizer::FreeResults() {
    if (results_) api_->freeBField(handle_, results_, 0);
    results_ = nullptr;
    // The next result list starts out unconverted again.
    resultsConverted_ = false;
}

bool Recognizer::RecognizeRect(RasterImage& image, const PixelRect& rect, std::u16string& text) {
    return Guarded([&] {
        text.clear();
        ownCode_ = 0;
        ownMessage_.clear();
        if (!handle_) return SetOwnError(KV_ERR_HANDLE, "the engine is not started");
        // Deeper images are turned grey in place, so the caller's image changes.
        if (image.Bpp() > 8 && !image.ToGray()) return SetOwnError(KV_ERR_IMAGE, image.LastError());
        if (!Prepare(image, rect)) return false;
        api_->enableMultiLine(handle_, 1);
        api_->enableRotate(handle_, 0);
        api_->setImgType(handle_, 0);
        api_->removeUnderLine(handle_, 1);
        FreeResults();
        std::vector<char> buffer(kLineTextSize, '\0');
        const int ok = api_->doLineOcr(handle_, engineImage_, &results_, buffer.data(), kLineTextSize);
        // Each line is converted in a copy, which leaves the engine's texts unconverted for
        // GetFields.
        for (const BField* field = results_; field; field = field->next) {
            if (!field->text) continue;
            std::vector<char> copy = CopyOf(field->text);
            api_->codeConvert(handle_, copy.data(), direction_);
            text += NarrowToWide(copy.data(), codePage_);
            text += u"\r\n";
        }
        return ok != 0;
    });
}

bool Recognizer::RecognizePage(RasterImage& image) {
    return Guarded([&] {
        ownCode_ = 0;
        ownMessage_.clear();
        if (!handle_) return SetOwnError(KV_ERR_HANDLE, "the engine is not started");
        // The copy is taken before ToGray, so it keeps the original depth; it is turned later when
        // the engine reports an angle.
        pageCopy_ = image;
        if (image.Bpp() > 8 && !image.ToGray()) return SetOwnError(KV_ERR_IMAGE, image.LastError());
        const PixelRect whole{0, 0, static_cast<long>(image.Width()), static_cast<long>(image.Height())};
        if (!Prepare(image, whole)) return false;
        FreeResults();
        if (!api_->doImageOcr(handle_, engineImage_, &results_)) return false;
        if (results_ && results_->angle != 0.0f) pageCopy_.RotateByAngle(results_->angle);
        return true;
    });
}

std::u16string Recognizer::GetText(const std::u16string& exportPath, int mode) {
    return Guarded([&] {
        std::u16string text;
        for (const RecognizedField& field : GetFields())
            text += field.text + u"\r\n";
        // The table export runs only for modes 2 and 3, and only when an export callback is set.
        if ((mode == 2 || mode == 3) && tableExport_) tableExport_(*this, exportPath, mode);
        return text;
    });
}

std::vector<RecognizedField> Recognizer::GetFields() {
    return Guarded([&] {
        std::vector<RecognizedField> fields;
        // The fields' own texts are converted once, after a recognition: the table layout reads them so.
        const bool convert = !resultsConverted_;
        for (BField* field = results_; field; field = field->next) {
            if (!field->text) continue;
            // The text is converted in place in the engine's buffers, hence only once per result
            // list; the flag is set even when there were no fields.
            if (convert) api_->codeConvert(handle_, field->text, direction_);
            fields.push_back({NarrowToWide(field->text, codePage_),
                              PixelRect{field->left, field->top, field->right + 1L, field->bottom + 1L}});
        }
        resultsConverted_ = true;
        return fields;
    });
}

float Recognizer::PageAngle() const {
    // The first field's angle stands for the whole page.
    return results_ ? results_->angle : 0.0f;
}

std::string Recognizer::DataFolder() const {
    std::string folder = ToUtf8(programFolder_ + config_.GetString(u"DataPath", cfg::kOcrIdentify));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void Recognizer::GetLastError(std::string& message, int& code) const {
    if (ownCode_ != 0) {
        message = ownMessage_;
        code = ownCode_;
        return;
    }
    std::vector<char> buffer(512, '\0');
    const std::string preset = "unknown error.";
    std::copy(preset.begin(), preset.end(), buffer.begin());
    // The preset text stays when the engine writes nothing; the last byte is forced to a
    // terminator.
    code = api_->getLastErr(handle_, buffer.data(), static_cast<int>(buffer.size()));
    buffer.back() = '\0';
    message = buffer.data();
}

void Recognizer::SetLanguage(int language) {
    // Direction 2 is Traditional and 1 is Simplified; it is also the value that codeConvert
    // receives.
    direction_ = traditionalInterface_ || traditionalRequested_ ? 2 : 1;
    switch (language) {
        case kLanguageChinese:
            codePage_ = direction_ == 2 ? kCodePageTraditional : kCodePageChinese;
            break;
        case kLanguageJapanese:
            codePage_ = kCodePageJapanese;
            break;
        case kLanguageWestern:
            codePage_ = kCodePageWestern;
            break;
        default:
            break;  // English text is plain ASCII, readable in any of them
    }
    language_ = language;
}

void Recognizer::Close() {
    // The image and the results are freed before the handle closes, since freeBField takes the
    // handle.
    if (engineImage_) api_->freeImage(0, &engineImage_);
    engineImage_ = nullptr;
    FreeResults();
    if (handle_) api_->closeOcr(&handle_);
    handle_ = nullptr;
}

}  // namespace velloc
