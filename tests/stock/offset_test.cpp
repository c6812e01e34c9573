#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/cut_pool.h"
#include "platform/window/key_state.h"
#include "run/program_modes.h"
#include "stock/stock_services.h"
#include "stock/surface_offset.h"
#include "stock_test_support.h"

namespace {

class OffsetTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    ResetStockServices();
    ResetKeyState();
    gDefineSettings.progressBar = 0;
  }
  void TearDown() override {
    ResetKeyState();
    FreeWorkerArrays();
    ResetStockServices();
    StockTest::TearDown();
  }
  // An n x n grid at pitch 1 for OffsetHeightGrid, all heights base.
  std::vector<float> Flat(int n, float base) {
    MakeBlock(n, n, 1.0, 0.0, 0.0, -10.0, 0.0);
    return std::vector<float>(static_cast<size_t>(n) * n, base);
  }
  std::vector<float> Offset(const std::vector<float>& source, double v, int workers) {
    gDefineSettings.threadnoBands = workers;
    std::vector<float> out = source;
    EXPECT_EQ(OffsetHeightGrid(out.data(), source.data(), v), 1);
    return out;
  }
};

TEST_F(OffsetTest, RadiusBelowOnePitchShiftsNormalAndKeepsHorizon) {
  std::vector<float> src = Flat(5, 0.0f);
  src[12] = 4.0f;
  gOffsetMode.direction = OFFSET_NORMAL;
  std::vector<float> normal = Offset(src, 0.5, 0);
  for (size_t k = 0; k < src.size(); ++k) EXPECT_FLOAT_EQ(normal[k], src[k] + 0.5f) << k;
  gOffsetMode.direction = OFFSET_HORIZON;
  EXPECT_EQ(Offset(src, -0.5, 0), src);
}

TEST_F(OffsetTest, NormalOffsetOfASpikeIsASphericalCapOnAnyNumberOfWorkers) {
  const int n = 11;
  std::vector<float> src = Flat(n, 0.0f);
  const float H = 2.0f, v = 3.0f;
  src[5 + 5 * n] = H;
  gOffsetMode.direction = OFFSET_NORMAL;
  std::vector<float> inline_ = Offset(src, v, 0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const double d2 = (i - 5) * (i - 5) + (j - 5) * (j - 5);
      double expected = v;
      if (d2 <= v * v) expected = std::max<double>(v, H + v * std::sqrt(1.0 - d2 / (v * v)));
      EXPECT_NEAR(inline_[i + j * n], expected, 1e-5) << i << "," << j;
    }
  for (int workers : {1, 3, 4}) EXPECT_EQ(Offset(src, v, workers), inline_) << workers;
  // The pool's own handle array serves the workers as well.
  gDefineSettings.threadnoBands = 4;
  AllocWorkerArrays();
  EXPECT_EQ(Offset(src, v, 4), inline_);
}

TEST_F(OffsetTest, HorizonWidensAndNarrowsARaisedBlockByTheDisc) {
  const int n = 9;
  std::vector<float> src = Flat(n, 0.0f);
  for (int j = 2; j <= 6; ++j)
    for (int i = 2; i <= 6; ++i) src[i + j * n] = 10.0f;
  gOffsetMode.direction = OFFSET_HORIZON;
  std::vector<float> narrow = Offset(src, -1.0, 2);
  std::vector<float> wide = Offset(src, 1.0, 0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const bool inner = i >= 3 && i <= 5 && j >= 3 && j <= 5;
      EXPECT_FLOAT_EQ(narrow[i + j * n], inner ? 10.0f : 0.0f) << i << "," << j;
      // Radius 1: the disc is the node and its four edge neighbours.
      const int dx = i < 2 ? 2 - i : i > 6 ? i - 6 : 0;
      const int dy = j < 2 ? 2 - j : j > 6 ? j - 6 : 0;
      EXPECT_FLOAT_EQ(wide[i + j * n], dx + dy <= 1 ? 10.0f : 0.0f) << i << "," << j;
    }
}

TEST_F(OffsetTest, NodesWithoutHeightStayAndDoNotPullNeighboursDown) {
  std::vector<float> src = Flat(5, 1.0f);
  for (int j = 0; j < 5; ++j) src[j * 5] = BASIC_MODEL_NO_HEIGHT;
  for (int direction : {OFFSET_NORMAL, OFFSET_HORIZON}) {
    gOffsetMode.direction = direction;
    std::vector<float> out = Offset(src, -2.0, 0);
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(out[j * 5], BASIC_MODEL_NO_HEIGHT);
      EXPECT_FLOAT_EQ(out[1 + j * 5], direction == OFFSET_NORMAL ? -1.0f : 1.0f);
    }
  }
}

