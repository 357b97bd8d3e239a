#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "atomic_file.h"
#include "capture_temp_dir.h"
#include "frame_file.h"
#include "raster_image.h"

using namespace velloc;
using velloc::test::CaptureTempDir;

namespace {

// A frame whose every pixel byte differs, with a stride wider than its rows (that padding must not reach
// the file).
VideoFrame Pattern(int width, int height, int extraStride = 4) {
    VideoFrame f;
    f.width = width;
    f.height = height;
    f.stride = width * 3 + extraStride;
    f.bytes.assign(static_cast<size_t>(f.stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            f.bytes[static_cast<size_t>(y) * f.stride + x] = static_cast<uint8_t>(y * 31 + x * 7 + 1);
    return f;
}

std::string FileBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

using FrameFileTest = CaptureTempDir;

}  // namespace

TEST_F(FrameFileTest, SmallFrameIsWrittenByteForByte) {
    // 3 x 2 pixels: rows of 9 bytes padded to 12, bottom row first.
    const VideoFrame frame = Pattern(3, 2);
    const std::string path = Path("frame.bmp");
    ASSERT_TRUE(WriteFrameFile(path, frame));

    std::string expected = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                            40,  0,   0,  0, 3, 0, 0, 0, 2, 0, 0,  0, 1, 0, 24, 0};
    expected.append(24, '\0');  // compression, image size, resolutions, colour counts
    for (int y : {1, 0}) {
        expected.append(reinterpret_cast<const char*>(frame.Row(y)), 9);
        expected.append(3, '\0');
    }
    EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(FrameFileTest, VgaFrameMakesTheKnownFileAndLoadsBack) {
    const VideoFrame frame = Pattern(640, 480, 0);
    const std::string path = Path("vga.bmp");
    ASSERT_TRUE(WriteFrameFile(path, frame));
    const std::string bytes = FileBytes(path);
    ASSERT_EQ(bytes.size(), 921654u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 54);  // pixel offset
    EXPECT_EQ(0, std::memcmp(bytes.data() + 54, frame.Row(479), 640 * 3)) << "bottom row first";

    RasterImage loaded;
    ASSERT_TRUE(loaded.Load(path, kFormatBmp)) << loaded.LastError();
    ASSERT_EQ(loaded.Width(), 640u);
    ASSERT_EQ(loaded.Height(), 480u);
    ASSERT_EQ(loaded.Bpp(), 24u);
    for (int y : {0, 17, 479})
        EXPECT_EQ(0, std::memcmp(loaded.Row(static_cast<uint32_t>(479 - y)), frame.Row(y), 640 * 3)) << y;

    // The photograph taken from the frame in memory is the one the file loads as, padding and all.
    const VideoFrame odd = Pattern(301, 7);
    ASSERT_TRUE(WriteFrameFile(Path("odd.bmp"), odd));
    RasterImage fromFile, fromMemory;
    ASSERT_TRUE(fromFile.Load(Path("odd.bmp"), kFormatBmp));
    ASSERT_TRUE(FrameToImage(odd.View(), fromMemory));
    ASSERT_EQ(fromMemory.Width(), 301u);
    ASSERT_EQ(fromMemory.Stride(), fromFile.Stride());
    EXPECT_EQ(0, std::memcmp(fromMemory.Bits(), fromFile.Bits(), fromFile.Stride() * 7));
}

TEST_F(FrameFileTest, TemporaryFrameFileRewrittenOverALargerOneHoldsExactlyTheNewFrame) {
    // The temporary frame file is written over its old bytes: nothing of a larger earlier frame may stay
    // behind, and the bytes are those of the replacing write. Rows with and without padding.
    for (const int width : {301, 64}) {
        const std::string reference = Path("reference.bmp"), scratch = Path("scratch.bmp");
        ASSERT_TRUE(WriteFrameFile(scratch, Pattern(width + 40, 50).View(), false));
        const VideoFrame frame = Pattern(width, 9);
        ASSERT_TRUE(WriteFrameFile(scratch, frame.View(), false));
        ASSERT_TRUE(WriteFrameFile(reference, frame));
        EXPECT_EQ(FileBytes(scratch), FileBytes(reference)) << width;
    }
    EXPECT_FALSE(WriteFrameFile(Path("no-such-folder/frame.bmp"), Pattern(2, 2).View(), false));
    EXPECT_FALSE(WriteFrameFile(Path(""), Pattern(2, 2).View(), false)) << "a folder is no frame file";
}

TEST_F(FrameFileTest, NoFrameWritesNothingAndKeepsTheOldFile) {
    const std::string path = Path("kept.bmp");
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    VideoFrame truncated = Pattern(4, 4);
    truncated.bytes.resize(truncated.bytes.size() - 1);
    VideoFrame narrowStride = Pattern(4, 4);
    narrowStride.stride = 11;
    for (const VideoFrame& bad : {VideoFrame{}, truncated, narrowStride})
        EXPECT_FALSE(WriteFrameFile(path, bad));
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_FALSE(WriteFrameFile(Path("no-such-folder/frame.bmp"), Pattern(2, 2)));
}
