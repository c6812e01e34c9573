#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cut_test_support.h"
#include "kernel/height_queries.h"
#include "kernel/node_update.h"
#include "view/stock_pick.h"

namespace {

using namespace cuttest;

const char* kTools =
    "MAGAZINE 1\nBALL 10,30\nLIMIT 100\n"
    "MAGAZINE 2\nBULL 10,2,30\nLIMIT 100\n"
    "MAGAZINE 3\nFLAT 10,30\nLIMIT 100\nPEN 3\n"
    // A flat mill with a tapered shank and a one-step holder 40 above the tip.
    "MAGAZINE 4\nFLAT 6,12\nLENGTH2 40,15,5,10\nARBOR 20,10\n";

class PerPositionCutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        gBatchMode = 1;
        LoadToolTable(kTools);
    }
    void TearDown() override { ResetWorld(); }

    // The exact cell sum the kernel weighs: border rows and columns count half.
    static double CellVolume(double topZ) {
        const StockGrid& g = gStockGrid;
        double v = 0;
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i) {
                double w = g.cellArea;
                if (j == 0 || j == g.maxJ) w *= 0.5;
                if (i == 0 || i == g.maxI) w *= 0.5;
                v += (topZ - Height(i, j)) * w;
            }
        return v;
    }
};

TEST_F(PerPositionCutTest, BallPlungeLowersTheSphericalCap) {
    MakeStock(21, 21, 1.0, 10);
    Select(1);
    CutAt(10, 10, 7, 0, 0, -1);
    for (int j = 0; j < 21; ++j)
        for (int i = 0; i < 21; ++i) {
            const double r2 = (i - 10) * (i - 10) + (j - 10) * (j - 10);
            const float sphere = static_cast<float>(12.0 - std::sqrt(std::max(0.0, 25.0 - r2)));
            const bool cut = r2 <= 25 && sphere < 10.0f;
            SCOPED_TRACE(testing::Message() << i << "," << j);
            EXPECT_EQ(Height(i, j), cut ? sphere : 10.0f);
            EXPECT_EQ(Paint(i, j), cut ? PAINT_VERTICAL_CUT : 0);
        }
    EXPECT_EQ(Height(10, 10), 7.0f);
    EXPECT_EQ(Height(13, 10), 8.0f);  // r 3: 12 - 4
    EXPECT_EQ(Height(10, 14), 9.0f);  // r 4: 12 - 3
    EXPECT_EQ(gCutResult.materialRemoved, 1);
    EXPECT_EQ(gCutResult.cutDirectionSummary, CUT_DIR_VERTICAL);
    EXPECT_NEAR(gCutResult.removedVolume, CellVolume(10), 1e-3);
    EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);

    // Again at the same place: every node is at the envelope, none is cut.
    CutAt(10, 10, 7, 0, 0, -1);
    EXPECT_EQ(gCutResult.materialRemoved, 0);
    EXPECT_EQ(gCutResult.removedVolume, 0);
    EXPECT_EQ(gCutResult.cutDirectionSummary, -1);
}

TEST_F(PerPositionCutTest, BullNosePlungeAndBorderWeights) {
    MakeStock(11, 11, 1.0, 10);
    Select(2);
    CutAt(0, 0, 7, 0, 0, -1);  // on the grid's corner node
    const struct {
        int i, j;
        float z;
    } nodes[] = {{0, 0, 7}, {3, 0, 7}, {4, 0, static_cast<float>(9 - std::sqrt(3.0))}, {5, 0, 9}, {3, 4, 9},
                 {6, 0, 10}};
    for (const auto& n : nodes) EXPECT_EQ(Height(n.i, n.j), n.z) << n.i << "," << n.j;
    EXPECT_NEAR(gCutResult.removedVolume, CellVolume(10), 1e-3);
    // The corner node alone weighs a quarter cell.
    EXPECT_GT(gCutResult.removedVolume, 0);
}

TEST_F(PerPositionCutTest, FlatMillSlotAlongX) {
    MakeStock(31, 21, 1.0, 10);
    Select(3);
    gNcBlock.motion = MOTION_LINEAR;
    double volume = 0;
    CutAt(5, 10, 7, 0, 0, -3);
    volume += gCutResult.removedVolume;
    for (int x = 6; x <= 25; ++x) {
        CutAt(x, 10, 7, 1, 0, 0, x - 5);
        volume += gCutResult.removedVolume;
    }
    for (int j = 0; j < 21; ++j)
        for (int i = 0; i < 31; ++i) {
            const double ex = i < 5 ? 5 - i : i > 25 ? i - 25 : 0;
            const bool inside = ex * ex + (j - 10) * (j - 10) <= 25;
            EXPECT_EQ(Height(i, j), inside ? 7.0f : 10.0f) << i << "," << j;
            if (inside) {
                EXPECT_EQ(Paint(i, j) & PAINT_PEN_MASK, 6);
            }
        }
    EXPECT_NEAR(volume, CellVolume(10), 1e-3);
    // The pen is written, bit 7 kept, bit 6 and the penki bit cleared.
    // Node (10, 11) lies to the right of a move along +X: an up cut.
    gStockGrid.paint[10 + 11 * 31] = 0xC1;
    gStockGrid.heights[10 + 11 * 31] = 9;
    CutAt(10, 10, 7, 1, 0, 0, 2);
    EXPECT_EQ(Paint(10, 11), 0x80 | 6 | PAINT_UP_CUT);
    EXPECT_EQ(gCutResult.lastCutDirection, CUT_DIR_UP);
}

