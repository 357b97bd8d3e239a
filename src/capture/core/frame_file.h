#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster_image.h"

namespace velloc {

// A camera frame as the pipeline hands it over, without owning it: 24-bit pixels in blue-green-red byte
// order, rows from the top, `stride` bytes from one row to the next (at least width x 3), `size` bytes.
struct FrameView {
    int width = 0;
    int height = 0;
    int stride = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool IsValid() const {
        return data && width > 0 && height > 0 && stride >= width * 3 &&
               size >= static_cast<size_t>(stride) * static_cast<size_t>(height);
    }
    const uint8_t* Row(int y) const { return data + static_cast<size_t>(y) * stride; }
};

// A frame that owns its bytes (a copy taken for a photograph, or made by a test).
struct VideoFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> bytes;  // stride x height

    FrameView View() const { return {width, height, stride, bytes.data(), bytes.size()}; }
    bool IsValid() const { return View().IsValid(); }
    const uint8_t* Row(int y) const { return bytes.data() + static_cast<size_t>(y) * stride; }
    // A copy of a frame with rows packed to width x 3 bytes; empty when the view is invalid.
    static VideoFrame CopyOf(const FrameView& view);
};

// Bytes of one row of the frame file: width x 3 padded to a multiple of 4.
inline uint32_t FrameFileStride(int width) {
    return (static_cast<uint32_t>(width) * 3u + 3u) & ~3u;
}

// The 54 bytes that start the frame file: a 14-byte file header ("BM", file size = pixel bytes + 54, two
// reserved zeros, pixel offset 54) and a 40-byte information header (size 40, the width, the height
// positive for bottom-up rows, 1 plane, 24 bits, zeros for compression, image size, resolutions and colour
// counts), all little-endian. False when the file would not fit 32-bit sizes.
bool FrameFileHeader(int width, int height, uint8_t (&header)[54]);

// Writes the frame as a 24-bit bitmap file to path (UTF-8): the header above, then the rows from the
// bottom up, each padded to 4 bytes with zeros, the pixels unchanged. A 640 x 480 frame gives a file of
// 921654 bytes. The file replaces what was there only once it is complete. `durable` false is for the
// temporary frame file, rewritten at every photograph and read by nobody meanwhile: it is written over
// its old bytes (and cut to the new size) rather than replaced, and left to the system to take to the
// disk. False for an invalid frame (nothing is written) or when the file cannot be written.
bool WriteFrameFile(const std::string& path, const FrameView& frame, bool durable = true);
inline bool WriteFrameFile(const std::string& path, const VideoFrame& frame) {
    return WriteFrameFile(path, frame.View());
}

// The frame as a 24-bit image, the same the frame file loads as (rows bottom-up). False for an invalid
// frame or when the image cannot be made (its reason in image.LastError()).
bool FrameToImage(const FrameView& frame, RasterImage& image);

}  // namespace velloc