TEST_F(OffsetTest, SlicesAreEqualContiguousBands) {
  const int expected[4][2] = {{0, 2}, {2, 5}, {5, 7}, {7, 10}};
  for (int k = 0; k < 4; ++k) {
    int from, to;
    OffsetSliceRows(10, 4, k, &from, &to);
    EXPECT_EQ(from, expected[k][0]);
    EXPECT_EQ(to, expected[k][1]);
  }
}

TEST_F(OffsetTest, EscapeStopsTheRunAndLeavesTheRestOfTheRows) {
  std::vector<float> src = Flat(6, 0.0f);
  gOffsetMode.direction = OFFSET_NORMAL;
  // In line: Esc goes down at the third node; each later row gets one node.
  ScriptKeyDownAtQuery(VK_ESCAPE, 3);
  std::vector<float> out(src.size(), 7.0f);
  EXPECT_EQ(OffsetHeightGrid(out.data(), src.data(), 1.0), 0);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[i + j * 6], (j == 0 ? i < 3 : i < 1) ? 1.0f : 7.0f);
  // Workers stop too and are all joined before the call returns.
  SetKeyDown(VK_ESCAPE, true);
  gDefineSettings.threadnoBands = 3;
  EXPECT_EQ(OffsetHeightGrid(out.data(), src.data(), 1.0), 0);
  // Unattended work never stops on the key.
  gBatchMode = 1;
  EXPECT_EQ(OffsetHeightGrid(out.data(), src.data(), 1.0), 1);
  gBatchMode = 0;
}

TEST_F(OffsetTest, StockOffsetReadsTheBackupAndMovesTheBottomDown) {
  // Without backup layers a copy of the stock is the source.
  for (int level : {DATA_LEVEL_ALL, DATA_LEVEL_NO_BACKUP}) {
    MakeBlock(5, 5, 1.0, 0.0, 0.0, 0.0, 5.0, level);
    std::vector<float> h(25, 5.0f);
    h[12] = 0.5f;
    SetHeights(h);
    gStockGrid.paint[3] = 6;
    SaveStockBackup();
    gOffsetMode.direction = OFFSET_NORMAL;
    EXPECT_EQ(OffsetStockSurface(0.0), 0);
    EXPECT_EQ(OffsetStockSurface(-1.0), 1);
    EXPECT_FLOAT_EQ(gStockGrid.heights[12], -0.5f);
    EXPECT_FLOAT_EQ(gStockGrid.heights[0], 4.0f);
    EXPECT_FLOAT_EQ(gStockGrid.heights[7], 0.5f);  // one pitch away: the ball's rim
    EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, -0.5);
    EXPECT_DOUBLE_EQ(gStockGrid.baseZ, -0.5);
    EXPECT_DOUBLE_EQ(gStockGrid.topZ, 4.0);
    EXPECT_EQ(CurrentPaint(), std::vector<int>(25, 0));
    // The backup still holds the stock before the offset.
    if (level == DATA_LEVEL_ALL) {
      EXPECT_FLOAT_EQ(OtherHeightLayer()[12], 0.5f);
    }
    ResetStockTestState();
  }
}

TEST_F(OffsetTest, AStockWhollyBelowTheSearchStartKeepsItsOwnTop) {
  MakeBlock(3, 3, 1.0, 0.0, 0.0, -3e8, -2e8);
  SaveStockBackup();
  gOffsetMode.direction = OFFSET_NORMAL;
  ASSERT_EQ(OffsetStockSurface(64.0), 1);
  const std::vector<float> h = CurrentHeights();
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, *std::max_element(h.begin(), h.end()));
  EXPECT_LT(gStockGrid.topZ, -1e8);
}

TEST_F(OffsetTest, PaintedPartWithinSparesUnpaintedNodesOutwardReachesThem) {
  for (bool outward : {false, true}) {
    MakeBlock(5, 5, 1.0, 0.0, 0.0, 0.0, 5.0);
    gStockGrid.paint[12] = PAINT_PENKI;
    gStockGrid.paint[13] = PAINT_PENKI;
    SaveStockBackup();
    gOffsetMode.direction = OFFSET_NORMAL;
    EXPECT_EQ(outward ? OffsetPaintedCellsOutward(2.0) : OffsetPaintedCellsWithin(2.0), 1);
    const float cap = 5.0f + 2.0f * std::sqrt(0.75f);  // one pitch from a seed
    EXPECT_FLOAT_EQ(gStockGrid.heights[12], 7.0f);
    EXPECT_FLOAT_EQ(gStockGrid.heights[13], 7.0f);
    EXPECT_EQ(gStockGrid.paint[12], 0);
    EXPECT_FLOAT_EQ(gStockGrid.heights[11], outward ? cap : 5.0f);
    EXPECT_EQ(gStockGrid.paint[11], 0);
    EXPECT_FLOAT_EQ(gStockGrid.heights[10], 5.0f);  // two pitches: the rim of the ball
    EXPECT_DOUBLE_EQ(gStockGrid.topZ, 7.0);
    ResetStockTestState();
  }
}

}  // namespace
