/*
 * Checks that ForEachRowBand gives every row to exactly one band and reports a failing band, and
 * that rotating an image yields the same bytes with one or four operation threads. ThreadsGuard
 * saves the thread count when built and restores it when destroyed, so each test creates it before
 * calling SetOperationThreads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>

#include "raster_image.h"
#include "row_bands.h"

using namespace velloc;

namespace {

// Restores the thread count a test changed.
struct ThreadsGuard {
    int saved = OperationThreads();
    ~ThreadsGuard() { SetOperationThreads(saved); }
};

RasterImage Noise(uint32_t w, uint32_t h, uint32_t bpp) {
    RasterImage img(w, h, bpp, kFormatBmp);
    if (bpp == 8) img.SetGrayPalette();
    // The fixed seed makes every call produce the same noise, so images built from it can be
    // compared by bytes.
    std::mt19937 rng(7);
    // Each row is filled up to Stride, padding included, not just Width pixels.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < img.Stride(); ++x)
            img.Row(y)[x] = static_cast<uint8_t>(rng());
    return img;
}

bool SamePixels(const RasterImage& a, const RasterImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Bpp() != b.Bpp()) return false;
    return std::memcmp(a.Bits(), b.Bits(), size_t{a.Stride()} * a.Height()) == 0;
}

TEST(RowBands, CoversEveryRowOnceAndReportsFailure) {
    ThreadsGuard guard;
    SetOperationThreads(3);
    std::vector<std::atomic<int>> seen(1000);
    EXPECT_TRUE(ForEachRowBand(1000, 10, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            seen[y]++;
        return true;
    }));
    for (const auto& s : seen)
        EXPECT_EQ(s.load(), 1);
    // Only the band starting at row 0 returns true, so any other band's false must make the whole
    // call false.
    EXPECT_FALSE(ForEachRowBand(1000, 10, [](int first, int) { return first == 0; }));
    int calls = 0;  // too few rows for a second band: the caller's thread alone
    EXPECT_TRUE(
        ForEachRowBand(15, 10, [&](int first, int last) { return ++calls, first == 0 && last == 15; }));
    EXPECT_EQ(calls, 1);
}

TEST(RowBands, TurnedImagesDoNotDependOnTheThreadCount) {
    ThreadsGuard guard;
    for (uint32_t bpp : {8u, 24u}) {
        const RasterImage source = Noise(513, 301, bpp);
        SetOperationThreads(1);
        RasterImage one(source);
        ASSERT_TRUE(one.RotateByAngle(7.3f));
        SetOperationThreads(4);
        RasterImage four(source);
        ASSERT_TRUE(four.RotateByAngle(7.3f));
        EXPECT_TRUE(SamePixels(one, four)) << bpp;
        EXPECT_EQ(four.Progress(), 100);
    }
}

}  // namespace
