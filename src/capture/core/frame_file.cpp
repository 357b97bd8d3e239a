/*
 * Writes camera frames as 24-bit Windows bitmap files, and copies them into a VideoFrame or a
 * RasterImage. FrameFileHeader builds the 54-byte header that WriteFrameFile puts before the rows,
 * last frame row first. Without durable, the temporary file is rewritten in place through
 * RewriteInPlace and WritePieces; with durable, it goes through AtomicFile. FrameToImage fills an
 * image in the same reversed row order without touching the disk.
 */
#include "frame_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "atomic_file.h"

namespace velloc {
namespace {

// Writes little-endian and advances the caller's pointer; Put32 below does the same with four
// bytes.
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
    // The copy is packed: three bytes per pixel and no row padding, whatever the view's own row
    // length.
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
    // The file-size field has 32 bits, so a frame whose rows plus header would not fit in it is
    // refused.
    if (pixelBytes + 54 > UINT32_MAX) return false;
    std::memset(header, 0, sizeof header);
    uint8_t* p = header;
    *p++ = 'B';
    *p++ = 'M';
    Put32(p, static_cast<uint32_t>(pixelBytes + 54));
    Put16(p, 0);
    Put16(p, 0);
    Put32(p, 54);
    // Then comes a 40-byte info header: width, a positive height (rows stored bottom-up), one
    // plane and 24 bits per pixel.
    Put32(p, 40);
    Put32(p, static_cast<uint32_t>(width));
    Put32(p, static_cast<uint32_t>(height));
    Put16(p, 1);
    Put16(p, 24);
    // compression, image size, both resolutions and both colour counts stay zero
    return true;
}

namespace {

// Writes all of the pieces at the file's start, as few calls as the system allows.
bool WritePieces(int fd, std::vector<iovec>& pieces) {
    off_t at = 0;
    for (size_t first = 0; first < pieces.size();) {
        // One call takes at most IOV_MAX pieces, so a frame with many rows needs several calls.
        const int count = static_cast<int>(std::min<size_t>(pieces.size() - first, IOV_MAX));
        const ssize_t n = pwritev(fd, &pieces[first], count, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A call that writes nothing fails, rather than looping forever.
        if (n == 0) return false;
        at += n;
        // Skip what went out; a piece written in part continues where it stopped.
        for (size_t left = static_cast<size_t>(n); left > 0 && first < pieces.size();) {
            iovec& p = pieces[first];
            const size_t used = std::min(left, p.iov_len);
            p.iov_base = static_cast<uint8_t*>(p.iov_base) + used;
            p.iov_len -= used;
            left -= used;
            if (p.iov_len == 0) ++first;
        }
    }
    return true;
}

// The temporary frame file, rewritten over its old bytes: no new file each time, so the system neither
// frees nor clears the old file's tens of megabytes for the new one. Ends at the new frame's size.
bool RewriteInPlace(const std::string& path, const FrameView& frame, const uint8_t (&header)[54]) {
    // There is no O_TRUNC: the old file's blocks are written over, and the size is set at the end.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat st {};
    // Like a replaced file: only a regular file that may be written.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) != 0;
    if (ok) {
        const size_t rowBytes = static_cast<size_t>(frame.width) * 3;
        const size_t padding = FrameFileStride(frame.width) - rowBytes;
        static const uint8_t zeros[4] = {};
        std::vector<iovec> pieces;
        pieces.reserve(1 + static_cast<size_t>(frame.height) * (padding ? 2 : 1));
        pieces.push_back({const_cast<uint8_t*>(header), sizeof header});
        // Rows go from last to first, matching the positive height in the header.
        for (int y = frame.height - 1; y >= 0; --y) {
            pieces.push_back({const_cast<uint8_t*>(frame.Row(y)), rowBytes});
            if (padding) pieces.push_back({const_cast<uint8_t*>(zeros), padding});
        }
        const off_t size = static_cast<off_t>(54 + static_cast<uint64_t>(FrameFileStride(frame.width)) *
                                                       static_cast<uint32_t>(frame.height));
        // ftruncate cuts off the tail that a larger earlier frame left. close is still called when
        // writing failed, and a failing close also fails the call.
        ok = WritePieces(fd, pieces) && ftruncate(fd, size) == 0;
    }
    return close(fd) == 0 && ok;
}

}  // namespace

bool WriteFrameFile(const std::string& path, const FrameView& frame, bool durable) {
    uint8_t header[54];
    if (!frame.IsValid() || !FrameFileHeader(frame.width, frame.height, header)) return false;
    // Both ways share the validity and size checks above.
    if (!durable) return RewriteInPlace(path, frame, header);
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
    // durable is always true on this path; an early return above leaves Commit uncalled.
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
        // Frame row y goes to image row height-1-y, so the image holds its rows in the reverse
        // order of the frame.
        uint8_t* row = image.Row(static_cast<uint32_t>(frame.height - 1 - y));
        std::memcpy(row, frame.Row(y), rowBytes);
        // The padding after each row is set to zero, rather than left as the new buffer held it.
        std::memset(row + rowBytes, 0, padding);
    }
    return true;
}

}  // namespace velloc
