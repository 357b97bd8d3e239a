#pragma once

#include <string>

#include "engine_config.h"
#include "engine_pool.h"

namespace velloc::kv {

// The last failure of a handle, or of a thread for calls that have no handle yet.
// Each change is stamped, so that the newer of a handle's and a thread's failures can be told.
struct ErrorState {
    int code = 0;
    std::string message;
    unsigned long long stamp = 0;
    void Set(int c, std::string m) {
        code = c;
        message = std::move(m);
        stamp = NextErrorStamp();
    }
    void Clear() { Set(0, {}); }
    static unsigned long long NextErrorStamp();
};

// Options a handle recognises with.
struct RecognizeOptions {
    bool multiLine = true;        // KV_EnableMultiLine: a rectangle may hold several lines
    bool rotate = false;          // KV_EnableRotate: not used; pages are deskewed, never turned by 90 degrees
    int imageType = 0;            // KV_SetImgType: 0 printed text
    bool removeUnderline = true;  // KV_RemoveUnderLine: long rules under text are removed before recognition
    bool traditional = false;     // KV_SWITCH_CHINESE_SCRIPT 2: Chinese print is read as Traditional
};

}  // namespace velloc::kv

// What a KV_HANDLE points to. Created by KV_StartOCR, destroyed by KV_CloseOCR.
struct KV_Engine {
    int language = 0;
    std::string dataPath;
    velloc::kv::LanguageSetup setup;
    velloc::kv::PooledRecognizer recognizer;
    // Chinese: the recogniser of Traditional print, started when first needed.
    velloc::kv::PooledRecognizer traditionalRecognizer;
    velloc::kv::RecognizeOptions options;
    velloc::kv::ErrorState error;
};
