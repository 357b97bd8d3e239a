#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <vector>

namespace velloc {

// The colour that is transparent in every toolbar and menu bitmap.
inline const QColor kTransparentColour(77, 176, 236);

// Cuts a bitmap into images `width` pixels wide (count = bitmap width / width), with the transparent
// colour made transparent. Empty for a null bitmap or a width of 0 or more than the bitmap's.
std::vector<QPixmap> CutImageStrip(const QImage& bitmap, int width);

}  // namespace velloc
