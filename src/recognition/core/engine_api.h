#pragma once

#include "kv_engine.h"

namespace velloc {

// The engine calls the recognizer makes, as a table so that a test can stand another engine in for one
// call (a failing or throwing one). DefaultEngineApi() holds the engine library's own calls.
struct EngineApi {
    decltype(&KV_StartOCR) startOcr = &KV_StartOCR;
    decltype(&KV_SetSwitch) setSwitch = &KV_SetSwitch;
    decltype(&KV_CloseOCR) closeOcr = &KV_CloseOCR;
    decltype(&KV_allocImage) allocImage = &KV_allocImage;
    decltype(&KV_freeImage) freeImage = &KV_freeImage;
    decltype(&KV_EnableMultiLine) enableMultiLine = &KV_EnableMultiLine;
    decltype(&KV_EnableRotate) enableRotate = &KV_EnableRotate;
    decltype(&KV_SetImgType) setImgType = &KV_SetImgType;
    decltype(&KV_RemoveUnderLine) removeUnderLine = &KV_RemoveUnderLine;
    decltype(&KV_DoLineOCR) doLineOcr = &KV_DoLineOCR;
    decltype(&KV_DoImageOCR) doImageOcr = &KV_DoImageOCR;
    decltype(&KV_freeBField) freeBField = &KV_freeBField;
    decltype(&KV_CodeConvert) codeConvert = &KV_CodeConvert;
    decltype(&KV_GetLastErr) getLastErr = &KV_GetLastErr;
    decltype(&KV_GetVersionString) getVersionString = &KV_GetVersionString;
};

inline const EngineApi& DefaultEngineApi() {
    static const EngineApi api;
    return api;
}

}  // namespace velloc
