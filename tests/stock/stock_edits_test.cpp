/*
 * Checks the stock edits on small height grids: Z shift, Z range cut, crop, rotation and
 * mirroring, move, thinning and reversal. A test builds a block, usually overwrites heights, paint
 * or cut line numbers, saves the backup so that it holds the stock the edit starts from, writes
 * the parameters into the shared settings globals and calls the edit. It then compares nodes,
 * extents and marks with figures worked out by hand or by a small reference. Loops over cases call
 * ResetStockTestState first, as these globals outlive a round.
 */
#include "stock/stock_edits.h"

#include <random>

#include "stock_test_support.h"

using StockEditsTest = StockTest;

namespace {

// A 3 x 2 cut stock from 0 to 50 with the given heights, backed up.
void MakeCutStock(const std::vector<float>& heights, int dataLevel = DATA_LEVEL_ALL) {
  // MakeBlock has already saved a backup of the plain block, so the stock is saved again once the
  // heights are in; else the backup would still hold 50 at each node.
  MakeBlock(3, 2, 1.0, 0.0, 0.0, 0.0, 50.0, dataLevel);
  SetHeights(heights);
  SaveStockBackup();
}

}  // namespace

TEST_F(StockEditsTest, ZShiftMovesEveryNodeOrTheMarkedOnesAndLowersTheBottomBelowTheLowest) {
  struct Case {
    float value;
    bool paintedOnly;
    std::vector<float> heights;
    double top, bottom;
    int state;
  };
  // The top follows the highest node, while the bottom only moves down: -60 puts the block at -10,
  // below the old bottom 0, so bottomZ and baseZ become -10, but +5 leaves them at 0 though the
  // nodes rise to 55.
  const Case cases[] = {
      {-2.0f, false, {48, 48, 48, 48, 48, 48}, 48.0, 0.0, STOCK_STATE_BLOCK},
      {-60.0f, false, {-10, -10, -10, -10, -10, -10}, -10.0, -10.0, STOCK_STATE_BLOCK},
      {5.0f, false, {55, 55, 55, 55, 55, 55}, 55.0, 0.0, STOCK_STATE_BLOCK},
      // Marked nodes 1 and 4 alone: the block is no plain block any more.
      {-60.0f, true, {50, -10, 50, 50, -10, 50}, 50.0, -10.0, STOCK_STATE_CUT},
      {3.0f, true, {50, 53, 50, 50, 53, 50}, 53.0, 0.0, STOCK_STATE_CUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "value " << c.value << " painted only " << c.paintedOnly);
    ResetStockTestState();
    MakeBlock(3, 2, 1.0, 0.0, 0.0, 0.0, 50.0);
    // Nodes 1 and 4 carry PAINT_PENKI, which selects them for the painted shift; the extra 0x20
    // shows that another bit beside it does not hinder the match. Node 2 has 0x04 alone and must
    // stay at 50 there.
    gStockGrid.paint[1] = gStockGrid.paint[4] = PAINT_PENKI | 0x20;
    gStockGrid.paint[2] = 0x04;
    gStockGrid.cutLineNumbers[1] = 7;
    gStockGrid.markState = 2;
    SaveStockBackup();
    gDefineSettings.offsetValue = c.value;
    c.paintedOnly ? ShiftPaintedCellsZ() : ShiftStockZ();
    EXPECT_EQ(CurrentHeights(), c.heights);
    EXPECT_DOUBLE_EQ(gStockGrid.topZ, c.top);
    EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, c.bottom);
    EXPECT_DOUBLE_EQ(gStockGrid.baseZ, c.bottom);
    EXPECT_EQ(gStockGrid.state, c.state);
    EXPECT_EQ(gStockGrid.markState, 0);
    EXPECT_EQ(gStockGrid.paint[1], 0);
    EXPECT_EQ(gStockGrid.cutLineNumbers[1], 0);
    EXPECT_EQ(gStockGrid.paint[2], c.paintedOnly ? 0x04 : 0);
  }
}

