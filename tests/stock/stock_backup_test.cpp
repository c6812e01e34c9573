#include "stock/stock_backup.h"

#include "kernel/removed_volume.h"
#include "run/run_positions.h"
#include "stock/stock_edits.h"
#include "stock_test_support.h"
#include "view/stock_pick.h"
#include "view/view_camera.h"

using StockBackupTest = StockTest;

TEST_F(StockBackupTest, SwapBringsThePreEditStockBackAndASecondSwapTheEdit) {
  MakeBlock(4, 3, 0.5, 10.0, 20.0, 0.0, 50.0);
  gStockGrid.heights[5] = 30.0f;
  gStockGrid.paint[5] = PAINT_PENKI;
  gStockGrid.state = STOCK_STATE_CUT;
  gControlPoint = {1.0, 2.0, 3.0};
  gWorkOrigin[0] = 100.0;
  ASSERT_EQ(SaveStockBackup(), STOCK_STATE_CUT);
  const std::vector<float> before = CurrentHeights();

  gMove.mode = MOVE_SHIFT;
  gMove.shift[0] = 5.0;
  gMove.shift[2] = -1.0;
  MoveStock();
  gStockGrid.paint[5] = 0;
  gControlPoint = {7.0, 8.0, 9.0};
  gWorkOrigin[0] = 200.0;
  gStockGrid.pitch = 0.25;  // as a thinning or load would leave it
  const std::vector<float> edited = CurrentHeights();
  ASSERT_NE(edited, before);

  ASSERT_EQ(SwapStockWithBackup(), 1);
  EXPECT_EQ(CurrentHeights(), before);
  EXPECT_EQ(gStockGrid.paint[5], PAINT_PENKI);
  EXPECT_DOUBLE_EQ(gStockGrid.originX, 10.0);
  EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, 0.0);
  EXPECT_DOUBLE_EQ(gStockGrid.baseZ, 0.0);
  EXPECT_DOUBLE_EQ(gStockGrid.pitch, 0.5);
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{1.0, 2.0, 3.0}));
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 100.0);

  ASSERT_EQ(SwapStockWithBackup(), 1);
  EXPECT_EQ(CurrentHeights(), edited);
  EXPECT_EQ(gStockGrid.paint[5], 0);
  EXPECT_DOUBLE_EQ(gStockGrid.originX, 15.0);
  EXPECT_DOUBLE_EQ(gStockGrid.baseZ, -1.0);
  EXPECT_DOUBLE_EQ(gStockGrid.pitch, 0.25);
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{7.0, 8.0, 9.0}));
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 200.0);
}

TEST_F(StockBackupTest, SwapAfterACropRestoresTheSizeAndKeepsTheViewOnTheSamePlace) {
  MakeBlock(11, 6, 1.0, 0.0, 0.0, 0.0, 10.0);
  for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heights[k] = static_cast<float>(k % 7);
  gStockGrid.state = STOCK_STATE_CUT;
  gStockGrid.cutLineNumbers[3] = 42;
  SaveStockBackup();
  const std::vector<float> full = CurrentHeights();
  gView.centre = {50.0, 40.0, 5.0};
  gZCut.cutZ = 100.0f;  // the crop's Z limits change nothing
  gZCut.minZ = 0.0f;

  CropStockXY(2.0, 1.0, 6.0, 4.0);
  EXPECT_EQ(gStockGrid.nx, 5);
  EXPECT_EQ(gStockGrid.ny, 4);
  EXPECT_DOUBLE_EQ(gView.centre[0], 48.0);
  EXPECT_DOUBLE_EQ(gView.centre[1], 39.0);

  ASSERT_EQ(SwapStockWithBackup(), 1);
  EXPECT_EQ(gStockGrid.nx, 11);
  EXPECT_EQ(gStockGrid.ny, 6);
  EXPECT_EQ(gStockGrid.nodeCount, 66);
  EXPECT_EQ(gStockGrid.maxI, 10);
  EXPECT_EQ(CurrentHeights(), full);
  EXPECT_DOUBLE_EQ(gView.centre[0], 50.0);  // lowered by new minus old origin X (0 - 2)
  EXPECT_DOUBLE_EQ(gView.centre[1], 40.0);
  EXPECT_EQ(gStockGrid.cutLineNumbers[3], 0);  // they belong to no pair
}

TEST_F(StockBackupTest, WithoutBackupLayersSaveAndSwapDoNothing) {
  MakeBlock(3, 3, 1.0, 0.0, 0.0, 0.0, 5.0, DATA_LEVEL_NO_BACKUP);
  gControlPoint = {1.0, 1.0, 1.0};
  EXPECT_EQ(SaveStockBackup(), 0);
  gStockGrid.heights[0] = 2.0f;
  EXPECT_EQ(SwapStockWithBackup(), 0);
  EXPECT_EQ(gStockGrid.heights[0], 2.0f);
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{1.0, 1.0, 1.0}));
}

