#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/height_queries.h"
#include "tool_world.h"

using namespace toolworld;

namespace {

// A ball of radius 5 over a flat 21 x 21 stock at height 0 with one tall
// node of height 8 at (10, 10).
class HeightQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        MakeStock(21, 21, 1.0, 0.0);
        Height(10, 10) = 8.0f;
        Select(1, PlainTool(TOOL_BALL, 10, 20, 5));
        gDefineSettings.movingPitch = 0.5;
    }
    void TearDown() override { Reset(); }
};

// Pot's tool 30 long from its holder, a step of 40 across and 50 high.
void PutHolderOfOneStep(int pot) {
    gToolTable.lengths[pot].kind = LENGTH_KIND_LENGTH;
    gToolTable.lengths[pot].projectionLength = 30;
    ArborRecord& arbor = gToolTable.arbors[pot];
    arbor.defined = 1;
    arbor.kind = ARBOR_KIND_ARBOR;
    arbor.stepCount = 1;
    arbor.diameters[0] = 40;
    arbor.heights[0] = 50;
}

double Drop(double x, double y, double z) {
    const double point[3] = {x, y, z};
    return FindMaxStockHeightUnderTool(point);
}

}  // namespace

TEST_F(HeightQueryTest, BallDroppedOntoASingleTallNode) {
    EXPECT_DOUBLE_EQ(Drop(10, 10, -5), 8.0);           // on the axis: the node itself
    EXPECT_NEAR(Drop(13, 10, -5), 8.0 - 1.0, 1e-5);    // 3 off: the ball is 1 high there
    EXPECT_NEAR(Drop(10, 14, -5), 8.0 - (5 - 3), 1e-5);  // 4 off: 2 high
    EXPECT_NEAR(Drop(15, 10, -5), 8.0 - 5, 1e-5);      // on the rim
    EXPECT_NEAR(Drop(16, 10, -5), 0.0, 1e-5);          // beyond it only the floor counts
    EXPECT_DOUBLE_EQ(Drop(10, 10, 9.25), 9.25);        // already clear: the point's own z
    EXPECT_NEAR(Drop(10, 10, 0.1), 8.0, 1e-5);
    EXPECT_EQ(Drop(-40, 10, 0.1), static_cast<double>(0.1f));  // footprint misses the grid
}

TEST_F(HeightQueryTest, ToolClearanceMovesTheEnvelopeInward) {
    gDefineSettings.toolClearanceMode = CLEARANCE_VALUE;
    gDefineSettings.toolClearance = 1.0;
    ComputeClearanceRadii();
    EXPECT_NEAR(Drop(10.5, 10, -5), 8.0, 1e-5);      // within the clearance: as on the axis
    EXPECT_NEAR(Drop(14, 10, -5), 8.0 - 1.0, 1e-5);  // 4 off counts as 3
}

TEST_F(HeightQueryTest, SampledSegmentKeepsTheSentinelOffTheGrid) {
    const double off1[3] = {-40, -40, 3}, off2[3] = {-40, -30, 3};
    EXPECT_EQ(FindMaxStockHeightAlongSegment(off1, off2), STOCK_HEIGHT_NONE);
    const double point[3] = {-40, -40, 3};
    EXPECT_EQ(FindMaxStockHeightAlongSegment(point, point), STOCK_HEIGHT_NONE);

    // Along X past the tall node, and a segment ending 3 short of it.
    const double a1[3] = {0, 10, 50}, a2[3] = {20, 10, 50};
    EXPECT_DOUBLE_EQ(FindMaxStockHeightAlongSegment(a1, a2), 8.0);
    const double b1[3] = {0, 10, 50}, b2[3] = {7, 10, 50};
    EXPECT_NEAR(FindMaxStockHeightAlongSegment(b1, b2), 7.0, 1e-5);
}