TEST_F(StockEditsTest, ZRangeCutTable) {
  const std::vector<float> start = {0, 10, 40, 45, 50, 20};
  struct Case {
    const char* name;
    ZCutSettings cut;
    std::vector<float> heights;
    std::vector<int> paint;  // every node starts with paint 8
  };
  // The cut settings are cutZ, minZ and two switches. The first switch sends nodes above cutZ to
  // minZ instead of to cutZ: 45 becomes 0, not 40. The second takes nodes on the old bottom down
  // to a lower minZ: 0 becomes -5. A node whose height changes loses its paint; one exactly at
  // cutZ, the 40, keeps it.
  const Case cases[] = {
      {"cut above 40", {40.0f, 0.0f, 0, 0}, {0, 10, 40, 40, 40, 20}, {8, 8, 8, 0, 0, 8}},
      {"cut part to bottom", {40.0f, 0.0f, 1, 0}, {0, 10, 0, 0, 0, 20}, {8, 8, 0, 0, 0, 8}},
      {"raise to the minimum", {100.0f, 15.0f, 0, 0}, {15, 15, 40, 45, 50, 20}, {0, 0, 8, 8, 8, 8}},
      {"bottom part to minimum", {100.0f, -5.0f, 0, 1}, {-5, 10, 40, 45, 50, 20}, {0, 8, 8, 8, 8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int level : {DATA_LEVEL_ALL, DATA_LEVEL_NO_BACKUP}) {
      ResetStockTestState();
      MakeCutStock(start, level);
      std::fill(gStockGrid.paint, gStockGrid.paint + 6, 8);
      SaveStockBackup();
      gStockGrid.markState = 1;
      gZCut = c.cut;
      CutStockZRange();
      EXPECT_EQ(CurrentHeights(), c.heights);
      EXPECT_EQ(CurrentPaint(), c.paint);
      EXPECT_EQ(gStockGrid.markState, 2);
      // The extents take the limits, not the heights found: with cutZ 100 the top becomes 100
      // although the highest node is 50.
      EXPECT_DOUBLE_EQ(gStockGrid.topZ, c.cut.cutZ);
      EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, c.cut.minZ);
      EXPECT_DOUBLE_EQ(gStockGrid.baseZ, c.cut.minZ);
    }
  }
  // No node kept: the marks are gone.
  ResetStockTestState();
  MakeCutStock(start);
  gStockGrid.markState = 1;
  // A cut at -1 lies below all the heights 0 to 50, so each node is changed and markState falls to
  // 0, where the table's cases, with some nodes untouched, end at 2.
  gZCut = {-1.0f, -2.0f, 0, 0};
  CutStockZRange();
  EXPECT_EQ(gStockGrid.markState, 0);
}

TEST_F(StockEditsTest, CropKeepsTheRectangleAndCutsOnlyWhenTheLimitsChangeSomething) {
  MakeBlock(5, 4, 0.5, 10.0, 20.0, 0.0, 9.0);
  std::vector<float> heights(20);
  for (int k = 0; k < 20; ++k) heights[k] = static_cast<float>(k);
  SetHeights(heights);
  gStockGrid.cutLineNumbers[6] = 66;
  SaveStockBackup();

  // The whole stock and Z limits that change nothing: only the extents are written.
  gZCut = {30.0f, 0.0f, 0, 0};
  CropStockXY(10.0, 20.0, 12.0, 21.5);
  EXPECT_EQ(CurrentHeights(), heights);
  EXPECT_EQ(gStockGrid.nx, 5);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, 19.0);
  EXPECT_DOUBLE_EQ(WorkBox()[0], 10.0);

  // Columns 1..3, rows 1..2 (the 0.1 snaps 11.46 to column 3), then cut at 10.
  SaveStockBackup();
  gZCut = {10.0f, 0.0f, 0, 0};
  // 10.5 is column 1, and 11.46 lies 2.92 pitches from the origin, just short of column 3. Rows 1
  // and 2 hold 6, 7, 8 and 11, 12, 13; the second of them lies above cutZ and ends at 10. The line
  // number 66 set on node 6 moves with it to node 0.
  CropStockXY(10.5, 20.5, 11.46, 21.0);
  EXPECT_EQ(gStockGrid.nx, 3);
  EXPECT_EQ(gStockGrid.ny, 2);
  EXPECT_EQ(gStockGrid.nodeCount, 6);
  EXPECT_EQ(CurrentHeights(), (std::vector<float>{6, 7, 8, 10, 10, 10}));
  EXPECT_EQ(gStockGrid.cutLineNumbers[0], 66);
  EXPECT_DOUBLE_EQ(gStockGrid.originX, 10.5);
  EXPECT_DOUBLE_EQ(gStockGrid.maxY, 21.0);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, 10.0);

  // A rectangle off the grid, or narrower than two nodes, changes nothing.
  const std::vector<float> now = CurrentHeights();
  CropStockXY(50.0, 50.0, 60.0, 60.0);
  CropStockXY(10.5, 20.5, 10.5, 21.0);
  EXPECT_EQ(gStockGrid.nx, 3);
  EXPECT_EQ(CurrentHeights(), now);
}

