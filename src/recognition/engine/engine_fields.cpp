#include "engine_fields.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "code_page.h"
#include "engine_text.h"

namespace velloc::kv {
namespace {

// The first or last code point of UTF-8 text (0 when empty).
char32_t DecodeAt(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = b(i);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k)
        cp = (cp << 6) | (b(i + k) & 0x3F);
    return cp;
}

char32_t FirstChar(const std::string& s) {
    return s.empty() ? 0 : DecodeAt(s, 0);
}

char32_t LastChar(const std::string& s) {
    if (s.empty()) return 0;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    return DecodeAt(s, i);
}

// Han, kana, CJK punctuation and full-width forms: scripts written without blanks between words.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

char* CopyText(const std::string& text) {
    char* copy = new (std::nothrow) char[text.size() + 1];
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Words the recogniser makes of a ruled line: "|" and its look-alikes alone.
bool OneOf(const Word& w, std::initializer_list<const char*> glyphs) {
    for (const char* g : glyphs)
        if (w.utf8 == g) return true;
    return false;
}

// Bars: marks hardly ever standing alone between words of a text.
bool BarLike(const Word& w) {
    return OneOf(w, {"|", "丨", "｜", "¦"});
}

bool RuleLike(const Word& w) {
    return BarLike(w) || OneOf(w, {"I", "l", "1", "!", "[", "]"});
}

// Whether a word is a ruled line read as a character. A bar's box may lie well off the line; a letter or
// digit as tall as the line's print counts only when the inked column reaches well past the line (a quarter
// of its height more above and below), so that an "I" or a "1" of the text is never taken for a rule.
bool ReadRule(const RuleTest& rules, const Word& w, int top, int bottom) {
    if (BarLike(w)) return rules(w.left - 16, w.right + 17, top, bottom);
    const int more = (bottom - top) / 4;
    return RuleLike(w) && rules(w.left - 8, w.right + 9, top - more, bottom + more);
}

// The words of a line with each word the recogniser read across ruled lines, the lines as bars inside it
// ("111|Good"), split at the bars: when as many rules stand inside the word's box as it holds bars, each
// piece becomes a word reaching from one rule to the next.
std::vector<Word> SplitAtReadRules(const std::vector<Word>& line, const RuleTest& rules, int top,
                                   int bottom) {
    static const std::string kBars[] = {"|", "丨", "｜", "¦"};
    std::vector<Word> words;
    for (const Word& w : line) {
        std::vector<std::string> pieces{""};
        for (size_t i = 0; i < w.utf8.size();) {
            size_t bar = 0;
            for (const std::string& b : kBars)
                if (w.utf8.compare(i, b.size(), b) == 0) bar = b.size();
            if (bar) {
                pieces.emplace_back();
                i += bar;
            } else {
                pieces.back() += w.utf8[i++];
            }
        }
        std::vector<std::pair<int, int>> runs;  // first and last column of each rule inside the box
        if (rules && pieces.size() > 1)
            for (int x = w.left; x < w.right; ++x)
                if (rules(x, x + 1, top, bottom)) {
                    if (!runs.empty() && runs.back().second == x - 1)
                        runs.back().second = x;
                    else
                        runs.emplace_back(x, x);
                }
        if (pieces.size() < 2 || runs.size() != pieces.size() - 1) {
            words.push_back(w);
            continue;
        }
        int left = w.left;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const int right = k + 1 < pieces.size() ? runs[k].first : w.right;
            const auto first = pieces[k].find_first_not_of(' ');
            if (first != std::string::npos)
                words.push_back(Word{pieces[k].substr(first, pieces[k].find_last_not_of(' ') - first + 1),
                                     left, w.top, right, w.bottom});
            if (k + 1 < pieces.size()) left = runs[k].second + 1;
        }
    }
    return words;
}

int16_t Clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, 0, static_cast<int>(KV_MAX_IMAGE_SIDE)));
}

}  // namespace

std::vector<std::vector<Word>> CollectLines(tesseract::TessBaseAPI& api) {
    std::vector<std::vector<Word>> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return lines;
    const auto level = tesseract::RIL_WORD;
    do {
        if (it->Empty(level)) continue;
        if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) lines.emplace_back();
        std::unique_ptr<char[]> text(it->GetUTF8Text(level));
        if (!text) continue;
        Word word;
        word.utf8 = text.get();
        // Words of blanks alone (the recogniser gives them for specks) are no text.
        const auto first = word.utf8.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) continue;
        word.utf8 = word.utf8.substr(first, word.utf8.find_last_not_of(" \t\r\n") - first + 1);
        if (!it->BoundingBox(level, &word.left, &word.top, &word.right, &word.bottom)) continue;
        lines.back().push_back(std::move(word));
    } while (it->Next(level));
    std::erase_if(lines, [](const auto& line) { return line.empty(); });
    return lines;
}

