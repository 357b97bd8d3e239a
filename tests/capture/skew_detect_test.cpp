#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "page_plane.h"
#include "skew_detect.h"

using namespace velloc;

namespace {

// Builds a plane from text rows, the first text row being plane row 0: '#' black (0), '.' white (255).
BytePlane FromText(const std::vector<std::string>& text) {
    BytePlane plane(static_cast<int>(text.size()), static_cast<int>(text[0].size()));
    for (int i = 0; i < plane.rows; ++i)
        for (int j = 0; j < plane.cols; ++j)
            plane.at(i, j) = text[i][j] == '#' ? kSampleBlack : kSampleWhite;
    return plane;
}

}  // namespace

TEST(SkewDetect, SampleGridFollowsTheLongerSide) {
    struct Row {
        uint32_t width, height, step, rows, cols;
    };
    const Row rows[] = {
        {2000, 1500, 20, 75, 100}, {3264, 2448, 32, 76, 102}, {1500, 2000, 20, 100, 75},
        {99, 40, 1, 40, 99},       {250, 180, 2, 90, 125},    {100000, 50, 1000, 0, 100},
    };
    for (const Row& r : rows) {
        const SampleGrid grid = SampleGridFor(r.width, r.height);
        EXPECT_EQ(grid.step, r.step) << r.width << "x" << r.height;
        EXPECT_EQ(grid.rows, r.rows) << r.width << "x" << r.height;
        EXPECT_EQ(grid.cols, r.cols) << r.width << "x" << r.height;
    }
}

TEST(SkewDetect, SpecksAreRemovedAndLargeRegionsMarked) {
    BytePlane plane = FromText({
        "..............................", ".###..........#...............", ".###...........#..............",
        ".###............#.............", ".................#............", "..................#...........",
        "...................#..........", ".......#............#.........", "........#............#........",
        ".........#............#.......", "..........#............#......", "...........#............#.....",
        "............#............#....", ".............#............#...", "..............#............#..",
        "...............#............#.", "................#.............", "..............................",
        "######........................", "######........................", "##..##........................",
        "######........................",
    });
    RemoveSpecks(plane);
    EXPECT_EQ(plane.at(2, 2), kSampleBigWhite) << "a 3x3 dark speck turns white and joins the white area";
    // Diagonal chains are one region only with 8-connectivity: 15 samples are kept, 10 are a speck.
    EXPECT_EQ(plane.at(1, 14), kSampleBigBlack) << "15-sample diagonal";
    EXPECT_EQ(plane.at(15, 28), kSampleBigBlack);
    EXPECT_EQ(plane.at(7, 7), kSampleBigWhite) << "10-sample diagonal is a speck";
    EXPECT_EQ(plane.at(16, 16), kSampleBigWhite);
    // A 22-sample dark block stays dark; the 2-sample white hole in it becomes dark.
    EXPECT_EQ(plane.at(18, 0), kSampleBigBlack);
    EXPECT_EQ(plane.at(20, 2), kSampleBlack);
    EXPECT_EQ(plane.at(20, 3), kSampleBlack);
    EXPECT_EQ(plane.at(0, 0), kSampleBigWhite);
}

TEST(SkewDetect, SpeckSizeLimitIsFourteen) {
    // A straight dark run of n samples in a white field: 14 is a speck, 15 is not.
    for (int n : {14, 15}) {
        BytePlane plane(5, 20, kSampleWhite);
        for (int j = 0; j < n; ++j)
            plane.at(2, j) = kSampleBlack;
        RemoveSpecks(plane);
        EXPECT_EQ(plane.at(2, 0), n > kMaxSpeck ? kSampleBigBlack : kSampleBigWhite) << n;
    }
}

