/*
 * Renders stamp text with Qt. StampQFont and StampFontOf convert between the stored font
 * description and QFont. LayOut splits the text into unwrapped lines, Measure sums them into an
 * extent, and Draw paints them white on black into an 8-bit coverage buffer, advancing by the same
 * line heights that Measure counts.
 */
#include "qt_text_rasterizer.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace velloc {

QFont StampQFont(const StampFont& f) {
    QFont font = QGuiApplication::font();
    if (!f.faceName.empty()) font.setFamilies({QString::fromStdU16String(f.faceName)});
    // A height of 0 means 16 pixels; a negative height uses its magnitude, so -20 and 20 both give
    // 20.
    font.setPixelSize(f.height == 0 ? 16 : std::max(1, std::abs(f.height)));
    // A weight of 0 or less keeps the application font's weight; any other weight is clamped to
    // 100..900.
    if (f.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight, 100, 900)));
    font.setItalic(f.italic != 0);
    font.setUnderline(f.underline != 0);
    font.setStrikeOut(f.strikeOut != 0);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

StampFont StampFontOf(const QFont& font) {
    StampFont f;
    // The family name is cut to one less than kFaceNameSize UTF-16 units.
    f.faceName = font.family().left(StampFont::kFaceNameSize - 1).toStdU16String();
    // A font sized in points reports pixelSize -1, so QFontInfo supplies the resolved pixel size.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    f.height = -std::max(1, pixels);
    f.weight = font.weight() >= QFont::DemiBold ? 700 : 400;
    f.italic = font.italic() ? 1 : 0;
    f.underline = font.underline() ? 1 : 0;
    f.strikeOut = font.strikeOut() ? 1 : 0;
    return f;
}

QStringList StampLines(const std::u16string& text) {
    // \r\n comes first in the alternation, so a CRLF pair counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return QString::fromStdU16String(text).split(breaks);
}

namespace {

// One laid-out line of a stamp: its width and height, which take in the fallback faces it uses (a CJK
// face is taller than most Latin faces).
struct LaidOutLine {
    std::unique_ptr<QTextLayout> layout;
    int width = 0;
    int height = 0;
};

std::vector<LaidOutLine> LayOut(const std::u16string& text, const QFont& font) {
    std::vector<LaidOutLine> lines;
    // No line is lower than the font's own line height, so an empty line still advances by one
    // line.
    const int minimum = QFontMetrics(font).height();
    for (const QString& line : StampLines(text)) {
        LaidOutLine l;
        l.layout = std::make_unique<QTextLayout>(line, font);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::NoWrap);
        l.layout->setTextOption(option);
        l.layout->beginLayout();
        QTextLine textLine = l.layout->createLine();
        // NoWrap and a very large width keep each line in one QTextLine, so naturalTextWidth is
        // the full line width.
        if (textLine.isValid()) textLine.setLineWidth(1e6);
        l.layout->endLayout();
        if (textLine.isValid()) {
            l.width = static_cast<int>(std::ceil(textLine.naturalTextWidth()));
            l.height = std::max(minimum, static_cast<int>(std::ceil(textLine.ascent() + textLine.descent())));
        } else {
            l.height = minimum;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

}  // namespace

TextRasterizer::Extent QtTextRasterizer::Measure(const std::u16string& text, const StampFont& font) const {
    // Empty text measures 0 × 0, although it would lay out as one empty line.
    if (text.empty()) return {};
    Extent e;
    for (const LaidOutLine& l : LayOut(text, StampQFont(font))) {
        e.width = std::max(e.width, l.width);
        e.height += l.height;
    }
    return e;
}

void QtTextRasterizer::Draw(const std::u16string& text, const StampFont& font, int alignment, int layoutWidth,
                            int width, int height, uint8_t* coverage) const {
    if (width <= 0 || height <= 0 || !coverage || text.empty()) return;
    // Grayscale8 rows are padded to 4 bytes; the coverage buffer is not, so draw into a QImage and copy.
    QImage canvas(width, height, QImage::Format_Grayscale8);
    canvas.fill(0);
    {
        // The painter lives only in this block, so painting ends before the scan lines are read.
        QPainter painter(&canvas);
        // White text on a zero fill makes each grey value the text's coverage at that pixel.
        painter.setPen(Qt::white);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        int top = 0;
        for (const LaidOutLine& l : LayOut(text, StampQFont(font))) {
            int left = 0;
            // Alignment 1 centres each line and 2 right-aligns it within layoutWidth; any other
            // value leaves the line at 0.
            if (alignment == 1) left = (layoutWidth - l.width) / 2;
            if (alignment == 2) left = layoutWidth - l.width;
            l.layout->draw(&painter, QPointF(left, top));
            top += l.height;
        }
    }
    for (int y = 0; y < height; ++y)
        std::copy_n(canvas.constScanLine(y), width, coverage + size_t(y) * size_t(width));
}

}  // namespace velloc