TEST_F(StockEditsTest, AllRotateAndMirrorModesOnAThreeByTwoGrid) {
  struct Case {
    int mode;
    std::vector<float> heights;  // node values were i + 3 j
    double x1, y1;
  };
  // The turns go about the coordinate zero, not the stock's centre. The stock covers X 1..3 and Y
  // 2..3, so ROTATE_90 takes (x, y) to (-y, x): X -3..-2 and Y 1..3, with the new origin at (-3,
  // 1). The node with height 3, at (1, 3), lands on that corner and so comes first.
  const Case cases[] = {
      {ROTATE_90, {3, 0, 4, 1, 5, 2}, -3.0, 1.0},
      {ROTATE_180, {5, 4, 3, 2, 1, 0}, -3.0, -3.0},
      {ROTATE_MINUS_90, {2, 5, 1, 4, 0, 3}, 2.0, -3.0},
      {MIRROR_X, {2, 1, 0, 5, 4, 3}, -3.0, 2.0},
      {MIRROR_Y, {3, 4, 5, 0, 1, 2}, 1.0, -3.0},
  };
  for (int level : {DATA_LEVEL_ALL, DATA_LEVEL_NO_BACKUP}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " data level " << level);
      ResetStockTestState();
      MakeBlock(3, 2, 1.0, 1.0, 2.0, 0.0, 10.0, level);
      SetHeights({0, 1, 2, 3, 4, 5});
      for (int k = 0; k < 6; ++k) gStockGrid.paint[k] = static_cast<uint8_t>(k);
      gStockGrid.cutLineNumbers[2] = 9;
      SaveStockBackup();
      gRotateMirrorMode = c.mode;
      RotateMirrorStock();
      EXPECT_EQ(CurrentHeights(), c.heights);
      std::vector<int> paint(c.heights.begin(), c.heights.end());
      EXPECT_EQ(CurrentPaint(), paint);  // paint travels with its node
      EXPECT_EQ(gStockGrid.cutLineNumbers[2], 0);
      EXPECT_DOUBLE_EQ(gStockGrid.originX, c.x1);
      EXPECT_DOUBLE_EQ(gStockGrid.originY, c.y1);
      EXPECT_DOUBLE_EQ(WorkBox()[0], c.x1);
      EXPECT_DOUBLE_EQ(WorkBox()[1], c.y1);
      // Derived with the node counts the caller exchanges afterwards.
      EXPECT_DOUBLE_EQ(gStockGrid.maxX, c.x1 + 2.0);
      EXPECT_DOUBLE_EQ(gStockGrid.maxY, c.y1 + 1.0);
    }
  }
}

TEST_F(StockEditsTest, AMirrorKeepsTheOtherAxisWhereTheStockLies) {
  // A 80 x 60 block at the origin, turned half round and restored, then mirrored
  // in X: it stays on Y 0..60 (the restore brings the box back with the stock).
  MakeBlock(5, 4, 20.0, 0.0, 0.0, 0.0, 10.0);
  gRotateMirrorMode = ROTATE_180;
  RotateMirrorStock();
  ASSERT_DOUBLE_EQ(gStockGrid.originY, -60.0);
  ASSERT_EQ(SwapStockWithBackup(), 1);
  EXPECT_DOUBLE_EQ(WorkBox()[1], 0.0);
  EXPECT_DOUBLE_EQ(WorkBox()[4], 60.0);
  SaveStockBackup();
  gRotateMirrorMode = MIRROR_X;
  RotateMirrorStock();
  EXPECT_DOUBLE_EQ(gStockGrid.originX, -80.0);
  EXPECT_DOUBLE_EQ(gStockGrid.originY, 0.0);
  EXPECT_DOUBLE_EQ(gStockGrid.maxY, 60.0);

  // A box that is not the stock's (a stock fitted to a program's extents): the
  // mirror in Y keeps X where the stock lies.
  double* box = WorkBox();
  box[0] = 500.0;
  box[1] = 500.0;
  SaveStockBackup();
  gRotateMirrorMode = MIRROR_Y;
  RotateMirrorStock();
  EXPECT_DOUBLE_EQ(gStockGrid.originX, -80.0);
  EXPECT_DOUBLE_EQ(gStockGrid.originY, -60.0);
  EXPECT_DOUBLE_EQ(WorkBox()[0], -80.0);
}

