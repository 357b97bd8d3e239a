#pragma once

#include <QImage>
#include <atomic>
#include <functional>

#include "print_geometry.h"
#include "raster_image.h"

class QPainter;
class QPrinter;

namespace velloc {

// The image as it goes onto paper: 24-bit colour on a white background: every transparent pixel (alpha
// channel) mixed onto white, the pixels of a palette image's background entry white. `progress` (0...100) is
// called every few rows; `cancel`, when given and set, stops the copy, which then returns a null image.
// Thread: any; reads the image only.
QImage PrintableImage(const RasterImage& image, const std::atomic<bool>* cancel = nullptr,
                      const std::function<void(int)>& progress = {});

// The printable area and resolution of a printer (device pixels; the painter's origin is the printable
// area's top-left corner).
PrintDevice PrintDeviceOf(const QPrinter& printer);

// Draws the page: the printable copy stretched without smoothing into the placement that the print-scaling
// mode gives, centred on the printable area. Returns the placement (empty when there is no image).
PrintPlacement DrawPrintPage(QPainter& painter, const PrintDevice& device, const QImage& printable, int mode);

}  // namespace velloc