TEST_F(StockBackupTest, FinishingANewStockFillsTheBlockAndSetsTheViewAndBand) {
  StockGrid& g = gStockGrid;
  g.nx = 101;
  g.ny = 51;
  g.pitch = 1.0;
  g.bottomZ = -6.0;
  g.topZ = 30.0;
  ASSERT_EQ(AllocStockGrid(1), 1);
  FinishStockDefinition();
  EXPECT_EQ(g.state, STOCK_STATE_BLOCK);
  EXPECT_EQ(g.heights[g.nodeCount - 1], 30.0f);
  EXPECT_EQ(gStockPick.watchedNode, g.nodeCount + 1);
  EXPECT_DOUBLE_EQ(gView.centre[0], 50.5);
  EXPECT_DOUBLE_EQ(gView.centre[1], 25.5);
  EXPECT_DOUBLE_EQ(gView.eyeDistance, 1010.0);  // 20 x centre X beats 10 x height (360)
  EXPECT_FLOAT_EQ(gDefineSettings.discolorationLower, -6.0f);
  EXPECT_FLOAT_EQ(gDefineSettings.discolorationUpper, 18.0f);

  // A stock that exists already keeps its heights; DISCOLORATION MODE keeps the band.
  g.heights[0] = 1.0f;
  gDefineSettings.discolorationMode = 1;
  gDefineSettings.discolorationUpper = 3.0f;
  FinishStockDefinition();
  EXPECT_EQ(g.heights[0], 1.0f);
  EXPECT_FLOAT_EQ(gDefineSettings.discolorationUpper, 3.0f);
}

// With the cut's bands in the settings the block's fill, the clears and the
// backup are shared among threads: every node ends as one thread leaves it,
// also where a stock of the same size was cut and defined again.
TEST_F(StockBackupTest, ANewStockAndItsBackupOnThreadsMatchOneThread) {
  for (int bands : {0, 8}) {
    SCOPED_TRACE(bands);
    gDefineSettings.threadncBands = bands;
    for (int round = 0; round < 2; ++round) {
      MakeBlock(2001, 1201, 0.05, 0.0, 0.0, -10.0, 4.0);
      StockGrid& g = gStockGrid;
      const int n = g.nodeCount;
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(g.heights[k], 4.0f) << k;
        ASSERT_EQ(g.paint[k], 0) << k;
        ASSERT_EQ(g.cutLineNumbers[k], 0) << k;
      }
      // A cut, then the backup a run takes.
      for (int k = 0; k < n; k += 3) {
        g.heights[k] = static_cast<float>(k % 11);
        g.paint[k] = static_cast<uint8_t>(k & 0x3E);
        g.cutLineNumbers[k] = k;
      }
      ASSERT_EQ(SaveStockBackup(), STOCK_STATE_BLOCK);
      ASSERT_EQ(SwapStockWithBackup(), 1);
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(g.heights[k], k % 3 == 0 ? static_cast<float>(k % 11) : 4.0f) << k;
        ASSERT_EQ(g.paint[k], k % 3 == 0 ? static_cast<uint8_t>(k & 0x3E) : 0) << k;
        ASSERT_EQ(g.cutLineNumbers[k], 0) << k;  // the restore clears them
      }
    }
  }
}

// A new block is kept as its one height and paint byte: the backup pair is
// written only when read (the edits, the restore), and the removed volume and
// the restore find the block as a copy would have left it.
TEST_F(StockBackupTest, ANewBlockIsKeptAsItsHeightUntilTheBackupIsRead) {
  StockGrid& g = gStockGrid;
  auto cut = [&g] {
    for (int k = 0; k < g.nodeCount; k += 7) {
      g.heights[k] = 1.5f;
      g.paint[k] = PAINT_PENKI;
    }
    g.state = STOCK_STATE_CUT;
  };
  MakeBlock(40, 30, 0.5, 0.0, 0.0, -10.0, 4.0);
  EXPECT_TRUE(g.backupUniform);
  cut();
  ComputeRemovedVolume();
  const double kept = gRemovedVolumeTotal;
  EXPECT_LT(kept, 0.0);
  const float* other = OtherHeightLayer();
  const uint8_t* otherPaint = OtherPaintLayer();
  EXPECT_FALSE(g.backupUniform);
  for (int k = 0; k < g.nodeCount; ++k) {
    ASSERT_EQ(other[k], 4.0f) << k;
    ASSERT_EQ(otherPaint[k], 0) << k;
  }
  ComputeRemovedVolume();
  EXPECT_EQ(gRemovedVolumeTotal, kept);

  // The restore writes the block before it shows it; the paint it was saved
  // with, unless the attribute layers were cleared since.
  for (bool cleared : {false, true}) {
    SCOPED_TRACE(cleared);
    MakeBlock(40, 30, 0.5, 0.0, 0.0, -10.0, 7.0);
    std::fill(g.paint, g.paint + g.nodeCount, PAINT_PENKI);
    ASSERT_EQ(SaveStockBackup(), STOCK_STATE_BLOCK);
    EXPECT_TRUE(g.backupUniform);
    if (cleared) ClearAttributeLayers();
    cut();
    const std::vector<float> edited = CurrentHeights();
    ASSERT_EQ(SwapStockWithBackup(), 1);
    EXPECT_FALSE(g.backupUniform);
    EXPECT_EQ(CurrentHeights(), std::vector<float>(g.nodeCount, 7.0f));
    EXPECT_EQ(CurrentPaint(), std::vector<int>(g.nodeCount, cleared ? 0 : PAINT_PENKI));
    ASSERT_EQ(SwapStockWithBackup(), 1);
    EXPECT_EQ(CurrentHeights(), edited);
  }
}
