/*
 * Converts recognised UTF-8 text into a narrow encoding, and Chinese GBK text into Traditional
 * characters in BIG5. EncodeResult widens the text to UTF-16, then either folds each character to
 * ASCII through the sorted kFolds table, searched by FoldToAscii, or narrows it with the code page
 * chosen for the encoding. ConvertToTraditional widens GBK to UTF-8 and runs it through one
 * process-wide OpenCC converter, either on the whole text or only on the characters BIG5 cannot
 * hold. It then narrows the result to BIG5 one character at a time, stopping before the output
 * would outgrow the input.
 */
#include "engine_text.h"

#include <opencc/opencc.h>

#include <mutex>

#include "code_page.h"

namespace velloc::kv {
namespace {

// One table entry: a code point and its ASCII replacement, which may be several characters.
// FoldToAscii's binary search finds entries only while the table stays in ascending order of from.
struct Fold {
    char32_t from;
    const char* to;
};

// Sorted by code point.
constexpr Fold kFolds[] = {
    {0x00A0, " "},  {0x00A9, "(c)"}, {0x00AB, "\""}, {0x00AD, "-"},   {0x00AE, "(R)"}, {0x00B4, "'"},
    {0x00B7, "."},  {0x00BB, "\""},  {0x00C0, "A"},  {0x00C1, "A"},   {0x00C2, "A"},   {0x00C3, "A"},
    {0x00C4, "A"},  {0x00C5, "A"},   {0x00C6, "AE"}, {0x00C7, "C"},   {0x00C8, "E"},   {0x00C9, "E"},
    {0x00CA, "E"},  {0x00CB, "E"},   {0x00CC, "I"},  {0x00CD, "I"},   {0x00CE, "I"},   {0x00CF, "I"},
    {0x00D1, "N"},  {0x00D2, "O"},   {0x00D3, "O"},  {0x00D4, "O"},   {0x00D5, "O"},   {0x00D6, "O"},
    {0x00D7, "x"},  {0x00D8, "O"},   {0x00D9, "U"},  {0x00DA, "U"},   {0x00DB, "U"},   {0x00DC, "U"},
    {0x00DD, "Y"},  {0x00DF, "ss"},  {0x00E0, "a"},  {0x00E1, "a"},   {0x00E2, "a"},   {0x00E3, "a"},
    {0x00E4, "a"},  {0x00E5, "a"},   {0x00E6, "ae"}, {0x00E7, "c"},   {0x00E8, "e"},   {0x00E9, "e"},
    {0x00EA, "e"},  {0x00EB, "e"},   {0x00EC, "i"},  {0x00ED, "i"},   {0x00EE, "i"},   {0x00EF, "i"},
    {0x00F1, "n"},  {0x00F2, "o"},   {0x00F3, "o"},  {0x00F4, "o"},   {0x00F5, "o"},   {0x00F6, "o"},
    {0x00F8, "o"},  {0x00F9, "u"},   {0x00FA, "u"},  {0x00FB, "u"},   {0x00FC, "u"},   {0x00FD, "y"},
    {0x00FF, "y"},  {0x2010, "-"},   {0x2011, "-"},  {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},
    {0x2015, "-"},  {0x2018, "'"},   {0x2019, "'"},  {0x201A, "'"},   {0x201B, "'"},   {0x201C, "\""},
    {0x201D, "\""}, {0x201E, "\""},  {0x201F, "\""}, {0x2022, "*"},   {0x2026, "..."}, {0x2032, "'"},
    {0x2033, "\""}, {0x2039, "<"},   {0x203A, ">"},  {0x20AC, "EUR"}, {0x2122, "TM"},  {0x2212, "-"},
    {0xFB00, "ff"}, {0xFB01, "fi"},  {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"},
};

// Ascii falls through to kCodePageAnsi, but EncodeResult handles Ascii before it calls this.
unsigned CodePageOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Gbk:
            return kCodePageChinese;
        case TextEncoding::ShiftJis:
            return kCodePageJapanese;
        case TextEncoding::Cp1252:
            return kCodePageWestern;
        case TextEncoding::Ascii:
            break;
    }
    return kCodePageAnsi;
}

std::string ToAscii(std::u16string_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        // A high surrogate joins the next unit into one code point, e.g. 0xD83D 0xDE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate in the last unit stays alone
        // and becomes '?'.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (const char* folded = FoldToAscii(c)) {
            out += folded;
        } else {
            out.push_back('?');
        }
    }
    return out;
}

