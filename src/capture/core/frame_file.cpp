#include "frame_file.h"

#include <cstring>

#include "atomic_file.h"

namespace velloc {
namespace {

void Put16(uint8_t*& p, uint16_t v) {
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t*& p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

VideoFrame VideoFrame::CopyOf(const FrameView& view) {
    VideoFrame f;
    if (!view.IsValid()) return f;
    f.width = view.width;
    f.height = view.height;
    f.stride = view.width * 3;
    f.bytes.resize(static_cast<size_t>(f.stride) * f.height);
    for (int y = 0; y < f.height; ++y)
        std::memcpy(f.bytes.data() + static_cast<size_t>(y) * f.stride, view.Row(y),
                    static_cast<size_t>(f.stride));
    return f;
}

bool FrameFileHeader(int width, int height, uint8_t (&header)[54]) {
    if (width <= 0 || height <= 0) return false;
    const uint64_t pixelBytes = static_cast<uint64_t>(FrameFileStride(width)) * static_cast<uint32_t>(height);
    if (pixelBytes + 54 > UINT32_MAX) return false;
    std::memset(header, 0, sizeof header);
    uint8_t* p = header;
    *p++ = 'B';
    *p++ = 'M';
    Put32(p, static_cast<uint32_t>(pixelBytes + 54));
    Put16(p, 0);
    Put16(p, 0);
    Put32(p, 54);
    Put32(p, 40);
    Put32(p, static_cast<uint32_t>(width));
    Put32(p, static_cast<uint32_t>(height));
    Put16(p, 1);
    Put16(p, 24);
    // compression, image size, both resolutions and both colour counts stay zero
    return true;
}

bool WriteFrameFile(const std::string& path, const FrameView& frame, bool durable) {
    uint8_t header[54];
    if (!frame.IsValid() || !FrameFileHeader(frame.width, frame.height, header)) return false;
    AtomicFile out(path);
    if (!out.ok()) return false;
    std::FILE* f = out.file();
    if (std::fwrite(header, 1, sizeof header, f) != sizeof header) return false;
    const size_t rowBytes = static_cast<size_t>(frame.width) * 3;
    const size_t padding = FrameFileStride(frame.width) - rowBytes;
    static const uint8_t zeros[4] = {};
    for (int y = frame.height - 1; y >= 0; --y) {
        if (std::fwrite(frame.Row(y), 1, rowBytes, f) != rowBytes) return false;
        if (padding && std::fwrite(zeros, 1, padding, f) != padding) return false;
    }
    return out.Commit(durable);
}

bool FrameToImage(const FrameView& frame, RasterImage& image) {
    if (!frame.IsValid()) return false;
    if (!image.CreateForOverwrite(static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height), 24,
                                  kFormatBmp))
        return false;
    const size_t rowBytes = static_cast<size_t>(frame.width) * 3;
    const size_t padding = image.Stride() - rowBytes;
    for (int y = 0; y < frame.height; ++y) {
        uint8_t* row = image.Row(static_cast<uint32_t>(frame.height - 1 - y));
        std::memcpy(row, frame.Row(y), rowBytes);
        std::memset(row + rowBytes, 0, padding);
    }
    return true;
}

}  // namespace velloc
