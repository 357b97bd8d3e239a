#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velloc {

// A small plane of one byte per sample, row 0 first (the photograph's bottom row when it was sampled from
// a photograph), used for the reduced images of skew detection.
struct BytePlane {
    int rows = 0;
    int cols = 0;
    std::vector<uint8_t> data;  // rows * cols samples

    BytePlane() = default;
    BytePlane(int r, int c, uint8_t fill = 0)
        : rows(r), cols(c), data(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), fill) {}
    uint8_t& at(int i, int j) { return data[static_cast<std::size_t>(i) * cols + j]; }
    uint8_t at(int i, int j) const { return data[static_cast<std::size_t>(i) * cols + j]; }
};

}  // namespace velloc
