/*
 * Builds the image shown while a text stamp is dragged. The settings are normalised on a copy and
 * measured, and the box is filled with the background colour between the rounded-corner insets.
 * The rasteriser's coverage mask is then blended in the text colour over that box, shifted by the
 * geometry's offset.
 */
#include "stamp_image.h"

#include <QColor>
#include <vector>

namespace velloc {

QImage StampDragImage(const TextRasterizer& rasterizer, const TextStampSettings& original) {
    TextStampSettings s = original;
    NormaliseStampSettings(s);
    const StampGeometry g = MeasureStamp(rasterizer, s);
    const int bw = g.boxWidth(), bh = g.boxHeight();
    // An empty measurement gives a null QImage, and nothing is drawn.
    if (bw <= 0 || bh <= 0 || g.textHeight <= 0) return {};
    QImage image(bw, bh, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (s.opaque) {
        // Only a transparency strictly between 0 and 1 lowers the alpha; for example 0.25 gives
        // 255 * 0.75 = 191.25, truncated to 191. Any other value is drawn fully opaque.
        const bool solid = !(s.transparency > 0.0f && s.transparency < 1.0f);
        const int alpha = solid ? 255 : static_cast<int>(255 * (1.0f - s.transparency));
        const QRgb back = qRgba(StampRed(s.backgroundColor), StampGreen(s.backgroundColor),
                                StampBlue(s.backgroundColor), alpha);
        for (int i = 0; i < bw; ++i) {
            const int inset = StampCornerInset(g, i);
            // Each column is filled from its corner inset down to the same inset above the bottom,
            // which leaves the rounded corners transparent.
            for (int j = inset; j <= bh - inset - 1; ++j)
                image.setPixel(i, j, back);  // the box is symmetric top to bottom
        }
    }
    // The mask has one byte per pixel of the whole box, starting at zero. Its size is computed in
    // size_t so that bw * bh cannot overflow int.
    std::vector<uint8_t> coverage(size_t(bw) * size_t(bh), 0);
    rasterizer.Draw(s.text, s.font, s.alignment, g.textWidth, bw, bh, coverage.data());
    const QColor text(StampRed(s.textColor), StampGreen(s.textColor), StampBlue(s.textColor));
    const int o = g.offset;
    // The mask is read from its top left and written offset pixels lower and to the right, so mask
    // pixels that would land past the box are dropped.
    for (int y = 0; y + o < bh; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y + o));
        for (int x = 0; x + o < bw; ++x) {
            int c = coverage[size_t(y) * size_t(bw) + size_t(x)];
            // With c = 127, 255 - 127 = 128 is not above 128, so the pixel becomes 255. With c =
            // 126 it becomes 0.
            if (!s.smooth) c = (255 - c) > 128 ? 0 : 255;  // as the threshold at 128 of the drawn stamp
            if (c == 0) continue;
            // The letter over what is there: c / 255 of the text colour.
            const QRgb under = row[x + o];
            // This is source-over blending in 0..255. On an opaque box (ua = 255) a is 255 and
            // each channel is (t * c + u * (255 - c)) / 255. On the transparent ground (ua = 0) a
            // is c and each channel is the text colour.
            const int ua = qAlpha(under), a = c + ua * (255 - c) / 255;
            auto mix = [&](int t, int u) { return a ? (t * c + u * ua * (255 - c) / 255) / a : 0; };
            row[x + o] = qRgba(mix(text.red(), qRed(under)), mix(text.green(), qGreen(under)),
                               mix(text.blue(), qBlue(under)), a);
        }
    }
    return image;
}

}  // namespace velloc
