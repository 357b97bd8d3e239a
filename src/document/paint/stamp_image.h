#pragma once

#include <QImage>

#include "text_stamp.h"

namespace velloc {

class TextRasterizer;

// The stamp as the image view shows it while it is dragged: an ARGB image of the stamp's box size with the
// box (background colour, its rounded corners, the image showing through by the transparency) and the
// letters (text colour, anti-aliased or not as the stamp will be) on a transparent ground. What it shows is
// what DrawTextBlock will draw. A null image when the text measures empty. The settings are normalised
// on a copy.
QImage StampDragImage(const TextRasterizer& rasterizer, const TextStampSettings& settings);

}  // namespace velloc
