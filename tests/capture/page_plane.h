#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "byte_plane.h"

namespace velloc::test {

// A bright page of pageCols x pageRows samples centred on a darker desk, turned clockwise (as seen) by
// `degrees`. Rows count from the bottom, as in a photograph's storage order. A little fixed texture keeps
// both areas from being single grey levels.
inline BytePlane PagePlane(int rows, int cols, double pageRows, double pageCols, double degrees,
                           uint8_t desk = 60, uint8_t page = 210) {
    BytePlane plane(rows, cols);
    const double a = degrees * std::numbers::pi / 180.0;
    const double ci = (rows - 1) / 2.0;
    const double cj = (cols - 1) / 2.0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            // Undo the clockwise turn: rotate the sample anticlockwise (in y-up coordinates) by a.
            const double x = j - cj;
            const double y = i - ci;
            const double px = x * std::cos(a) - y * std::sin(a);
            const double py = x * std::sin(a) + y * std::cos(a);
            const bool inside = std::abs(px) <= pageCols / 2 && std::abs(py) <= pageRows / 2;
            const int texture = (i * 7 + j * 13) % 9 - 4;
            plane.at(i, j) = static_cast<uint8_t>((inside ? page : desk) + texture);
        }
    }
    return plane;
}

}  // namespace velloc::test
