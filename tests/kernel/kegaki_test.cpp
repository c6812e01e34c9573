#include <gtest/gtest.h>

#include "kernel/kegaki_cutter.h"
#include "tool_world.h"

using namespace toolworld;

namespace {

// A kegaki tool of diameter 2 scribing 0.5 deep on a 1 mm grid: each
// position reaches its node and the four nodes one pitch away.
class KegakiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        gDefineSettings.rapidFeedrate = 5000;
        MakeStock(11, 11, 1.0, 10.0);
        Select(2, PlainTool(TOOL_KEGAKI, 2, 0.5f), 3);
    }
    void TearDown() override { Reset(); }

    static int LoweredNodes() {
        int count = 0;
        for (int k = 0; k < gStockGrid.nodeCount; ++k) count += gStockGrid.heights[k] != 10.0f;
        return count;
    }
};

}  // namespace

TEST_F(KegakiTest, RapidMovesAndRapidFeedsEngraveNothing) {
    gNcBlock.motion = MOTION_RAPID;
    CutAt(5, 5, 9);
    gNcBlock.motion = MOTION_LINEAR;
    gNcBlock.feed = 5000;  // as fast as the rapid rate
    CutAt(5, 5, 9);
    EXPECT_EQ(LoweredNodes(), 0);
    EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK);
}

TEST_F(KegakiTest, DepthBelowTheReferenceWhateverTheProgrammedHeight) {
    for (double z : {100.0, 10.0, -50.0}) {
        SetUp();
        CutAt(5, 5, z);
        EXPECT_EQ(Height(5, 5), 9.5f) << z;
        EXPECT_EQ(Height(6, 5), 9.5f) << z;
        EXPECT_EQ(Height(5, 4), 9.5f) << z;
        EXPECT_EQ(Height(6, 6), 10.0f) << z;  // sqrt(2) from the axis: outside
        EXPECT_EQ(LoweredNodes(), 5) << z;
        EXPECT_EQ(Paint(5, 5), PAINT_PEN_CODES[3]) << z;
        EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);
    }
    // The reference is the backup surface, not the engraved one: a second
    // pass paints again, goes no deeper and removes nothing.
    Paint(5, 5) = 0x41;
    CutAt(5, 5, -50);
    EXPECT_EQ(Height(5, 5), 9.5f);
    EXPECT_EQ(Paint(5, 5), PAINT_PEN_CODES[3]);
    EXPECT_EQ(gCutResult.removedVolume, 0.0);
    // A node already below the line is left alone.
    Height(5, 5) = 9.0f;
    Paint(5, 5) = 0;
    CutAt(5, 5, 0);
    EXPECT_EQ(Height(5, 5), 9.0f);
    EXPECT_EQ(Paint(5, 5), 0);
}

TEST_F(KegakiTest, VolumeCountsHalfOnBordersAndAQuarterAtCorners) {
    for (int runMode : {RUN_MODE_REAL_CUT, RUN_MODE_CUT_AND_SHOW}) {
        SetUp();
        gBatchMode = 0;  // the view learns of each engraved node outside the cut-and-show mode
        CutAt(0, 0, 0, 0, 0, 0, 1, runMode);
        // (0,0) a quarter cell, (1,0) and (0,1) half cells, 0.5 deep.
        EXPECT_DOUBLE_EQ(gCutResult.removedVolume, 0.5 * (0.25 + 0.5 + 0.5)) << runMode;
        CutAt(5, 5, 0, 0, 0, 0, 1, runMode);
        EXPECT_DOUBLE_EQ(gCutResult.removedVolume, 0.5 * 5) << runMode;
        EXPECT_EQ(gDirtyRect.minX <= gDirtyRect.maxX, runMode == RUN_MODE_REAL_CUT) << runMode;
    }
}

TEST_F(KegakiTest, PenZeroAndNoDepthOnlyMarksPenki) {
    Select(4, PlainTool(TOOL_KEGAKI, 2, 0), 0);
    Paint(5, 5) = 0x24;
    CutAt(5, 5, 0);
    EXPECT_EQ(Height(5, 5), 10.0f);
    EXPECT_EQ(Paint(5, 5), 0x25);
    EXPECT_EQ(gCutResult.removedVolume, 0.0);
}

// Without backup layers there is no reference surface: nothing is engraved
// rather than a line that deepens at every position.
TEST_F(KegakiTest, WithoutABackupLayerNothingIsEngraved) {
    SetGridLayerSwitchesFromDataLevel(DATA_LEVEL_NO_BACKUP);
    MakeStock(11, 11, 1.0, 10.0);
    ASSERT_FALSE(StockGridHasBackup());
    CutAt(5, 5, 0);
    CutAt(5, 5, 0);
    EXPECT_EQ(LoweredNodes(), 0);
    EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK);
}

TEST(KegakiStepCountTest, AtLeastTwoStepsPerDiameterWhenTheDiameterIsPositive) {
    struct Case {
        int steps;
        double length, diameter;
        int expected;
    } cases[] = {
        {3, 10, 2, 10},   // 2 x 10 / 2 = 10
        {3, 10.2, 2, 11},
        {3, 0.5, 2, 3},   // the pitch gives more already
        {3, 10, 0, 3},    // no diameter: the pitch's count stands
        {0, 10, -1, 0},
        {1, 1e300, 1e-300, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KegakiStepCount(c.steps, c.length, c.diameter), c.expected) << c.length << " " << c.diameter;
}

// A new block's backup kept as its one height (the pair not yet written) is
// the reference as a copied one is.
TEST_F(KegakiTest, ABackupKeptAsOneHeightIsWrittenBeforeItIsTheReference) {
    StockGrid& g = gStockGrid;
    ASSERT_NE(g.heightsBackup, nullptr);
    for (int k = 0; k < g.nodeCount; ++k) g.heightsBackup[k] = -40.0f;
    g.backupUniform = true;
    g.backupHeight = 10.0f;
    g.backupPaint = 0;
    g.backupNodes = g.nodeCount;
    CutAt(5, 5, 0);
    EXPECT_FALSE(g.backupUniform);
    EXPECT_EQ(g.heightsBackup[5 + 5 * g.nx], 10.0f);
    EXPECT_EQ(Height(5, 5), 9.5f);
    EXPECT_EQ(LoweredNodes(), 5);
}
