#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <thread>

#include "image_info.h"
#include "pdf_test_support.h"
#include "thumb_render.h"
#include "thumb_rules.h"

using namespace velloc;

TEST(ThumbRules, CellSizes) {
    struct Row {
        int n, d, w, h;
    };
    const Row rows[] = {{1, 200, 180, 360}, {2, 200, 180, 180}, {3, 200, 160, 120}, {4, 200, 120, 75},
                        {5, 200, 100, 56},  {6, 200, 80, 40},   {4, 183, 109, 68},  {3, 101, 80, 60}};
    for (const Row& r : rows) {
        auto cell = ThumbCellSize(r.n, r.d);
        ASSERT_TRUE(cell.has_value()) << r.n;
        EXPECT_EQ(*cell, (ThumbCell{r.w, r.h})) << "n=" << r.n << " d=" << r.d;
    }
    EXPECT_FALSE(ThumbCellSize(0, 200).has_value());
    EXPECT_FALSE(ThumbCellSize(7, 200).has_value());
}

TEST(ThumbRules, Steps) {
    struct Row {
        long count, firstSelected;
        int flags;
        long index;
        bool changed;
        long select;
        bool moveCurrent;
    };
    const Row rows[] = {
        {5, 2, kStepForward, -1, true, 3, true},  // from the first selected item
        {5, 2, kStepBack, -1, true, 1, true},
        {5, -1, kStepForward, -1, true, 0, false},  // nothing selected: item 0, current unchanged
        {0, -1, kStepForward, -1, false, -1, false},
        {5, 4, kStepForward, -1, true, -1, false},  // forward from the last: nothing selected
        {5, 0, kStepBack, -1, true, -1, false},     // back from the first: nothing selected
        {5, 0, kStepForward, 3, true, 4, true},     // an explicit index wins over the selection
        {5, 0, kStepForward, 9, false, -1, false},  // outside the list: nothing
    };
    for (const Row& r : rows) {
        const StepOutcome out = StepSelection(r.count, r.firstSelected, r.flags, r.index);
        EXPECT_EQ(out.changed, r.changed) << r.firstSelected << " " << r.index;
        EXPECT_EQ(out.select, r.select) << r.firstSelected << " " << r.index;
        EXPECT_EQ(out.moveCurrent, r.moveCurrent) << r.firstSelected << " " << r.index;
    }
    EXPECT_EQ(StepScrollPosition(3, 400, 5), 300);
    EXPECT_EQ(StepScrollPosition(0, 400, 1), 0);
    EXPECT_EQ(FirstVisibleIndex(200, 400, 11), 5);
    EXPECT_EQ(FirstVisibleIndex(200, 0, 11), 0);
    EXPECT_TRUE(StripIsFirst(-1, 0));
    EXPECT_TRUE(StripIsLast(-1, 0));
    EXPECT_FALSE(StripIsLast(3, 5));
    EXPECT_TRUE(StripIsLast(4, 5));
}

TEST(ThumbRules, FollowUpAfterDelete) {
    struct Row {
        long a, remembered, newCount;
        bool act;
        long open;
    };
    const Row rows[] = {
        {1, 1, 3, true, 1},    // the next item moved into the deleted one's place
        {2, 2, 3, true, 2},    // deleting the one before the last opens the last
        {3, 3, 3, true, 2},    // deleting the last opens the one before it
        {0, 0, 1, true, 0},    // one item left is still shown
        {0, 0, 0, true, -1},   // nothing left: the document is emptied
        {3, 3, 2, true, 1},    // several deleted from the end
        {2, 0, 4, false, -1},  // deleting other than the remembered item changes nothing
    };
    for (const Row& r : rows) {
        const DeleteFollowUp f = FollowUpAfterDelete(r.a, r.remembered, r.newCount);
        EXPECT_EQ(f.act, r.act) << r.a << "/" << r.newCount;
        EXPECT_EQ(f.open, r.open) << r.a << "/" << r.newCount;
    }
}

TEST(ThumbRender, PortraitInLandscapeCellIsCentredOnWhiteWithSilverFrame) {
    RasterImage img;
    ASSERT_NE(img.Create(30, 60, 24, kFormatBmp), nullptr);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 30; ++x)
            img.SetPixelColor(x, y, Rgb{200, 10, 10});
    const ThumbBitmap t = DrawThumbnail(img, ThumbCell{120, 75});
    ASSERT_EQ(t.width, 120);
    ASSERT_EQ(t.height, 75);
    // drawn 37 wide (trunc(75 / 2)) and full height, from x = (120 - 37) / 2 = 41
    EXPECT_EQ(t.At(40, 30), (Rgb{255, 255, 255}));
    EXPECT_EQ(t.At(41, 30), (Rgb{200, 10, 10}));
    EXPECT_EQ(t.At(77, 30), (Rgb{200, 10, 10}));
    EXPECT_EQ(t.At(78, 30), (Rgb{255, 255, 255}));
    EXPECT_EQ(t.At(60, 1), (Rgb{200, 10, 10}));
    for (auto [x, y] : {std::pair{0, 0}, {119, 74}, {60, 0}, {60, 74}, {0, 30}, {119, 30}})
        EXPECT_EQ(t.At(x, y), kThumbFrame) << x << "," << y;
}

