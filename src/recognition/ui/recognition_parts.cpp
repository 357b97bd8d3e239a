// Registers the result view and the engine's version with the application shell.
#include "app_parts.h"
#include "kv_engine.h"
#include "recognize_view.h"

namespace velloc {

void RegisterRecognitionParts() {
    AppParts::SetResultView([](QWidget* parent) -> QWidget* { return new CRecognizeView(parent); });
    AppParts::SetEngineVersion([] {
        char version[256] = {};
        KV_GetVersionString(version, sizeof version);
        return std::string(version);
    });
}

}  // namespace velloc
