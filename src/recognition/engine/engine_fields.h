#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine_config.h"
#include "kv_engine.h"

struct Pix;

namespace tesseract {
class TessBaseAPI;
}

namespace velloc::kv {

// One recognised word with its box (right and bottom exclusive) in the recognised picture.
struct Word {
    std::string utf8;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// One field: the words of a line segment and their union box.
struct Field {
    std::string utf8;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Words of the last recognition, line by line in reading order.
std::vector<std::vector<Word>> CollectLines(tesseract::TessBaseAPI& api);

// Whether a vertical ruled line crosses columns left ... right (exclusive) over rows top ... bottom.
using RuleTest = std::function<bool(int left, int right, int top, int bottom)>;

// Cuts each line where the gap between two words is wider than 1.5 times the line's height, and joins the
// words of each piece: with one blank, except between two characters of Chinese or Japanese script.
// With a rule test, a line is also cut where a ruled line stands between two words (a table's cells), and
// a word that is itself such a line (read as "|") is dropped, and a word read across such lines (a bar
// inside it, "111|Good") is split at them.
std::vector<Field> SplitIntoFields(const std::vector<std::vector<Word>>& lines, const RuleTest& rules = {});

// The rule test on a bilevel picture scaled by 1/scale against the words' coordinates: a pixel column
// inked over nine tenths of the line's rows and an eighth of its height above and below them.
RuleTest RulesOf(const Pix* bilevel, int scale);

// Chinese print has full-width punctuation, which the recogniser often gives as its ASCII look-alike
// (",", "(", ...): such a mark next to a Chinese character (blanks aside) becomes its full-width form, with
// no blank around it, and so does the other bracket of a pair of which one bracket becomes full width.
std::string FullWidthPunctuation(const std::string& utf8);

// The engine's result list for fields (texts in the language's narrow encoding, rectangles shifted by
// offsetX/offsetY, right and bottom inclusive). The head gets the angle. Never empty: a page without text
// gives one record with a null text. Null when memory runs out.
BField* MakeFieldList(const std::vector<Field>& fields, TextEncoding encoding, float angle, int offsetX,
                      int offsetY);
void FreeFieldList(BField* head);

}  // namespace velloc::kv