std::string FullWidthPunctuation(const std::string& utf8) {
    struct Mark {
        char16_t ascii, wide;
    };
    static constexpr Mark kMarks[] = {{u',', u'\uFF0C'}, {u';', u'\uFF1B'}, {u':', u'\uFF1A'},
                                      {u'?', u'\uFF1F'}, {u'!', u'\uFF01'}, {u'(', u'\uFF08'},
                                      {u')', u'\uFF09'}};
    const std::u16string text = FromUtf8(utf8);
    const auto wideOf = [](char16_t c) -> char16_t {
        for (const Mark& m : kMarks)
            if (m.ascii == c) return m.wide;
        return 0;
    };
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    // Which marks become full width: a Chinese neighbour, then the other bracket of a pair.
    std::vector<char> widen(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        if (!wideOf(text[i])) continue;
        size_t p = i, n = i + 1;
        while (p > 0 && blank(text[p - 1]))
            --p;
        while (n < text.size() && blank(text[n]))
            ++n;
        widen[i] = (p > 0 && IsCjk(text[p - 1])) || (n < text.size() && IsCjk(text[n]));
    }
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'(') {
            open.push_back(i);
        } else if (text[i] == u')' && !open.empty()) {
            const size_t o = open.back();
            open.pop_back();
            if (widen[i] || widen[o]) widen[i] = widen[o] = 1;
        }
    }
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!widen[i]) {
            out += text[i];
            continue;
        }
        while (!out.empty() && blank(out.back()))
            out.pop_back();
        out += wideOf(text[i]);
        size_t n = i + 1;
        while (n < text.size() && blank(text[n]))
            ++n;
        i = n - 1;
    }
    return ToUtf8(out);
}

std::vector<Field> SplitIntoFields(const std::vector<std::vector<Word>>& lines, const RuleTest& rules) {
    std::vector<Field> fields;
    for (const auto& line : lines) {
        // A ruled line read as a character ("|") does not count for the line's height when other words
        // are there.
        const bool allRules = std::all_of(line.begin(), line.end(), RuleLike);
        int top = line.front().top, bottom = line.front().bottom;
        bool first = true;
        for (const Word& w : line) {
            if (RuleLike(w) && !allRules) continue;
            top = first ? w.top : std::min(top, w.top);
            bottom = first ? w.bottom : std::max(bottom, w.bottom);
            first = false;
        }
        const double maxGap = 1.5 * (bottom - top);
        const std::vector<Word> words = SplitAtReadRules(line, rules, top, bottom);
        const Word* previous = nullptr;
        bool cut = false;
        for (const Word& w : words) {
            // The recogniser's box of such a word may stop several pixels short of the line itself.
            if (rules && ReadRule(rules, w, top, bottom)) {
                cut = true;  // a ruled line read as a character
                continue;
            }
            cut = cut || (rules && previous && rules(previous->right, w.left, top, bottom));
            if (!previous || cut || w.left - previous->right > maxGap) {
                cut = false;
                fields.push_back(Field{w.utf8, w.left, w.top, w.right, w.bottom});
            } else {
                Field& f = fields.back();
                if (!(IsCjk(LastChar(f.utf8)) && IsCjk(FirstChar(w.utf8)))) f.utf8 += ' ';
                f.utf8 += w.utf8;
                f.left = std::min(f.left, w.left);
                f.top = std::min(f.top, w.top);
                f.right = std::max(f.right, w.right);
                f.bottom = std::max(f.bottom, w.bottom);
            }
            previous = &w;
        }
    }
    return fields;
}

BField* MakeFieldList(const std::vector<Field>& fields, TextEncoding encoding, float angle, int offsetX,
                      int offsetY) {
    BField* head = nullptr;
    BField** tail = &head;
    const auto fail = [&head]() -> BField* {
        FreeFieldList(head);
        return nullptr;
    };
    for (const Field& f : fields) {
        auto* record = new (std::nothrow) BField{};
        if (!record) return fail();
        *tail = record;
        tail = &record->next;
        record->text = CopyText(EncodeResult(f.utf8, encoding));
        record->extraText = CopyText(f.utf8);
        if (!record->text || !record->extraText) return fail();
        record->left = Clamp16(f.left + offsetX);
        record->top = Clamp16(f.top + offsetY);
        record->right = Clamp16(f.right - 1 + offsetX);
        record->bottom = Clamp16(f.bottom - 1 + offsetY);
    }
    if (!head) {
        head = new (std::nothrow) BField{};
        if (!head) return nullptr;
    }
    head->angle = angle;
    return head;
}

void FreeFieldList(BField* head) {
    while (head) {
        BField* next = head->next;
        delete[] head->text;
        delete[] head->extraText;
        delete head;
        head = next;
    }
}

RuleTest RulesOf(const Pix* bilevel, int scale) {
    if (!bilevel || scale < 1) return {};
    return [bilevel, scale](int left, int right, int top, int bottom) {
        const int w = pixGetWidth(bilevel), h = pixGetHeight(bilevel);
        // A rule between two cells reaches past the line's text by the cell's padding, which may be only a
        // few pixels (a row no taller than its text, under a cell merged across the rule).
        const int reach = (bottom - top) / 8;
        const int y0 = std::max(0, (top - reach) / scale), y1 = std::min(h - 1, (bottom + reach) / scale);
        if (y1 <= y0) return false;
        const l_uint32* data = pixGetData(const_cast<Pix*>(bilevel));
        const int wpl = pixGetWpl(const_cast<Pix*>(bilevel));
        for (int x = std::max(0, left / scale); x < std::min(w, (right + scale - 1) / scale); ++x) {
            int inked = 0;
            for (int y = y0; y <= y1; ++y)
                inked += GET_DATA_BIT(data + y * wpl, x) ? 1 : 0;
            if (inked * 10 >= (y1 - y0 + 1) * 9) return true;
        }
        return false;
    };
}

}  // namespace velloc::kv