constexpr char kSimplifiedToTaiwan[] = "s2tw.json";

// The Simplified-to-Traditional converter, opened once for the process. OpenCC finds its configuration
// in its own data folder.
class TraditionalConverter {
  public:
    static TraditionalConverter& Instance() {
        static TraditionalConverter converter(kSimplifiedToTaiwan);
        return converter;
    }
    // Returns false when opencc_open failed (the handle is -1) or the conversion gave null. The
    // mutex serialises every thread's use of the single handle, and OpenCC's buffer is copied
    // before it is freed.
    bool Convert(const std::string& utf8, std::string& out) {
        std::lock_guard lock(mutex_);
        if (od_ == reinterpret_cast<opencc_t>(-1)) return false;
        char* converted = opencc_convert_utf8(od_, utf8.data(), utf8.size());
        if (!converted) return false;
        out = converted;
        opencc_convert_utf8_free(converted);
        return true;
    }

  private:
    // Taiwan's standard forms: the variants BIG5 holds (为 becomes 為, not 爲).
    explicit TraditionalConverter(const char* config) : od_(opencc_open(config)) {}
    // Closes the handle only when opencc_open succeeded.
    ~TraditionalConverter() {
        if (od_ != reinterpret_cast<opencc_t>(-1)) opencc_close(od_);
    }
    std::mutex mutex_;
    opencc_t od_;
};

}  // namespace

// Binary search over the half-open range [lo, hi). ASCII code points are not in the table, so they
// also give null.
const char* FoldToAscii(char32_t c) {
    size_t lo = 0, hi = std::size(kFolds);
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (kFolds[mid].from == c) return kFolds[mid].to;
        if (kFolds[mid].from < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

std::string EncodeResult(std::string_view utf8, TextEncoding encoding) {
    const std::u16string wide = FromUtf8(utf8);
    if (encoding == TextEncoding::Ascii) return ToAscii(wide);
    return WideToNarrow(wide, CodePageOf(encoding));
}

bool ConvertToTraditional(std::string& text, std::string& error, bool fromTraditional) {
    const std::string utf8 = ToUtf8(NarrowToWide(text, kCodePageChinese));
    std::string traditional;
    bool ok = true;
    if (!fromTraditional) {
        ok = TraditionalConverter::Instance().Convert(utf8, traditional);
    } else {
        // Character by character, and only characters BIG5 cannot hold: the print's own characters and
        // words stay (了解 stays, 岩 stays, where Simplified text becomes 瞭解 and 巖).
        const std::u16string wide = FromUtf8(utf8);
        for (size_t i = 0; i < wide.size() && ok; ++i) {
            // A surrogate pair is taken as one character so that it is neither split nor narrowed
            // by halves.
            const size_t units = wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size() ? 2 : 1;
            const std::u16string_view one = std::u16string_view(wide).substr(i, units);
            i += units - 1;
            // A character is kept when BIG5 can hold it, that is, when narrowing does not give
            // "?". A real '?' is tested first because its narrowed form is also "?".
            if (one[0] == u'?' || WideToNarrow(one, kCodePageTraditional) != "?") {
                traditional += ToUtf8(one);
                continue;
            }
            std::string converted;
            ok = TraditionalConverter::Instance().Convert(ToUtf8(one), converted);
            traditional += converted;
        }
    }
    // A failure on any single character discards all output, and text is left as it was.
    if (!ok) {
        error = std::string("the Simplified-to-Traditional converter (OpenCC ") + kSimplifiedToTaiwan +
                ") is not available";
        return false;
    }
    // Character by character, so that the result can stop at a whole character when it would grow.
    const std::u16string wide = FromUtf8(traditional);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        size_t units = 1;
        if (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size()) units = 2;
        const std::string one =
            WideToNarrow(std::u16string_view(wide).substr(i, units), kCodePageTraditional);
        i += units - 1;
        // Stops rather than skips, so the result is a prefix of the converted text. For a 3-byte
        // input whose characters each become 2 bytes, the first fits (2 ≤ 3), the second would
        // make 4, and the result is 2 bytes.
        if (out.size() + one.size() > text.size()) break;
        out += one;
    }
    // text is replaced only on success.
    text = out;
    return true;
}

}  // namespace velloc::kv
