#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "page_plane.h"
#include "skew_fine.h"
#include "straighten.h"

using namespace velloc;

namespace {

// A page with a dozen lines of dark "print" (short bars with gaps) turned clockwise by `degrees` on a
// darker desk, as a grey plane with rows counted from the bottom.
BytePlane PrintedPagePlane(int rows, int cols, double pageRows, double pageCols, double degrees) {
    BytePlane plane = test::PagePlane(rows, cols, pageRows, pageCols, degrees);
    const double a = degrees * std::numbers::pi / 180.0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const double x = j - (cols - 1) / 2.0, y = i - (rows - 1) / 2.0;
            const double px = x * std::cos(a) - y * std::sin(a) + pageCols / 2;
            const double py = pageRows / 2 - (x * std::sin(a) + y * std::cos(a));
            const int line = static_cast<int>(py) / 24, word = static_cast<int>(px) / 30;
            if (px < 40 || px > pageCols - 40 || py < 40 || py > pageRows - 40) continue;
            if (static_cast<int>(py) % 24 < 9 && (word + line) % 5 != 0 && static_cast<int>(px) % 30 < 24)
                plane.at(i, j) = 30;
        }
    }
    return plane;
}

}  // namespace

TEST(SkewFine, FractionalTurnsAreFoundWithinATenthOfADegree) {
    // Pages turned by fractional angles, measured from the whole-degree turn next to the truth and from
    // one a degree further off (the whole-degree search may miss by that much). Plain pages are levelled
    // by their edges, printed ones by their edges and lines together.
    for (double degrees : {0.3, 1.15, -2.7, 6.45}) {
        const BytePlane plain = test::PagePlane(750, 1000, 560, 760, degrees);
        const BytePlane printed = PrintedPagePlane(750, 1000, 560, 760, degrees);
        const double nearest = std::round(-degrees);
        for (double coarse : {nearest, nearest + 1, nearest - 1}) {
            const std::string what = std::to_string(degrees) + " degrees from " + std::to_string(coarse);
            EXPECT_NEAR(FineTurn(plain, coarse), -degrees, 0.1) << what << ", plain";
            EXPECT_NEAR(FineTurn(printed, coarse), -degrees, 0.1) << what << ", printed";
        }
    }
}

TEST(SkewFine, PlanesWithoutBoundariesKeepTheCoarseTurn) {
    EXPECT_EQ(FineTurn(BytePlane(300, 400, 128), 0.0), 0.0) << "one grey level";
    EXPECT_EQ(FineTurn(BytePlane(300, 400, 128), 3.0), 3.0) << "one grey level";
    EXPECT_EQ(FineTurn(BytePlane(0, 400), -2.0), -2.0) << "no rows";
    EXPECT_EQ(FineTurn(BytePlane(2, 2, 0), 1.0), 1.0) << "too small";
}

TEST(SkewFine, FineGridHasAboutAThousandSamplesOnTheLongerSide) {
    const std::pair<std::pair<uint32_t, uint32_t>, SampleGrid> cases[] = {
        {{3264, 2448}, {3, 816, 1088}}, {{2448, 3264}, {3, 1088, 816}}, {{1000, 800}, {1, 800, 1000}},
        {{640, 480}, {1, 480, 640}},    {{4000, 10}, {4, 2, 1000}},
    };
    for (const auto& [size, grid] : cases) {
        const SampleGrid g = FineSampleGridFor(size.first, size.second);
        EXPECT_EQ(g.step, grid.step) << size.first << "x" << size.second;
        EXPECT_EQ(g.rows, grid.rows) << size.first << "x" << size.second;
        EXPECT_EQ(g.cols, grid.cols) << size.first << "x" << size.second;
    }
}