struct ArborCase {
    int level;
    float shankNode, arborNode;  // heights after the cut
    int taperHit, arborHit, markState;
    uint8_t shankPenki, neighbourPenki;
};

TEST_F(PerPositionCutTest, ArborCheckLevels) {
    const ArborCase cases[] = {
        {ARBOR_CHECK_NO, 50, 50, 0, 0, 0, 0, 0},
        {ARBOR_CHECK_OUTPUT, 50, 50, 0, 0, 0, 0, 0},
        {ARBOR_CHECK_CUT, 22.5f, 45, 0, 0, 0, 1, 0},
        {ARBOR_CHECK_YES, 22.5f, 45, 1, 1, 2, 1, 1},
        {ARBOR_CHECK_STOP, 22.5f, 45, 1, 1, 2, 1, 1},
    };
    for (const ArborCase& c : cases) {
        SCOPED_TRACE(c.level);
        ResetCutResultGlobals();
        gDefineSettings.arborLevel = c.level;
        MakeStock(31, 31, 1.0, 50);
        Select(4);
        CutAt(15, 15, 5, 0, 0, -1);
        EXPECT_EQ(Height(15, 15), 5.0f);   // the flute zone always cuts
        EXPECT_EQ(Height(18, 15), 5.0f);   // r 3 is on the flute limit: the flute, not the shank
        EXPECT_EQ(Height(19, 15), c.shankNode);  // r 4: shank at 15 + 2.5 * 1
        EXPECT_EQ(Height(23, 15), c.arborNode);  // r 8: the holder 40 above the tip
        EXPECT_EQ(gCutResult.taperHit, c.taperHit);
        EXPECT_EQ(gCutResult.arborHit, c.arborHit);
        EXPECT_EQ(gStockGrid.markState, c.markState);
        EXPECT_EQ(Paint(19, 15) & PAINT_PENKI, c.shankPenki);
        EXPECT_EQ(Paint(15, 15) & PAINT_PENKI, 0);
        EXPECT_EQ(Paint(26, 15) & PAINT_PENKI, c.neighbourPenki);  // beyond the holder
        if (c.level == ARBOR_CHECK_OUTPUT) {
            EXPECT_DOUBLE_EQ(gToolRequirement.requiredLength, 45);  // the holder must clear the top
            EXPECT_GT(gToolRequirement.lu, 30);
            EXPECT_LE(gToolRequirement.lu, 45);
        } else {
            EXPECT_EQ(gToolRequirement.requiredLength, 0);
        }
        if (c.level >= ARBOR_CHECK_YES) {
            EXPECT_DOUBLE_EQ(gContact.maxRadius, 10);
        }
    }
}

// The move's reach (the highest node it can meet) stands in for the stock's
// top: one tall node far off neither widens every position to the holder nor
// lets positions above everything near the move cut, and the cut is the one
// the stock without that node gets.
TEST_F(PerPositionCutTest, TheMovesReachStandsInForTheStocksTop) {
    gDefineSettings.arborLevel = ARBOR_CHECK_YES;
    MakeStock(31, 31, 1.0, 10);
    Select(4);
    const double plain = ComputeCutFootprintRadius(5, 0);
    CutAt(15, 15, 5, 0, 0, -1);
    const std::vector<float> withoutTallNode(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);

    MakeStock(31, 31, 1.0, 10);
    gStockGrid.heights[30 + 30 * 31] = 10000.0f;
    gStockGrid.topZ = 10000.0;
    Select(4);
    EXPECT_GT(ComputeCutFootprintRadius(5, 0), plain);  // the holder 40 above the tip is below that top
    SetMoveReachTop(10.0);
    EXPECT_EQ(ComputeCutFootprintRadius(5, 0), plain);
    ResetCutResultGlobals();
    CutAt(15, 15, 10.5, 0, 0, -1);  // above everything within reach
    EXPECT_EQ(gCutResult.materialRemoved, 0);
    CutAt(15, 15, 5, 0, 0, -1);
    for (int k = 0; k + 1 < gStockGrid.nodeCount; ++k) EXPECT_EQ(gStockGrid.heights[k], withoutTallNode[k]) << k;
    SetMoveReachTop(std::numeric_limits<double>::infinity());
}

