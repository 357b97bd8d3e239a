#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "text_stamp.h"

namespace velloc {

// The text stamp's font engine on Qt's font rasteriser. Letters the chosen face lacks (Chinese, Japanese
// or Korean text in a Latin face) come from a fallback face that has them (fontconfig's choice; the
// program installs the Noto CJK faces).
// Thread: any thread, while a QGuiApplication exists (the offscreen platform is enough).
class QtTextRasterizer : public TextRasterizer {
  public:
    Extent Measure(const std::u16string& text, const StampFont& font) const override;
    void Draw(const std::u16string& text, const StampFont& font, int alignment, int layoutWidth, int width,
              int height, uint8_t* coverage) const override;
};

// The QFont of a stamp font: the face (the application's default font when empty), the pixel height
// (|height|; 16 when 0), weight, italic, underline and strike-out.
QFont StampQFont(const StampFont& font);
// The stamp font of a QFont chosen in a font dialog (pixel height as a negative character height).
StampFont StampFontOf(const QFont& font);
// The lines of a stamp text (split at "\r\n", or a lone "\r" or "\n").
QStringList StampLines(const std::u16string& text);

}  // namespace velloc