TEST(ThumbRender, PaletteImagesKeepTheirColoursAndLandscapeIsCentredVertically) {
    RasterImage img;
    ASSERT_NE(img.Create(40, 10, 8, kFormatBmp), nullptr);
    img.SetGrayPalette();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            img.SetPixelIndex(x, y, x < 20 ? 0 : 200);
    const ThumbBitmap t = DrawThumbnail(img, ThumbCell{80, 80});
    // drawn 80 x 20 from y = 30
    EXPECT_EQ(t.At(20, 29), (Rgb{255, 255, 255}));
    EXPECT_EQ(t.At(20, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(t.At(60, 49), (Rgb{200, 200, 200}));
    EXPECT_EQ(t.At(60, 50), (Rgb{255, 255, 255}));
}

TEST(ThumbRender, JobsWalkTheirDirectionSkipUnusableEntriesAndStop) {
    std::vector<ThumbSource> entries = {{"/p/a.jpg", false}, {"/p/b.txt", false}, {"/p/c.png", true},
                                        {"/p/d.bmp", false}, {"/p/e.tif", false}, {"/p/bad.jpg", false}};
    std::vector<std::string> loaded;
    ThumbLoader load = [&](const std::string& path, uint32_t, int, int, RasterImage& out) {
        loaded.push_back(path);
        if (path == "/p/bad.jpg") return false;
        return out.Create(4, 4, 24, kFormatBmp) != nullptr;
    };
    std::atomic<bool> stop{false};
    std::vector<long> slots;
    auto done = [&](long slot, ThumbBitmap&& b) {
        EXPECT_EQ(b.width, 10);
        slots.push_back(slot);
    };
    const auto jobs = RefreshJobs(3, static_cast<long>(entries.size()));
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(RunThumbJob(jobs[0], entries, ThumbCell{10, 8}, load, stop, done), 2);
    EXPECT_EQ(slots, (std::vector<long>{3, 4}));
    slots.clear();
    loaded.clear();
    EXPECT_EQ(RunThumbJob(jobs[1], entries, ThumbCell{10, 8}, load, stop, done), 1);
    EXPECT_EQ(slots, (std::vector<long>{0}));                   // backward from 2: c hidden, b not an image
    EXPECT_EQ(loaded, (std::vector<std::string>{"/p/a.jpg"}));  // neither was even opened

    slots.clear();
    EXPECT_EQ(RunThumbJob(ThumbJob{0, 6, 9}, entries, ThumbCell{10, 8}, load, stop, done), 3);
    EXPECT_EQ(slots, (std::vector<long>{9, 9, 9}));  // a fixed slot

    // The stop flag is read before every entry: set after the first thumbnail, the job ends there.
    slots.clear();
    auto stopAfterOne = [&](long slot, ThumbBitmap&&) {
        slots.push_back(slot);
        stop = true;
    };
    EXPECT_EQ(RunThumbJob(ThumbJob{0, 6, -1}, entries, ThumbCell{10, 8}, load, stop, stopAfterOne), 1);
    EXPECT_EQ(slots, (std::vector<long>{0}));
}

// The refresh's two jobs run at once over real JPEG files and hand every thumbnail over exactly once;
// a stop set from another thread ends both before the next entry.
TEST(ThumbRender, TwoJobsOnWorkerThreadsShareTheEntriesAndTheStopFlag) {
    const velloc::testing::ScopedTempDir dir;
    std::vector<ThumbSource> entries;
    for (int i = 0; i < 12; ++i) {
        const std::string path = dir.path + "/p" + std::to_string(i) + ".jpg";
        ASSERT_TRUE(velloc::testing::WriteSolidJpeg(path, 640 + i, 480, static_cast<uint8_t>(i * 20), 0, 0));
        entries.push_back({path, false});
    }
    const ThumbLoader load = [](const std::string& path, uint32_t, int w, int h, RasterImage& out) {
        return LoadThumbnail(path, static_cast<uint32_t>(w), static_cast<uint32_t>(h), out);
    };
    std::mutex mutex;
    std::vector<long> slots;
    auto done = [&](long slot, ThumbBitmap&& b) {
        EXPECT_EQ(b.width, 64);
        std::lock_guard<std::mutex> lock(mutex);
        slots.push_back(slot);
    };
    std::atomic<bool> stop{false};
    const auto jobs = RefreshJobs(5, static_cast<long>(entries.size()));
    std::thread forward([&] { RunThumbJob(jobs[0], entries, ThumbCell{64, 48}, load, stop, done); });
    std::thread backward([&] { RunThumbJob(jobs[1], entries, ThumbCell{64, 48}, load, stop, done); });
    forward.join();
    backward.join();
    std::sort(slots.begin(), slots.end());
    std::vector<long> all(12);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(slots, all);

    slots.clear();
    stop = true;
    std::thread stopped([&] { RunThumbJob(jobs[0], entries, ThumbCell{64, 48}, load, stop, done); });
    stopped.join();
    EXPECT_TRUE(slots.empty());
}
