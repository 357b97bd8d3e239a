// Feeds one input to the recognition engine's configuration parser as the text of its file, then looks
// up every language code the text could name. Any crash, sanitizer report, leak or hang is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velloc::kv::EngineConfig config;
    std::string error;
    const bool ok = config.Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
    for (int code = -2; code < 64; ++code)
        if (const velloc::kv::LanguageSetup* setup = config.Find(code); setup && setup->code != code)
            __builtin_trap();
    return 0;
}
