// The engine's calls for the programs: each forwards to the engine library, which is opened on the first
// call instead of at program start. The library brings Tesseract, Leptonica and their own dependencies
// (some hundred shared objects' worth of symbol binding); a command that recognises nothing (an image
// operation, a PDF, a capture) no longer pays for them. The library is looked for among the objects
// already loaded (a program linked with it), beside the program, then by the usual library search.
// When it cannot be opened every call fails with KV_ERR_INIT and KV_GetLastErr tells why.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "kv_engine.h"

namespace {

constexpr char kLibraryName[] = "libvelloc_kv.so";

struct Engine {
    std::string error;  // why the library is not there
    decltype(&KV_StartOCR) startOcr = nullptr;
    decltype(&KV_SetSwitch) setSwitch = nullptr;
    decltype(&KV_CloseOCR) closeOcr = nullptr;
    decltype(&KV_allocImage) allocImage = nullptr;
    decltype(&KV_freeImage) freeImage = nullptr;
    decltype(&KV_EnableMultiLine) enableMultiLine = nullptr;
    decltype(&KV_EnableRotate) enableRotate = nullptr;
    decltype(&KV_SetImgType) setImgType = nullptr;
    decltype(&KV_RemoveUnderLine) removeUnderLine = nullptr;
    decltype(&KV_DoLineOCR) doLineOcr = nullptr;
    decltype(&KV_DoImageOCR) doImageOcr = nullptr;
    decltype(&KV_freeBField) freeBField = nullptr;
    decltype(&KV_CodeConvert) codeConvert = nullptr;
    decltype(&KV_GetLastErr) getLastErr = nullptr;
    decltype(&KV_GetVersionString) getVersionString = nullptr;
    bool ready = false;
};

std::string ProgramDirectory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

void* OpenLibrary(std::string& error) {
    if (void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_NOLOAD)) return library;
    const std::string beside = ProgramDirectory() + kLibraryName;
    if (void* library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    const char* reason = dlerror();
    error = reason ? reason : beside + ": cannot open";
    return dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
}

template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) error = std::string(kLibraryName) + " lacks " + name;
    return function != nullptr;
}

const Engine& TheEngine() {
    static Engine engine;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = OpenLibrary(engine.error);
        if (!library) return;
        std::string& e = engine.error;
        engine.ready = Find(library, "KV_StartOCR", engine.startOcr, e) &&
                       Find(library, "KV_SetSwitch", engine.setSwitch, e) &&
                       Find(library, "KV_CloseOCR", engine.closeOcr, e) &&
                       Find(library, "KV_allocImage", engine.allocImage, e) &&
                       Find(library, "KV_freeImage", engine.freeImage, e) &&
                       Find(library, "KV_EnableMultiLine", engine.enableMultiLine, e) &&
                       Find(library, "KV_EnableRotate", engine.enableRotate, e) &&
                       Find(library, "KV_SetImgType", engine.setImgType, e) &&
                       Find(library, "KV_RemoveUnderLine", engine.removeUnderLine, e) &&
                       Find(library, "KV_DoLineOCR", engine.doLineOcr, e) &&
                       Find(library, "KV_DoImageOCR", engine.doImageOcr, e) &&
                       Find(library, "KV_freeBField", engine.freeBField, e) &&
                       Find(library, "KV_CodeConvert", engine.codeConvert, e) &&
                       Find(library, "KV_GetLastErr", engine.getLastErr, e) &&
                       Find(library, "KV_GetVersionString", engine.getVersionString, e);
        if (engine.ready) e.clear();
    });
    return engine;
}

// Forwards a call, or fails it with KV_ERR_INIT when the library is not there.
#define KV_FORWARD(member, ...)         \
    const Engine& engine = TheEngine(); \
    return engine.ready ? engine.member(__VA_ARGS__) : KV_ERR_INIT

}  // namespace

extern "C" {

int KV_StartOCR(KV_HANDLE* handle, const char* dataPath, const char* configFile, int language, int reserved) {
    if (!TheEngine().ready && handle) *handle = nullptr;
    KV_FORWARD(startOcr, handle, dataPath, configFile, language, reserved);
}

int KV_SetSwitch(KV_HANDLE handle, int which, int value) {
    KV_FORWARD(setSwitch, handle, which, value);
}

int KV_CloseOCR(KV_HANDLE* handle) {
    KV_FORWARD(closeOcr, handle);
}

int KV_allocImage(int reserved, KV_Image** image, int width, int height, int fill) {
    if (!TheEngine().ready && image) *image = nullptr;
    KV_FORWARD(allocImage, reserved, image, width, height, fill);
}

int KV_freeImage(int reserved, KV_Image** image) {
    KV_FORWARD(freeImage, reserved, image);
}

int KV_EnableMultiLine(KV_HANDLE handle, int enable) {
    KV_FORWARD(enableMultiLine, handle, enable);
}

int KV_EnableRotate(KV_HANDLE handle, int enable) {
    KV_FORWARD(enableRotate, handle, enable);
}

int KV_SetImgType(KV_HANDLE handle, int type) {
    KV_FORWARD(setImgType, handle, type);
}

int KV_RemoveUnderLine(KV_HANDLE handle, int enable) {
    KV_FORWARD(removeUnderLine, handle, enable);
}

int KV_DoLineOCR(KV_HANDLE handle, KV_Image* image, BField** head, char* text, int size) {
    KV_FORWARD(doLineOcr, handle, image, head, text, size);
}

int KV_DoImageOCR(KV_HANDLE handle, KV_Image* image, BField** head) {
    KV_FORWARD(doImageOcr, handle, image, head);
}

int KV_freeBField(KV_HANDLE handle, BField* head, int reserved) {
    KV_FORWARD(freeBField, handle, head, reserved);
}

int KV_CodeConvert(KV_HANDLE handle, char* text, int direction) {
    const Engine& engine = TheEngine();
    return engine.ready ? engine.codeConvert(handle, text, direction) : 0;  // zero is its failure
}

int KV_GetLastErr(KV_HANDLE handle, char* buffer, int size) {
    const Engine& engine = TheEngine();
    if (engine.ready) return engine.getLastErr(handle, buffer, size);
    if (buffer && size > 0) {
        const std::string message = "the recognition engine could not be loaded: " + engine.error;
        const size_t n = std::min(message.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, message.data(), n);
        buffer[n] = '\0';
    }
    return KV_ERR_INIT;
}

int KV_GetVersionString(char* buffer, int size) {
    const Engine& engine = TheEngine();
    if (engine.ready) return engine.getVersionString(buffer, size);
    if (buffer && size > 0) buffer[0] = '\0';
    return KV_ERR_INIT;
}

}  // extern "C"
