// Registers the result view, the engine's version and the document's recognition with the application shell.
#include "app_parts.h"
#include "kv_engine.h"
#include "recognition_controller.h"
#include "recognize_view.h"

namespace velloc {

void RegisterRecognitionParts() {
    AppParts::SetResultView([](QWidget* parent) -> QWidget* { return new CRecognizeView(parent); });
    AppParts::SetEngineVersion([] {
        char version[256] = {};
        KV_GetVersionString(version, sizeof version);
        return std::string(version);
    });
    AttachRecognitionToDocuments();
}

}  // namespace velloc
