#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine_api.h"
#include "engine_image_prep.h"
#include "raster_image.h"

namespace velloc {

class ConfigFile;

// One field of a result list: its text as GetText gives it and its rectangle in the recognised image's
// pixels (top-down, right and bottom exclusive) after the engine's deskew (see PageAngle).
struct RecognizedField {
    std::u16string text;
    PixelRect rect;
};

// Drives the recognition engine for one owner (the document, or velloc-cli): one engine handle and what
// the last recognition produced (the engine image, the engine's result list, a copy of the page) plus the
// code-page settings that turn the engine's narrow text into wide text.
//
// Threads: one thread at a time. The document's recognizer is used by the batch worker while the UI thread
// waits in the modal wait dialog, and by the UI thread otherwise. An exception escaping the engine is fatal:
// a message box names the image and the process ends with exit code -1.
class Recognizer {
  public:
    // The engine's data and configuration folders come from section OCR_INDENTIFY of config (read at each
    // Start), relative to programFolder (with its trailing "/"). config must outlive the recognizer.
    Recognizer(const ConfigFile& config, std::u16string programFolder,
               const EngineApi& api = DefaultEngineApi());
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    // Starts the engine for a language code (1, 2, 3 or 6), closing a handle that is open. Chinese is read
    // as Traditional print when the conversion direction (SetLanguage) is 2.
    bool Start(int language);
    // Recognises a rectangle (top-down pixels, right and bottom exclusive) of an image; the image is turned
    // grey first when it has more than 8 bits per pixel. text gets one line per field.
    bool RecognizeRect(RasterImage& image, const PixelRect& rect, std::u16string& text);
    // Recognises a whole image (turned grey first when it has more than 8 bits per pixel). The page copy
    // keeps the image as given, turned level by the engine's page angle.
    bool RecognizePage(RasterImage& image);
    // The text of the current result list, one line per field ending in "\r\n". The fields' own texts are
    // converted for the interface (Traditional Chinese) once, on the first call after a recognition.
    // Modes 2 and 3 also run the table export set with SetTableExport.
    std::u16string GetText(const std::u16string& exportPath = {}, int mode = 0);
    // The fields of the current result list with their texts (converted as for GetText) and rectangles;
    // fields without text are left out.
    std::vector<RecognizedField> GetFields();
    // The page angle of the last whole-page recognition in degrees: the field rectangles belong to the
    // image turned clockwise by it about its centre, keeping its size. 0 without a result.
    float PageAngle() const;
    // The folder of the engine's trained data as Start uses it (UTF-8, ending in "/"); it also holds the
    // glyphless font of searchable PDFs (pdf.ttf).
    std::string DataFolder() const;
    // The reason of the last failure: the recognizer's own (an empty rectangle, an unusable image, no
    // engine) or else the engine's. message is preset to "unknown error.".
    void GetLastError(std::string& message, int& code) const;
    // Chooses the code page of a language: 936 (950 under a Traditional Chinese interface) for 2, 932 for
    // 6, 1252 for 3; 1 keeps the code page it finds.
    void SetLanguage(int language);
    // Releases the engine image, the result list and the handle.
    void Close();

    // The interface language is Traditional Chinese: SetLanguage then asks for conversion direction 2.
    // Read from key `language` of section NORMAL ("cht") when the recognizer is made.
    void SetTraditionalInterface(bool traditional) { traditionalInterface_ = traditional; }
    // Traditional Chinese asked for whatever the interface language (the Traditional Chinese commands):
    // SetLanguage then asks for conversion direction 2 as under a Traditional interface.
    void SetTraditionalRequested(bool traditional) { traditionalRequested_ = traditional; }
    // The path named in the fatal message box when the engine breaks down.
    void SetImagePath(std::u16string path) { imagePath_ = std::move(path); }
    // The table export that GetText runs for modes 2 and 3 (set by the export code).
    using TableExport = std::function<void(Recognizer&, const std::u16string& exportPath, int mode)>;
    void SetTableExport(TableExport exporter) { tableExport_ = std::move(exporter); }

    KV_HANDLE Handle() const { return handle_; }
    const KV_Image* EngineImage() const { return engineImage_; }
    BField* Results() const { return results_; }
    const RasterImage& PageCopy() const { return pageCopy_; }
    int Direction() const { return direction_; }
    unsigned CodePage() const { return codePage_; }
    int Language() const { return language_; }
    const EngineApi& Api() const { return *api_; }

  private:
    bool SetOwnError(int code, std::string message);
    bool Prepare(const RasterImage& image, const PixelRect& rect);
    void FreeResults();
    template <typename Body>
    auto Guarded(Body body) -> decltype(body());

    const ConfigFile& config_;
    std::u16string programFolder_;
    const EngineApi* api_;
    KV_HANDLE handle_ = nullptr;
    KV_Image* engineImage_ = nullptr;
    BField* results_ = nullptr;
    bool resultsConverted_ = false;
    RasterImage pageCopy_;
    int direction_ = 1;
    unsigned codePage_ = 936;
    int language_ = 0;
    bool traditionalInterface_ = false;
    bool traditionalRequested_ = false;
    int ownCode_ = 0;
    std::string ownMessage_;
    std::u16string imagePath_;
    TableExport tableExport_;
};

}  // namespace velloc
