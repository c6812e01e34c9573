#include <gtest/gtest.h>

#include "kernel/removed_volume.h"
#include "tool_world.h"

using namespace toolworld;

namespace {

class RemovedVolumeTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
};

}  // namespace

// A 5 x 4 grid at pitch 2 (cell area 4): an interior node stands for a whole
// cell, a border node for half of one, a corner node for a quarter.
TEST_F(RemovedVolumeTest, TrapezoidWeightsOfAnEditedGrid) {
    struct Case {
        int i, j;
        float change;
        double expected;
    } cases[] = {
        {2, 1, -1.0f, -4.0},   // interior
        {2, 0, -1.0f, -2.0},   // bottom row
        {4, 2, -1.5f, -3.0},   // last column
        {0, 3, -1.0f, -1.0},   // corner
        {4, 0, 2.0f, 2.0},     // corner, material added
    };
    for (const Case& c : cases) {
        MakeStock(5, 4, 2.0, 10.0);
        ComputeRemovedVolume();
        EXPECT_EQ(gRemovedVolumeTotal, 0.0);
        Height(c.i, c.j) += c.change;
        ComputeRemovedVolume();
        EXPECT_DOUBLE_EQ(gRemovedVolumeTotal, c.expected) << c.i << "," << c.j;
    }
    // Every node 1 lower: the whole stock area, 8 x 6.
    MakeStock(5, 4, 2.0, 10.0);
    for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heights[k] -= 1.0f;
    ComputeRemovedVolume();
    EXPECT_DOUBLE_EQ(gRemovedVolumeTotal, -48.0);
}

TEST_F(RemovedVolumeTest, ARestoredStockComparesWithTheMainLayer) {
    MakeStock(5, 4, 2.0, 10.0);
    gStockGrid.heightsMain[6] = 9.0f;  // the cut stock
    gStockGrid.heights = gStockGrid.heightsBackup;  // the restore key shows the backup
    ComputeRemovedVolume();
    EXPECT_DOUBLE_EQ(gRemovedVolumeTotal, 4.0);
}

TEST_F(RemovedVolumeTest, WithoutBackupLayersTheVolumeIsZero) {
    for (int level : {DATA_LEVEL_NO_BACKUP, DATA_LEVEL_MINIMUM}) {
        SetGridLayerSwitchesFromDataLevel(level);
        MakeStock(5, 4, 2.0, 10.0);
        ASSERT_FALSE(StockGridHasBackup());
        gRemovedVolumeTotal = 123.0;
        Height(2, 2) = 1.0f;
        ComputeRemovedVolume();
        EXPECT_EQ(gRemovedVolumeTotal, 0.0) << level;
    }
    ResetStockGridGlobals();
    ComputeRemovedVolume();  // no stock at all
    EXPECT_EQ(gRemovedVolumeTotal, 0.0);
}