TEST_F(HeightQueryTest, DiagonalSegmentTakesTheHighestNodeOfItsBox) {
    const double a1[3] = {2, 3, -1}, a2[3] = {6, 7, 4};
    EXPECT_EQ(FindMaxStockHeightAlongSegment(a1, a2), 8.0);  // the box widened by 5 holds (10, 10)
    const double b1[3] = {-40, -40, -1}, b2[3] = {-30, -35, 4.2};
    EXPECT_EQ(FindMaxStockHeightAlongSegment(b1, b2), static_cast<float>(4.2));

    Select(2, PlainTool(TOOL_FLAT, 0.2f, 1));
    const double c1[3] = {3.3, 3.3, 0}, c2[3] = {3.6, 3.6, 0};
    EXPECT_EQ(FindMaxStockHeightAlongSegment(c1, c2), STOCK_HEIGHT_NONE);  // between grid lines
}

TEST_F(HeightQueryTest, StockAboveHeightScansRowsThenColumnsInTheProgramFrame) {
    gStockGrid.originX = 50;
    gStockGrid.originY = 60;
    gWorkOrigin[0] = 40;
    gWorkOrigin[1] = 70;
    gWorkOrigin[2] = 3;
    gCurrentTool.shift = 1;
    Height(10, 10) = 0;
    Height(5, 3) = 4.5f;
    Height(7, 3) = 9.0f;
    Height(2, 4) = 9.0f;
    Height(1, 2) = 4.0f;  // exactly at the threshold 2 + 3 - 1
    // Program X = grid column + 10, program Y = grid row - 10.
    const double p1[3] = {20, 0, 0}, p2[3] = {10, -10, 0};
    double out[2] = {0, 0};
    ASSERT_EQ(FindStockAboveHeight(p1, p2, 2.0, out), 1);
    EXPECT_DOUBLE_EQ(out[0], 15.0);
    EXPECT_DOUBLE_EQ(out[1], -7.0);
    ASSERT_EQ(FindStockAboveHeight(p1, p2, 6.0, out), 1);  // (5, 3) no longer counts
    EXPECT_DOUBLE_EQ(out[0], 17.0);
    EXPECT_DOUBLE_EQ(out[1], -7.0);
    EXPECT_EQ(FindStockAboveHeight(p1, p2, 7.0, out), 0);

    const double q1[3] = {11, -8.5, 0}, q2[3] = {11.5, -8.2, 0};  // between rows: no node
    EXPECT_EQ(FindStockAboveHeight(q1, q2, -100, out), 0);
    gRunMode = RUN_MODE_TOOL_TIP_PATH;
    EXPECT_EQ(FindStockAboveHeight(p1, p2, 2.0, out), 0);
    gRunMode = RUN_MODE_REAL_CUT;
    gStockGrid.state = STOCK_STATE_NONE;
    EXPECT_EQ(FindStockAboveHeight(p1, p2, 2.0, out), 0);
}

// A flat end mill of radius 5 under a holder of radius 20 whose first step
// starts 30 above the tip, over a node of height 100 at 15 from the axis.
TEST_F(HeightQueryTest, TheHolderCountsUnlessArborCheckIsNo) {
    MakeStock(41, 41, 1.0, 0.0);
    Height(35, 20) = 100.0f;
    PutHolderOfOneStep(5);
    for (int level : {ARBOR_CHECK_NO, ARBOR_CHECK_OUTPUT, ARBOR_CHECK_YES}) {
        gDefineSettings.arborLevel = level;
        Select(5, PlainTool(TOOL_FLAT, 10, 20));
        const double expected = level == ARBOR_CHECK_NO ? 0.0 : 100.0 - 30;
        EXPECT_NEAR(Drop(20, 20, -5), expected, 1e-5) << level;
        EXPECT_DOUBLE_EQ(QueryFootprintRadius(), level == ARBOR_CHECK_NO ? 5.0 : 20.0) << level;
    }
}

