/*
 * Turns a RasterImage into a printable 24-bit QImage, reads a QPrinter's printable area and
 * resolution into a PrintDevice, and draws the copy where PlaceOnPage puts it. PrintableImage does
 * the per-pixel work and may run on any thread; DrawPrintPage needs only the finished copy and the
 * device.
 */
#include "print_page.h"

#include <QPainter>
#include <QPrinter>

namespace velloc {

QImage PrintableImage(const RasterImage& image, const std::atomic<bool>* cancel,
                      const std::function<void(int)>& progress) {
    if (!image.IsValid()) return {};
    const int w = static_cast<int>(image.Width()), h = static_cast<int>(image.Height());
    QImage out(w, h, QImage::Format_RGB888);
    if (out.isNull()) return {};
    const uint8_t* alpha = image.HasAlpha() ? image.Alpha() : nullptr;
    // A palette image's background entry prints white, like the page around it.
    const int background =
        image.Bpp() <= 8 && image.BackgroundIndex() >= 0 && image.BackgroundIndex() < int(image.NumColors())
            ? image.BackgroundIndex()
            : -1;
    for (int y = 0; y < h; ++y) {
        // Cancellation and progress are checked every 64 rows; the 64-bit product keeps y × 100
        // from overflowing int.
        if ((y & 63) == 0) {
            if (cancel && cancel->load(std::memory_order_relaxed)) return {};
            if (progress) progress(static_cast<int>(int64_t{y} * 100 / h));
        }
        const int row = h - 1 - y;  // the image's rows run bottom-up
        // The alpha plane follows the same bottom-up row order, w bytes per row.
        const uint8_t* a = alpha ? alpha + size_t(row) * size_t(w) : nullptr;
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // A background-index pixel turns white before the alpha mixing, so it stays white at
            // any alpha.
            const Rgb c = (background >= 0 && image.PixelIndex(x, row) == background)
                              ? Rgb{255, 255, 255}
                              : image.PixelColor(x, row);
            if (!a || a[x] == 255) {
                dst[3 * x] = c.r, dst[3 * x + 1] = c.g, dst[3 * x + 2] = c.b;
                continue;
            }
            // With c.r 0 and k 128 this gives 255 × 127 / 255 = 127.
            const int k = a[x];  // over white: c × k / 255 + 255 × (255 − k) / 255
            dst[3 * x] = static_cast<uchar>((c.r * k + 255 * (255 - k)) / 255);
            dst[3 * x + 1] = static_cast<uchar>((c.g * k + 255 * (255 - k)) / 255);
            dst[3 * x + 2] = static_cast<uchar>((c.b * k + 255 * (255 - k)) / 255);
        }
    }
    if (progress) progress(100);
    return out;
}

PrintDevice PrintDeviceOf(const QPrinter& printer) {
    const int dpi = printer.resolution();
    // The same resolution serves both axes.
    const QRect area = printer.pageLayout().paintRectPixels(dpi);
    return {area.width(), area.height(), dpi, dpi};
}

PrintPlacement DrawPrintPage(QPainter& painter, const PrintDevice& device, const QImage& printable,
                             int mode) {
    if (printable.isNull()) return {};
    const PrintPlacement p = PlaceOnPage(device, printable.width(), printable.height(), mode);
    // A device without resolution gives a zero placement, which is returned without drawing.
    if (p.width <= 0 || p.height <= 0) return p;
    // save and restore leave the caller's render hints as they were after smoothing is switched
    // off here.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(p.left, p.top, p.width, p.height), printable);
    painter.restore();
    return p;
}

}  // namespace velloc
