#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "byte_plane.h"

namespace velloc::test {

// Whether sample (row i from the bottom, column j) of a rows x cols picture lies on a page of
// pageRows x pageCols centred in it and turned clockwise (as seen) by `degrees`.
inline bool OnTurnedPage(int i, int j, int rows, int cols, double pageRows, double pageCols, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    // Undo the clockwise turn: rotate the sample anticlockwise (in y-up coordinates) by a.
    const double x = j - (cols - 1) / 2.0;
    const double y = i - (rows - 1) / 2.0;
    const double px = x * std::cos(a) - y * std::sin(a);
    const double py = x * std::sin(a) + y * std::cos(a);
    return std::abs(px) <= pageCols / 2 && std::abs(py) <= pageRows / 2;
}

// A little fixed texture so that neither the page nor the desk is a single grey level.
inline int Texture(int i, int j) {
    return (i * 7 + j * 13) % 9 - 4;
}

// A bright page on a darker desk as a grey plane (see OnTurnedPage), rows counted from the bottom.
inline BytePlane PagePlane(int rows, int cols, double pageRows, double pageCols, double degrees,
                           uint8_t desk = 60, uint8_t page = 210) {
    BytePlane plane(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            plane.at(i, j) = static_cast<uint8_t>(
                (OnTurnedPage(i, j, rows, cols, pageRows, pageCols, degrees) ? page : desk) + Texture(i, j));
    return plane;
}

}  // namespace velloc::test
