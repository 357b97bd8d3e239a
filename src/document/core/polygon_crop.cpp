/*
 * Builds crop polygons from user input and cuts an image to one: CropPolygon gathers points by
 * dragging or as a rectangle, and Close repeats the first point; CropToPolygon whitens every pixel
 * of the polygon's bounding box lying outside it, then crops to that box.
 */
#include "polygon_crop.h"

#include <algorithm>

namespace velloc {

void CropPolygon::AddDragPoint(ImagePoint p) {
    // Once kMaxDragPoints are held, a further drag point moves the last one instead of growing the
    // list.
    if (static_cast<int>(points_.size()) < kMaxDragPoints)
        points_.push_back(p);
    else
        points_.back() = p;
}

void CropPolygon::SetRectangleCorner(ImagePoint p) {
    if (points_.empty()) {
        points_.push_back(p);
        return;
    }
    // The first point stays the anchor; anchor (2,3) and p (8,9) give
    // (2,3),(8,3),(8,9),(2,9),(2,3).
    const ImagePoint c = points_.front();
    points_ = {c, {p.x, c.y}, p, {c.x, p.y}, c};
}

bool CropPolygon::Close() {
    if (points_.size() <= 2) return false;
    points_.push_back(points_.front());
    return true;
}

namespace {

// Even-odd rule at the pixel centre (x + 0.5, y + 0.5).
bool Inside(const std::vector<ImagePoint>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // An edge counts when it spans row y and crosses it right of x; a zero-length closing edge
        // never spans it, so nothing divides by zero.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

}  // namespace

bool CropToPolygon(RasterImage& image, const std::vector<ImagePoint>& polygon) {
    if (!image.IsValid()) {
        image.SetLastError("CropToPolygon: no image");
        return false;
    }
    if (polygon.size() < 3) {
        image.SetLastError("CropToPolygon: a polygon needs at least 3 points");
        return false;
    }
    long left = polygon[0].x, right = left, top = polygon[0].y, bottom = top;
    for (const ImagePoint& p : polygon) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    const long w = image.Width(), h = image.Height();
    left = std::max(left, 0L), top = std::max(top, 0L);
    right = std::min(right, w), bottom = std::min(bottom, h);
    if (left >= right || top >= bottom) {
        image.SetLastError("CropToPolygon: the polygon lies outside the image");
        return false;
    }
    // A copy keeps the image unchanged on failure; SetPixelColor counts rows from the bottom,
    // hence h - 1 - y.
    RasterImage copy(image);
    for (long y = top; y < bottom; ++y)
        for (long x = left; x < right; ++x)
            if (!Inside(polygon, x + 0.5, y + 0.5)) copy.SetPixelColor(x, h - 1 - y, Rgb{255, 255, 255});
    if (!copy.CropTo(left, top, right, bottom)) {
        image.SetLastError(copy.LastError());
        return false;
    }
    copy.SelectionDelete();
    image = std::move(copy);
    return true;
}

}  // namespace velloc
