#include "code_page.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <utility>

namespace velloc {
namespace {

// An iconv descriptor that closes itself.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

// The converter for a pair of charsets, opened once per thread and kept (opening one costs far more than
// a short conversion). Returns a converter reset to its initial state.
const Converter& CachedConverter(const char* to, const char* from) {
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>> cache;
    auto& slot = cache[{to, from}];
    if (!slot) slot = std::make_unique<Converter>(to, from);
    if (slot->ok()) iconv(slot->get(), nullptr, nullptr, nullptr, nullptr);
    return *slot;
}

// Converts in and appends to out; an unconvertible or invalid unit of `step` bytes (or the whole
// remainder when shorter) is skipped and replaced by `replacement`. Returns false when a character could
// not be converted.
bool Convert(const Converter& cv, const char* in, size_t inLeft, std::string& out,
             size_t (*unitLength)(const char*, size_t), std::string_view replacement) {
    bool clean = true;
    char buf[4096];
    char* src = const_cast<char*>(in);
    while (inLeft > 0) {
        char* dst = buf;
        size_t outLeft = sizeof buf;
        const size_t r = iconv(cv.get(), &src, &inLeft, &dst, &outLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip one unit of input, write the replacement, start afresh.
        clean = false;
        const size_t skip = std::min(inLeft, unitLength(src, inLeft));
        src += skip;
        inLeft -= skip;
        out.append(replacement);
        iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    char* dst = buf;
    size_t outLeft = sizeof buf;
    iconv(cv.get(), nullptr, nullptr, &dst, &outLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    return clean;
}

size_t Utf16UnitLength(const char* p, size_t left) {
    if (left >= 4) {
        const unsigned hi = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8);
        const unsigned lo = static_cast<unsigned char>(p[2]) | (static_cast<unsigned char>(p[3]) << 8);
        if (hi >= 0xD800 && hi < 0xDC00 && lo >= 0xDC00 && lo < 0xE000) return 4;
    }
    return 2;
}

size_t OneByte(const char*, size_t) {
    return 1;
}

std::string WideBytes(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

const char* CharsetOrUtf8(unsigned codePage) {
    const char* cs = CodePageCharset(codePage);
    return cs ? cs : "UTF-8";
}

bool ToNarrow(std::u16string_view text, unsigned codePage, std::string& out) {
    const Converter& cv = CachedConverter(CharsetOrUtf8(codePage), "UTF-16LE");
    if (!cv.ok()) return false;
    const std::string bytes = WideBytes(text);
    return Convert(cv, bytes.data(), bytes.size(), out, Utf16UnitLength, "?");
}

}  // namespace

const char* CodePageCharset(unsigned codePage) {
    switch (codePage) {
        case kCodePageAnsi:
        case kCodePageUtf8:
            return "UTF-8";
        case kCodePageJapanese:
            return "CP932";
        case kCodePageChinese:
            return "GBK";
        case kCodePageTraditional:
            return "BIG5";
        case kCodePageWestern:
            return "CP1252";
        default:
            return nullptr;
    }
}

std::string WideToNarrow(std::u16string_view text, unsigned codePage) {
    std::string out;
    out.reserve(text.size() * 2);
    ToNarrow(text, codePage, out);
    return out;
}

bool CanEncode(std::u16string_view text, unsigned codePage) {
    std::string out;
    return ToNarrow(text, codePage, out);
}

std::u16string NarrowToWide(std::string_view text, unsigned codePage) {
    const Converter& cv = CachedConverter("UTF-16LE", CharsetOrUtf8(codePage));
    std::string bytes;
    if (cv.ok()) Convert(cv, text.data(), text.size(), bytes, OneByte, "\xFD\xFF");
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

}  // namespace velloc