TEST_F(StockEditsTest, MoveByShiftAndToAPosition) {
  MakeBlock(3, 2, 0.5, 1.0, 2.0, -4.0, 50.0);
  gMove.mode = MOVE_SHIFT;
  gMove.shift[0] = 1.0;
  gMove.shift[1] = -2.0;
  gMove.shift[2] = 3.0;
  EXPECT_EQ(MoveStock(), 1);
  EXPECT_EQ(gStockGrid.heights[5], 53.0f);
  EXPECT_DOUBLE_EQ(gStockGrid.originX, 2.0);
  EXPECT_DOUBLE_EQ(gStockGrid.maxY, 0.5);
  EXPECT_DOUBLE_EQ(gStockGrid.baseZ, -1.0);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, 53.0);

  SaveStockBackup();
  gMove.mode = MOVE_POSITION;
  gMove.position[0] = 10.0;
  gMove.position[1] = 20.0;
  gMove.position[2] = 5.0;
  // The position is where the lowest corner goes, so each axis shifts by the difference: X from 2
  // to 10, Y from 0 to 20, Z from the base at -1 to 5.
  MoveStock();
  EXPECT_EQ(gStockGrid.heights[0], 59.0f);  // 53 + (5 - -1)
  EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, 5.0);
  EXPECT_DOUBLE_EQ(gStockGrid.baseZ, 5.0);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, 59.0);
  EXPECT_DOUBLE_EQ(gStockGrid.maxX, 11.0);
  const double* box = WorkBox();
  EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{10, 20, 5, 11, 20.5, 59}));
}

TEST_F(StockEditsTest, ThinningMatchesAReferenceOnRandomGrids) {
  std::mt19937 random(17);
  for (int round = 0; round < 40; ++round) {
    const int nx = 2 + static_cast<int>(random() % 30), ny = 2 + static_cast<int>(random() % 30);
    const int k = 2 + static_cast<int>(random() % 7);
    const int addX = random() % 2, addY = random() % 2;
    const int level = round % 2 ? DATA_LEVEL_NO_BACKUP : DATA_LEVEL_ALL;
    SCOPED_TRACE(::testing::Message() << nx << " x " << ny << " k " << k << " add " << addX << addY);
    ResetStockTestState();
    MakeBlock(nx, ny, 0.5, 3.0, 4.0, 0.0, 1000.0, level);
    std::vector<float> old(nx * ny);
    for (float& h : old) h = static_cast<float>(random() % 1000);
    SetHeights(old);
    for (int n = 0; n < nx * ny; ++n) {
      gStockGrid.paint[n] = static_cast<uint8_t>(n);
      gStockGrid.cutLineNumbers[n] = n;
    }
    SaveStockBackup();
    gDefineSettings.thinCount = k;
    gDefineSettings.thinXEdge = addX;
    gDefineSettings.thinYEdge = addY;

    // Reference for one axis: each k-th index from 0, the last index if the edge is added, and the
    // last index anyway if one alone was kept. With maxIndex 12 and k 5 that is 0, 5, 10 and, with
    // the edge, 12; with maxIndex 3 and k 8 it is 0 and 3 either way.
    auto count = [k](int maxIndex, int add) {
      std::vector<int> kept;
      for (int m = 0; m <= maxIndex; m += k) kept.push_back(m);
      if (add && kept.back() != maxIndex) kept.push_back(maxIndex);
      if (kept.size() < 2) kept.push_back(maxIndex);
      return kept;
    };
    const std::vector<int> cols = count(nx - 1, addX), rows = count(ny - 1, addY);
    std::vector<float> expected;
    std::vector<int> expectedLines;
    for (int r : rows)
      for (int c : cols) {
        expected.push_back(old[c + r * nx]);
        expectedLines.push_back(c + r * nx);
      }
    EXPECT_EQ(ThinStockGrid(), static_cast<int>(rows.size()) - 1);
    EXPECT_EQ(gStockGrid.nx, static_cast<int>(cols.size()));
    EXPECT_EQ(CurrentHeights(), expected);
    EXPECT_EQ(std::vector<int>(gStockGrid.cutLineNumbers, gStockGrid.cutLineNumbers + expected.size()),
              expectedLines);
    EXPECT_DOUBLE_EQ(gStockGrid.pitch, 0.5 * k);
    // An added edge column is placed a full new pitch after the one before. With 13 columns, pitch
    // 0.5 and k 5, the columns 0, 5, 10 and 12 give maxX 3 + 3 x 2.5 = 10.5, where old column 12
    // lay at 9.
    EXPECT_DOUBLE_EQ(gStockGrid.maxX, 3.0 + (cols.size() - 1) * 0.5 * k);
  }
}