// The box of a move along X: 21 columns (lanes and a tail) by 11 rows. The
// tallest node is found in every column, and a node that is not a number is
// passed over as a comparison in order passes over it.
TEST_F(HeightQueryTest, HighestNodeNearSegmentFindsTheTallestNodeInEveryColumn) {
    Height(10, 10) = 0.0f;
    const double p1[3] = {4, 4, 1}, p2[3] = {16, 4, 1};
    EXPECT_EQ(HighestNodeNearSegment(p1, p2), 0.0);
    for (int i = 0; i <= 20; ++i) {
        const float tall = 5.0f + 0.01f * static_cast<float>(i);
        Height(i, 3 + i % 7) = tall;
        EXPECT_EQ(HighestNodeNearSegment(p1, p2), static_cast<double>(tall)) << "column " << i;
        Height(i, 3 + i % 7) = 0.0f;
    }
    Height(7, 2) = std::nanf("");
    Height(19, 5) = 3.5f;
    EXPECT_EQ(HighestNodeNearSegment(p1, p2), 3.5);
    Height(19, 5) = -20.0f;
    EXPECT_EQ(HighestNodeNearSegment(p1, p2), 0.0);
}

// The reach of a move outside the nodes pending positions may lower: exact
// where nothing stops the search, and a value of at least the threshold (no
// longer exact) once a node that high is found, which is all its caller asks.
TEST_F(HeightQueryTest, MoveReachOutsideStopsAtANodeHighEnough) {
    Height(14, 7) = 5.0f;  // on a row searched before the tall node's
    const double p1[3] = {8, 10, 0}, p2[3] = {12, 10, 0};
    ASSERT_DOUBLE_EQ(HighestNodeNearSegment(p1, p2), 8.0);
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        int firstColumn, lastColumn;  // the columns kept out (rows 0-20)
        double stopAt;
        double reach;
        bool exact;
    } cases[] = {
        {1, 0, inf, 8.0, true},    // nothing kept out, nothing stops it
        {1, 0, 9.0, 8.0, true},    // no node that high
        {1, 0, 4.0, 5.0, false},   // stopped at the row of (14, 7), before the tall node
        {9, 11, inf, 5.0, false},  // the tall node kept out: a lower bound
        {9, 11, 6.0, 5.0, false},
    };
    for (const auto& c : cases) {
        bool exact = !c.exact;
        const double reach = HighestNodeNearSegmentOutside(p1, p2, c.firstColumn, c.lastColumn, 0, 20, c.stopAt, exact);
        EXPECT_DOUBLE_EQ(reach, c.reach) << c.firstColumn << " " << c.stopAt;
        EXPECT_EQ(exact, c.exact) << c.firstColumn << " " << c.stopAt;
    }
}

// A flat end mill of radius 5 under a holder of radius 20 whose step starts
// 30 above the tip, over a stock 5 below its top but for a node at the top
// 15 from the axis. From a tip deep enough the holder comes below the top
// and the node is within the move's reach; from higher up no step of the
// holder can, and the reach is that of the tool alone.
TEST_F(HeightQueryTest, TheReachOfAMoveLeavesOutAHolderThatStaysAboveTheTop) {
    MakeStock(41, 41, 1.0, 0.0);
    for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heights[k] = -5.0f;
    Height(35, 20) = 0.0f;
    PutHolderOfOneStep(5);
    const struct {
        int level;
        double tip;
        double reach;
    } cases[] = {
        {ARBOR_CHECK_YES, -4, -5}, {ARBOR_CHECK_YES, -40, 0},   {ARBOR_CHECK_STOP, -4, -5},
        {ARBOR_CHECK_CUT, -4, -5}, {ARBOR_CHECK_OUTPUT, -4, 0}, {ARBOR_CHECK_NO, -40, -5},
    };
    for (const auto& c : cases) {
        gDefineSettings.arborLevel = c.level;
        Select(5, PlainTool(TOOL_FLAT, 10, 20));
        const double p1[3] = {20, 20, c.tip}, p2[3] = {21, 20, c.tip};
        EXPECT_DOUBLE_EQ(HighestNodeNearSegment(p1, p2), c.reach) << c.level << " " << c.tip;
    }
}
