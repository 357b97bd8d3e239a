#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velloc {

// The font of a text stamp, field for field the logical-font record the stamp dialog edits.
// height < 0: character height in pixels; > 0: cell height in pixels; 0: the default size.
// An empty face name stands for the default interface font.
struct StampFont {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;  // 0 default, 400 normal, 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::u16string faceName;  // at most kFaceNameSize - 1 characters
    static constexpr size_t kFaceNameSize = 32;
    friend bool operator==(const StampFont&, const StampFont&) = default;
};

// The text stamp settings: one record for the whole program, zero-filled at start and never stored.
// Colours are 0x00BBGGRR (red in the low byte).
struct TextStampSettings {
    static constexpr size_t kTextSize = 4096;  // characters, terminator included
    std::u16string text;                       // lines separated by "\r\n"
    StampFont font;
    uint32_t textColor = 0;
    int32_t alignment = 0;  // 0 left, 1 centre, 2 right
    bool smooth = false;    // anti-aliased letters
    bool opaque = false;    // a background box behind the text
    uint32_t backgroundColor = 0;
    float transparency = 0.0f;  // 0...1: how much of the image shows through the box
    uint8_t outline = 0;        // kept in the record, drawn by nothing
    uint8_t rounding = 0;       // 0...50: corner radius in percent of one line's height
    friend bool operator==(const TextStampSettings&, const TextStampSettings&) = default;
};

// Builds a 0x00BBGGRR colour and takes one apart.
constexpr uint32_t StampColor(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16);
}
constexpr uint8_t StampRed(uint32_t c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t StampGreen(uint32_t c) {
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t StampBlue(uint32_t c) {
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

// Puts out-of-range values back in range, as DrawTextBlock does before drawing: an alignment outside
// 0...2 becomes 1 (centre), a rounding above 50 becomes 10, a transparency outside 0...1 (or not a
// number) becomes 0.
void NormaliseStampSettings(TextStampSettings& settings);

// Lines of a stamp text: 1 + the number of carriage returns.
int StampLineCount(const std::u16string& text);

// The text rasteriser behind the stamp: a font engine that measures and draws a block of text.
// Lines are separated by "\r\n" (a lone "\r" or "\n" also ends a line). The image core holds no font
// engine of its own; the program and velloc-cli pass one in (the Qt one needs a QGuiApplication, which
// may run on the offscreen platform).
class TextRasterizer {
  public:
    virtual ~TextRasterizer() = default;
    struct Extent {
        int width = 0;   // the widest line
        int height = 0;  // all lines, one line height each
    };
    // The size of the text drawn with the font. A font the engine cannot make is replaced by its
    // default font, here and in Draw alike.
    virtual Extent Measure(const std::u16string& text, const StampFont& font) const = 0;
    // Draws the text with the font into a zeroed coverage buffer of width × height bytes, rows top-down:
    // 255 where a letter is solid, 0 where there is none, values between on anti-aliased edges. Each line
    // is aligned (0 left, 1 centre, 2 right) within the first `layoutWidth` columns; lines start at row 0
    // and follow one line height apart. Nothing outside the buffer is written.
    virtual void Draw(const std::u16string& text, const StampFont& font, int alignment, int layoutWidth,
                      int width, int height, uint8_t* coverage) const = 0;
};

// The geometry of a stamp as DrawTextBlock lays it out (all in pixels).
struct StampGeometry {
    int textWidth = 0;   // W after the italic and box additions
    int textHeight = 0;  // H
    int lines = 1;       // L
    int radius = 0;      // R
    int offset = 0;      // O
    int boxWidth() const { return textWidth + 2 * offset; }
    int boxHeight() const { return textHeight + 2 * offset; }
};

// Measures the text and works out the box of the stamp (settings already normalised).
StampGeometry MeasureStamp(const TextRasterizer& rasterizer, const TextStampSettings& settings);

// Rows of the box to skip at column i: pixels of rows below the returned inset, or above
// boxHeight - inset - 1, lie outside the rounded corner. 0 away from the corners.
int StampCornerInset(const StampGeometry& geometry, int column);

}  // namespace velloc