TEST_F(StockEditsTest, ThinningAddsTheLastColumnOnlyWithTheAddEdge) {
  for (int add : {1, 0}) {
    ResetStockTestState();
    MakeBlock(13, 2, 1.0, 0.0, 0.0, 0.0, 5.0);
    gDefineSettings.thinCount = 5;
    gDefineSettings.thinXEdge = add;
    ThinStockGrid();
    EXPECT_EQ(gStockGrid.nx, add ? 4 : 3);  // columns 0, 5, 10 (and 12)
  }
}

TEST_F(StockEditsTest, ReverseTurnsTheReliefOverOnTheBottomAndKeepsTheChosenPaint) {
  MakeBlock(3, 2, 1.0, 0.0, 0.0, 0.0, 50.0);
  ReverseStock(1);
  EXPECT_EQ(CurrentHeights(), std::vector<float>(6, 10.0f));  // 10 + 0 + 50 - 50

  for (int level : {DATA_LEVEL_ALL, DATA_LEVEL_NO_BACKUP}) {
    for (int direction : {1, 2}) {
      ResetStockTestState();
      MakeBlock(3, 2, 1.0, 0.0, 0.0, 0.0, 50.0, level);
      SetHeights({0, 10, 20, 30, 40, 50});
      std::fill(gStockGrid.paint, gStockGrid.paint + 6, 0xFF & (PAINT_PENKI | 0x06 | PAINT_UP_CUT));
      gStockGrid.cutLineNumbers[0] = 5;
      SaveStockBackup();
      gReverse.keepPenki = 1;
      gReverse.keepCutDirection = 1;
      // Each height h becomes T - h, T being 10 plus the bottom plus the highest node, so the
      // highest node ends 10 above the bottom. Direction 1 also reverses the columns and direction
      // 2 the rows: node 0 with height 0 becomes 60, at node 2 or node 3.
      ReverseStock(direction);
      // T = 10 + 0 + 50 = 60.
      const std::vector<float> expected =
          direction == 1 ? std::vector<float>{40, 50, 60, 10, 20, 30} : std::vector<float>{30, 20, 10, 60, 50, 40};
      EXPECT_EQ(CurrentHeights(), expected);
      EXPECT_EQ(gStockGrid.paint[3], PAINT_PENKI | PAINT_UP_CUT);
      EXPECT_EQ(gStockGrid.cutLineNumbers[0], 0);
      EXPECT_DOUBLE_EQ(gStockGrid.topZ, 60.0);
      EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, 0.0);
    }
  }
}

TEST_F(StockEditsTest, AStockWhollyBelowTheSearchStartKeepsItsOwnTop) {
  // Heights around -2e7 (or -2e8 after a shift) lie below every start value of
  // the highest-node searches: the edits must still find the stock's own top.
  const std::vector<float> low = {-2e7f, -2.0001e7f, -2.0002e7f, -2.0003e7f, -2.0004e7f, -2.0005e7f};
  const auto makeLow = [&] {
    ResetStockTestState();
    MakeBlock(3, 2, 1.0, 0.0, 0.0, -3e7, -2e7);
    SetHeights(low);
    SaveStockBackup();
  };

  makeLow();
  gZCut = {30.0f, -3e7f, 0, 0};  // limits that change nothing
  CropStockXY(0.0, 0.0, 1.0, 1.0);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, -2e7);

  makeLow();
  gDefineSettings.thinCount = 2;
  ThinStockGrid();
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, -2e7);

  makeLow();
  ReverseStock(1);  // the old highest node (0) lands 10 above the bottom, at column 2
  // Floats near 3e7 are 2 apart, so the sums behind this height are rounded, hence the tolerance
  // of 4.
  EXPECT_NEAR(gStockGrid.heights[2], -3e7 + 10.0, 4.0);

  ResetStockTestState();
  MakeBlock(3, 2, 1.0, 0.0, 0.0, 0.0, 50.0);
  SaveStockBackup();
  gDefineSettings.offsetValue = -2e8f;
  ShiftStockZ();
  // The expected value is summed in float like the heights: near 2e8 floats are 16 apart, so 50 -
  // 2e8 is stored as -199999952, not -199999950.
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, static_cast<double>(50.0f + -2e8f));
  EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, static_cast<double>(50.0f + -2e8f));
}