TEST_F(PerPositionCutTest, HeightCheckAndRapidInterference) {
    MakeStock(21, 21, 1.0, 10);
    Select(3);  // flute length 30
    gDefineSettings.heightCheck = TOOL_CHECK_YES;
    CutAt(10, 10, -25, 0, 0, -1);
    EXPECT_EQ(gCutResult.lengthHit, 1);  // the stock stands 35 above the tip
    EXPECT_EQ(gStockGrid.markState, 2);

    ResetCutResultGlobals();
    MakeStock(21, 21, 1.0, 10);
    gDefineSettings.heightCheck = TOOL_CHECK_NO;
    gDefineSettings.interferenceLevel = 1;
    gNcBlock.motion = MOTION_RAPID;
    CutAt(10, 10, 9, 0, 0, -1);
    EXPECT_EQ(gCutResult.materialRemoved, 1);
    EXPECT_EQ(gCutResult.arborHit + gCutResult.taperHit + gCutResult.lengthHit + gCutResult.chipHit, 0);
    EXPECT_EQ(gStockGrid.markState, 2);
    EXPECT_EQ(Paint(10, 10) & PAINT_PENKI, PAINT_PENKI);
    EXPECT_EQ(Paint(16, 10) & PAINT_PENKI, PAINT_PENKI);  // neighbour of the rim node (15, 10)
    EXPECT_EQ(Paint(17, 10) & PAINT_PENKI, 0);
}

TEST_F(PerPositionCutTest, DisplayOutputsOnlyOutsideBatchMode) {
    MakeStock(21, 21, 1.0, 10);
    Select(1);
    gStockPick.watchedNode = 10 + 10 * 21;
    gStockPick.heightTest = 0;
    CutAt(10, 10, 7, 0, 0, -1);
    EXPECT_EQ(gCutResult.watchedNodeCut, 0);
    EXPECT_EQ(gDirtyRect.maxX, DIRTY_RECT_RESET_MAX);

    gBatchMode = 0;
    MakeStock(21, 21, 1.0, 10);
    CutAt(10, 10, 7, 0, 0, -1);
    EXPECT_EQ(gCutResult.watchedNodeCut, 1);
    EXPECT_GE(gDirtyRect.maxX, gDirtyRect.minX);

    // The dirty rectangle starts afresh at every step of a real cut, but only
    // at the first step of a move when only the move's end is drawn.
    const DirtyRect before = gDirtyRect;
    CutAt(10, 10, 11, 0, 0, 1, 2, RUN_MODE_SKIP_CUT);  // above the top: nothing cut
    EXPECT_EQ(gDirtyRect.maxX, before.maxX);
    CutAt(10, 10, 11, 0, 0, 1, 2, RUN_MODE_REAL_CUT);
    EXPECT_EQ(gDirtyRect.maxX, DIRTY_RECT_RESET_MAX);
}

