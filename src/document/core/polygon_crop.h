#pragma once

#include <vector>

#include "raster_image.h"

namespace velloc {

struct ImagePoint {
    long x = 0;
    long y = 0;  // counted from the top row
};

// The polygon of the polygon crop tool: at most 8000 points in image coordinates. While the user drags,
// points are appended until 7998; after that the last one keeps being overwritten. Closing appends the
// first point again. UI thread only.
class CropPolygon {
  public:
    static constexpr int kMaxDragPoints = 7998;

    void Clear() { points_.clear(); }
    // A drag without Shift: appends p, or overwrites the last point once 7998 are stored.
    void AddDragPoint(ImagePoint p);
    // A drag with Shift: the first call stores the first corner, later calls make the closed rectangle
    // c, (p.x, c.y), p, (c.x, p.y), c.
    void SetRectangleCorner(ImagePoint p);
    // Closes the polygon when it has more than 2 points; false otherwise.
    bool Close();
    size_t Size() const { return points_.size(); }
    const std::vector<ImagePoint>& Points() const { return points_; }

  private:
    std::vector<ImagePoint> points_;
};

// Crops image to the bounding box of the polygon (image coordinates, y from the top), clamped to the
// image, with every pixel outside the polygon made white. Needs at least 3 points and a box that meets
// the image; false (image unchanged, last error set) otherwise.
bool CropToPolygon(RasterImage& image, const std::vector<ImagePoint>& polygon);

}  // namespace velloc
