/*
 * Makes the key colour transparent and cuts the bitmap into equal slices, each slice the full
 * bitmap height.
 */
#include "image_strip.h"

namespace velloc {

std::vector<QPixmap> CutImageStrip(const QImage& bitmap, int width) {
    std::vector<QPixmap> images;
    if (bitmap.isNull() || width <= 0 || width > bitmap.width()) return images;
    QImage rgb = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Only the RGB bits are compared; alpha is masked off on both sides, and matching pixels
    // become 0, which is fully transparent.
    const QRgb key = kTransparentColour.rgb() & 0xFFFFFF;
    for (int y = 0; y < rgb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    // Leftover columns are dropped: a bitmap 50 pixels wide cut at 16 gives 3 images and discards
    // 2 columns.
    const int count = rgb.width() / width;
    for (int i = 0; i < count; ++i)
        images.push_back(QPixmap::fromImage(rgb.copy(i * width, 0, width, rgb.height())));
    return images;
}

}  // namespace velloc
