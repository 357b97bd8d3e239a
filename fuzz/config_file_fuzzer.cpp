// Feeds one input to the configuration store as the bytes of a file. Besides crashes and sanitizer
// reports, a fault is a store that does not survive its own save: the saved text, read again, must
// report no loss and give the same text once more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config_file.h"

namespace {

std::string Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velloc::ConfigFile config;
    config.ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u16string saved = config.Serialize();

    velloc::ConfigFile reread;
    reread.ReadBytes(Utf16Bytes(saved));
    if (reread.LoadedTextWouldBeLost() || reread.Serialize() != saved) __builtin_trap();
    return 0;
}
