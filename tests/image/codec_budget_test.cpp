// The one memory budget of a decode (padded rows plus every decoder buffer, checked before allocating),
// tiny hostile files that claim gigabytes, and files cut short.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "codec_test_util.h"
#include "image_info.h"
#include "raster_image.h"

using namespace velloc;
using velloc::test::Pattern;

namespace {

const std::string kData = std::string(VELLOC_TEST_DATA_DIR) + "image/";

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers reserve terabytes of address space: no cap there
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

TEST(ImageBudget, PaddedRowsAndDecoderBuffersCount) {
    struct Row {
        uint32_t width, height, bpp;
        uint64_t extra;
        bool allowed;
    };
    const uint64_t limit = kImageMemoryLimit;
    const Row rows[] = {
        // A 1-bit row of one pixel takes a whole 4-byte word: 2e9 rows are 8 GB, not 250 MB.
        {1, 2000000000, 1, 0, false},
        {1, static_cast<uint32_t>(limit / 4), 1, 0, true},
        {1, static_cast<uint32_t>(limit / 4) + 1, 1, 0, false},
        {0x10000000, 1, 8, 0, true},
        {0x10000001, 1, 8, 0, false},
        {0xFFFFFFFF, 0xFFFFFFFF, 24, 0, false},
        // The rows fit, but an alpha plane or interlace buffer beside them does not.
        {1000, 1000, 8, limit - 1000 * 1000, true},
        {1000, 1000, 8, limit - 1000 * 1000 + 1, false},
        {1000, 1000, 8, UINT64_MAX, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ImageSizeAllowed(r.width, r.height, r.bpp, r.extra), r.allowed)
            << r.width << " x " << r.height << " x " << r.bpp << " + " << r.extra;
    RasterImage img;
    EXPECT_EQ(img.Create(1, 2000000000, 1, kFormatPng), nullptr);
    EXPECT_STREQ(img.LastError(),
                 "Image Memory exceeded: 1 x 2000000000 pixels need 7630 MB, more than 256 MB");
}

// Runs body in a child process whose address space is capped at 1 GB and returns its exit code; the child
// fails with 3 when its peak resident memory passed 100 MB. (Neither under the sanitizers, whose own
// memory would count.)
int RunCapped(const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!kSanitized) {
            const rlimit cap{1ul << 30, 1ul << 30};
            setrlimit(RLIMIT_AS, &cap);
        }
        const bool ok = body();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fflush(nullptr);
        _exit(!ok ? 1 : !kSanitized && usage.ru_maxrss > 100 * 1024 ? 3 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct HostileInput {
    const char* file;
    uint32_t format;      // the format its extension names
    const char* message;  // how the refusal starts
};

std::ostream& operator<<(std::ostream& os, const HostileInput& h) {
    return os << h.file;
}

class HostileInputs : public ::testing::TestWithParam<HostileInput> {};

// Each file is a few hundred bytes or less; each was once worth gigabytes or seconds. Now each is refused
// at once with what it would have needed, within 1 GB of address space and 100 MB resident.
TEST_P(HostileInputs, RefusedAtOnceWithinAMemoryCap) {
    const HostileInput& h = GetParam();
    const std::string path = kData + "hostile/" + h.file;
    const int code = RunCapped([&] {
        bool right = true;
        for (uint32_t format : std::initializer_list<uint32_t>{h.format, kFormatUnknown}) {
            RasterImage img;
            const bool loaded = img.Load(path, format);
            if (loaded || !StartsWith(img.LastError(), h.message)) {
                std::fprintf(stderr, "%s as %u: %s\n", h.file, format, loaded ? "loaded" : img.LastError());
                right = false;
            }
            RasterImage thumb;
            right = !LoadThumbnail(path, 64, 64, thumb) && right;
        }
        std::string error;
        ReadImageInfo(path, &error);  // reads the header only; must not touch the claimed sizes
        return right;
    });
    EXPECT_EQ(code, 0) << "1: wrong outcome, 3: more than 100 MB resident, else a signal";
}

const HostileInput kHostileInputs[] = {
    {"tif_1bit_1x2e9.tif", kFormatTiff, "Image Memory exceeded"},
    {"tif_9400sq_rgb8_lzw.tif", kFormatTiff, "Corrupted TIFF file!"},
    {"png_1x2e9.png", kFormatPng, "Image Memory exceeded"},
    {"png_1bit_1x2e9_short.png", kFormatPng, "Image Memory exceeded"},
    {"png_46000sq_1bit_pal_trns.png", kFormatPng, "Image Memory exceeded"},
    {"png_16000sq_ga_interlaced.png", kFormatPng, "Image Memory exceeded"},
    {"png_9400sq_rgb_interlaced.png", kFormatPng, "Image Memory exceeded"},
    {"png_chunk_len_2e31.png", kFormatPng, "PNG file is truncated"},
    {"chunk_text_2g.png", kFormatPng, "PNG file is truncated"},
    {"bmp_rle8_1x268M.bmp", kFormatBmp, "Image Memory exceeded"},
    {"jpg_16000sq_gray_prog.jpg", kFormatJpeg, "Image Memory exceeded"},
    // Found by the detection fuzz target: 16000 x 16000 sequential grey, 178 bytes, within the budget;
    // its scan ends at a marker, and the rest of the rows used to be filled with grey (276 MB, 0.6 s).
    {"../fuzz-regressions/jpeg-16000sq-scan-cut-by-a-marker.jpg", kFormatJpeg, "JPEG file is truncated"},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileInputs, ::testing::ValuesIn(kHostileInputs), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// A JPEG through libjpeg itself, so that the progressive layout can be written too.
std::string WriteJpeg(const RasterImage& image, bool progressive) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = image.Width();
    cinfo.image_height = image.Height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(image.Row(image.Height() - 1 - cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// An RLE8 BMP of 4 x 3 pixels: one run per row, an end of line after each, then the end of picture.
std::string RleBmp(bool endOfPicture) {
    std::string pixels;
    for (int y = 0; y < 3; ++y)
        pixels += std::string{4, static_cast<char>(y + 1), 0, 0};
    if (endOfPicture) pixels += std::string{0, 1};
    std::string palette;
    for (int i = 0; i < 256; ++i)
        palette += std::string{static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), 0};
    const auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const uint32_t offset = 14 + 40 + 1024;
    std::string bmp = "BM" + le32(offset + pixels.size()) + le32(0) + le32(offset);
    bmp += le32(40) + le32(4) + le32(3) + std::string{1, 0, 8, 0} + le32(1) + le32(pixels.size()) +
           le32(2835) + le32(2835) + le32(256) + le32(0);
    return bmp + palette + pixels;
}

// A file cut short fails with its codec's message instead of loading with grey or black rows that a later
// save would write over the original; a file missing only its closing marks still loads.
TEST(TruncatedFiles, FailWithTheCodecsMessage) {
    test::ScratchDir dir;
    const RasterImage photo = test::MakePatternImage(96, 64, 24, Pattern::kColour);
    const std::string baseline = WriteJpeg(photo, false), progressive = WriteJpeg(photo, true);
    const std::string rle = RleBmp(true);
    struct Row {
        const char* name;
        std::string bytes;
        const char* message;  // null: loads
    };
    const Row rows[] = {
        {"baseline.jpg", baseline, nullptr},
        {"baseline-half.jpg", baseline.substr(0, baseline.size() / 2), "JPEG file is truncated"},
        {"baseline-no-end-mark.jpg", baseline.substr(0, baseline.size() - 2), nullptr},
        {"progressive-half.jpg", progressive.substr(0, progressive.size() / 2), "JPEG file is truncated"},
        {"progressive-no-end-mark.jpg", progressive.substr(0, progressive.size() - 2), nullptr},
        {"rle.bmp", rle, nullptr},
        {"rle-no-end-of-picture.bmp", RleBmp(false), nullptr},  // every row is there
        {"rle-cut.bmp", rle.substr(0, rle.size() - 6), "BMP file is truncated"},
    };
    for (const Row& r : rows) {
        test::WriteBytes(dir.Path(r.name), r.bytes);
        RasterImage img;
        const bool ok = img.Load(dir.Path(r.name), kFormatUnknown);
        if (!r.message) {
            EXPECT_TRUE(ok) << r.name << ": " << img.LastError();
        } else {
            EXPECT_FALSE(ok) << r.name;
            EXPECT_TRUE(StartsWith(img.LastError(), r.message)) << r.name << ": " << img.LastError();
        }
    }
}

}  // namespace