TEST(SkewDetect, RegionsSpanningTheWholePlaneAreFilledWithoutRecursion) {
    // A large plane of one dark region (a serpentine path of white walls would overflow a recursive fill
    // on a real stack only at much larger sizes; the fill must simply reach every sample).
    BytePlane plane(199, 199, kSampleBlack);
    for (int i = 1; i < 199; i += 4)
        for (int j = (i / 4) % 2 == 0 ? 0 : 1; j < ((i / 4) % 2 == 0 ? 198 : 199); ++j)
            plane.at(i, j) = kSampleWhite;
    RemoveSpecks(plane);
    for (int i = 0; i < 199; ++i)
        for (int j = 0; j < 199; ++j) {
            const uint8_t v = plane.at(i, j);
            ASSERT_TRUE(v == kSampleBigBlack || v == kSampleBigWhite) << i << "," << j;
        }
}

TEST(SkewDetect, EdgesLieOnTheBrightSideInsideTheBorder) {
    BytePlane plane(6, 8, kSampleBigWhite);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            plane.at(i, j) = kSampleBigBlack;
    plane.at(3, 6) = kSampleWhite;  // 255 beside 254 differs by 1: no edge
    const BytePlane edges = EdgeMap(plane);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 8; ++j) {
            const bool expected = i >= 1 && i <= 4 && j == 4;
            EXPECT_EQ(edges.at(i, j), expected ? 255 : 0) << i << "," << j;
        }
    }
}

TEST(SkewDetect, HoughOfStraightEdges) {
    BytePlane horizontal(40, 60, 0);
    for (int j = 0; j < 60; ++j)
        horizontal.at(30, j) = 255;
    EXPECT_EQ(HoughSkew(horizontal), 0);
    BytePlane vertical(100, 60, 0);
    for (int i = 5; i < 95; ++i)
        vertical.at(i, 30) = 255;
    EXPECT_EQ(HoughSkew(vertical), -90);
    // A short level line falls into one distance bin at 89, 90 and 91 degrees alike (distances are
    // truncated); the first maximum, at 89, is kept.
    BytePlane shortLine(40, 60, 0);
    for (int j = 5; j < 55; ++j)
        shortLine.at(20, j) = 255;
    EXPECT_EQ(HoughSkew(shortLine), -1);
    EXPECT_EQ(HoughSkew(BytePlane(40, 60, 0)), -90) << "no edge";
    EXPECT_EQ(HoughSkew(BytePlane(0, 0)), -90) << "no sample";
}

TEST(SkewDetect, LevelingAngle) {
    const int cases[][2] = {{0, 0},   {-90, 0},   {3, 3},    {-3, -3},  {87, -3}, {-87, 3},
                            {45, 45}, {-45, -45}, {46, -44}, {-46, 44}, {89, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelingAngle(c[0]), c[1]) << c[0];
}

TEST(SkewDetect, TurnedPageIsMeasured) {
    // The small plane of a 2000 x 1500 photograph: 75 rows x 100 columns, a page of about 60 x 45 samples.
    // The photograph is levelled by turning it by minus the page's clockwise angle. Angles are measured in
    // whole degrees from edges of about 50 samples, so the measure may be one degree off; a page turned by
    // 3 degrees either way is found exactly.
    for (int degrees = -8; degrees <= 8; ++degrees) {
        const int found = LevelingAngle(MeasureSkew(test::PagePlane(75, 100, 60, 45, degrees)));
        EXPECT_LE(std::abs(found + degrees), 1) << degrees;
    }
    for (int degrees : {-3, 0, 3})
        EXPECT_EQ(LevelingAngle(MeasureSkew(test::PagePlane(75, 100, 60, 45, degrees))), -degrees) << degrees;
}

TEST(SkewDetect, PlanesWithoutEdgesAreLeftAlone) {
    EXPECT_EQ(LevelingAngle(MeasureSkew(BytePlane(75, 100, 128))), 0) << "one grey level";
    EXPECT_EQ(LevelingAngle(MeasureSkew(BytePlane(0, 100))), 0) << "no rows";
}