TEST(CutRecords, CutLineNumbersAndDirectionSummary) {
    ResetWorld();
    gNcReader.blockNo = 42;
    gNcReader.levelLine[2] = 7;
    EXPECT_EQ(CurrentCutLineNumber(), 42);
    gNcReader.level = 2;
    EXPECT_EQ(CurrentCutLineNumber(), 7);  // in a sub-program: its own line
    gNcBlock.replayed = 1;
    int32_t entry = 0;
    StoreCutLineNumber(entry);
    EXPECT_EQ(entry, -7);
    gNcReader.level = 9;  // not a level there is: the block count
    EXPECT_EQ(CurrentCutLineNumber(), -42);

    struct {
        int summary, code, result;
    } cases[] = {
        {-1, CUT_DIR_UP, CUT_DIR_UP},          {CUT_DIR_UP, CUT_DIR_DOWN, 0},
        {CUT_DIR_UP, CUT_DIR_NONE, 0},         {CUT_DIR_UP, CUT_DIR_VERTICAL, CUT_DIR_UP},
        {CUT_DIR_DOWN, CUT_DIR_UP, 0},         {CUT_DIR_VERTICAL, CUT_DIR_UP, CUT_DIR_VERTICAL},
        {0, CUT_DIR_UP, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CombineCutDirectionSummary(c.summary, c.code), c.result);
    ResetWorld();
}

TEST(SweepAndFootprint, SweepCodes) {
    ResetWorld();
    struct {
        int motion, plane;
        double dx, dy, dz;
        int code;
    } cases[] = {
        {MOTION_LINEAR, 17, 0.5, 0, 0, SWEEP_X_POS},  {MOTION_RAPID, 17, -0.5, 0, 0, SWEEP_X_NEG},
        {MOTION_LINEAR, -17, 0, 0.5, 0, SWEEP_Y_POS}, {MOTION_LINEAR, 17, 0, -0.5, 0, SWEEP_Y_NEG},
        {MOTION_LINEAR, 17, 0.5, 0, 0.001, SWEEP_NONE}, {MOTION_LINEAR, 17, 0.5, 0.5, 0, SWEEP_NONE},
        {MOTION_CW_ARC, 17, 0.5, 0, 0, SWEEP_NONE},   {MOTION_LINEAR, 18, 0.5, 0, 0, SWEEP_NONE},
    };
    for (const auto& c : cases) {
        gNcBlock.motion = c.motion;
        gNcModal.plane = c.plane;
        EXPECT_EQ(ComputeSweepCode(c.dx, c.dy, c.dz), c.code);
    }
}

TEST(SweepAndFootprint, RangesNearAndFarFromTheGrid) {
    int a, b, c, d;
    const double inside[3] = {5.2, 3.7, 0};
    ASSERT_EQ(ComputeFootprintRange(inside, 2, 1, 10, 10, SWEEP_NONE, 0, 0, a, b, c, d), 1);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d, 5);
    ASSERT_EQ(ComputeFootprintRange(inside, 2, 1, 10, 10, SWEEP_X_POS, 3, 0, a, b, c, d), 1);
    EXPECT_EQ(a, 3);  // back to the previous position, not the radius
    const double far[][3] = {{1e300, 0, 0}, {-1e300, 0, 0}, {0, 1e30, 0}, {std::nan(""), 0, 0}};
    for (const auto& p : far) EXPECT_EQ(ComputeFootprintRange(p, 2, 1, 10, 10, SWEEP_NONE, 0, 0, a, b, c, d), 0);
    // A huge footprint around a point near the grid stays within -1..n.
    const double near[3] = {5, 5, 0};
    ASSERT_EQ(ComputeFootprintRange(near, 1e20, 1, 10, 10, SWEEP_NONE, 0, 0, a, b, c, d), 1);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 10);
}

TEST_F(PerPositionCutTest, ToolLeftOfTheGridCutsFromColumnZero) {
    MakeStock(11, 11, 1.0, 10);
    Select(3);
    CutAt(-0.5, 5, 7, 0, 0, -1);
    EXPECT_EQ(gCutStepParams.leftHalf, 1);
    EXPECT_EQ(gCutStepParams.centreColumn, 0);
    EXPECT_EQ(Height(0, 5), 7.0f);
    EXPECT_EQ(Height(4, 5), 7.0f);
    EXPECT_EQ(Height(5, 5), 10.0f);
    CutAt(-1e18, 5, 7, 0, 0, -1);  // far off: nothing, and no overflow
    EXPECT_EQ(gCutResult.materialRemoved, 0);
}

// A plunge cut in steps meets at each step only the slice below the step
// before, so the flute length is measured from where the plunge ends: a ball
// (flutes 30) fed 35 deep into the stock is found at the first step that
// meets the top, as one step of the whole plunge finds it; 25 deep is clean,
// and a rapid keeps each step's own tip (its cut is the rapid's alarm).
TEST_F(PerPositionCutTest, APlungeIsMeasuredFromWhereItEnds) {
    const struct {
        const char* name;
        int motion;
        double endX, endZ;
        int firstHit;  // the step (from Z12, 1 mm each) whose cut raises lengthHit, 0 none
    } cases[] = {
        {"plunge past the flutes", MOTION_LINEAR, 10, -25, 3},
        {"plunge within the flutes", MOTION_LINEAR, 10, -15, 0},
        {"rapid plunge", MOTION_RAPID, 10, -25, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCutResultGlobals();
        MakeStock(21, 21, 1.0, 10);
        Select(1);
        gDefineSettings.heightCheck = TOOL_CHECK_YES;
        gDefineSettings.interferenceLevel = 0;  // the length check alone
        gNcBlock.motion = c.motion;
        const double start[3] = {10, 10, 12}, end[3] = {c.endX, 10, c.endZ};
        for (int k = 0; k < 3; ++k) {
            gNcBlock.start[k] = start[k];
            gNcBlock.end[k] = end[k];
        }
        const int n = static_cast<int>(start[2] - end[2]);
        int firstHit = 0;
        for (int k = 1; k <= n && firstHit == 0; ++k) {
            const double t = static_cast<double>(k) / n, dx = (end[0] - start[0]) / n;
            CutAt(start[0] + t * (end[0] - start[0]), 10, start[2] - k, dx, 0, -1, k);
            if (gCutResult.lengthHit) firstHit = k;
        }
        EXPECT_EQ(firstHit, c.firstHit);
        EXPECT_EQ(gStockGrid.markState, c.firstHit ? 2 : 0);
    }
}

}  // namespace
