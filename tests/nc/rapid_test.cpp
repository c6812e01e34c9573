// Rapid moves split as the axes travel them.
#include <algorithm>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "driver_test_support.h"
#include "kernel/stock_grid.h"
#include "nc/pending_moves.h"
#include "nc/rapid_split.h"

namespace {

class RapidTest : public DriverTest {
 protected:
  void TearDown() override {
    ResetStockGridGlobals();
    DriverTest::TearDown();
  }

  static std::string Split(int mode, const double s[3], const double e[3], int32_t* countOut = nullptr) {
    double points[NC_SPLIT_POINT_MAX][3];
    int32_t count = countOut ? *countOut : 0;
    SplitRapidMove(mode, s, e, count, points);
    if (countOut) *countOut = count;
    std::string out;
    if (mode == G00_MODE_ASYNC2) return out;
    for (int32_t k = 0; k < count; ++k) out += Format(points[k]) + "|";
    return out;
  }

  // A 31 x 21 stock of pitch 1 at the origin, 10 high, with one node raised.
  static void MakeStock(int i, int j, float height) {
    StockGrid& g = gStockGrid;
    g.nx = 31;
    g.ny = 21;
    g.pitch = 1.0;
    ASSERT_EQ(AllocStockGrid(1), 1);
    g.state = STOCK_STATE_BLOCK;
    for (int k = 0; k < g.nodeCount; ++k) g.heights[k] = -10.0f;
    g.heights[i + j * g.nx] = height;
  }
};

TEST_F(RapidTest, EqualSpeedLegs) {
  const double s[3] = {0, 0, 0}, e[3] = {10, 4, 0};
  EXPECT_EQ(Split(G00_MODE_ASYNC1, s, e), "4.000 4.000 0.000|10.000 4.000 0.000|");
  const double e3[3] = {-10, 4, 2};
  EXPECT_EQ(Split(G00_MODE_ASYNC1, s, e3), "-2.000 2.000 2.000|-4.000 4.000 2.000|-10.000 4.000 2.000|");
  // One axis, equal distances, LINE, or a rotation in force: one move.
  const double along[3] = {0, 0, 7}, diagonal[3] = {5, -5, 0};
  EXPECT_EQ(Split(G00_MODE_ASYNC1, s, along), "");
  EXPECT_EQ(Split(G00_MODE_ASYNC1, s, diagonal), "");
  EXPECT_EQ(Split(G00_MODE_LINE, s, e), "");
  gNcModal.rotationMode = 2;
  EXPECT_EQ(Split(G00_MODE_ASYNC1, s, e), "");
  gNcModal.rotationMode = 0;
  gController.g00PathLine = 1;
  gRunMode = RUN_MODE_TOOL_TIP_PATH;
  EXPECT_EQ(Split(G00_MODE_ASYNC1, s, e), "");
}

TEST_F(RapidTest, AccelerationProfileSegments) {
  gDefineSettings.movingPitch = 1.0;
  const double s[3] = {0, 0, 0}, diagonal[3] = {5, 5, 0};
  int32_t count = -1;
  Split(G00_MODE_ASYNC2, s, diagonal, &count);
  EXPECT_EQ(count, -1);  // equal distances and dynamics: left as it was

  // X travels ten times as far: it decides the time, and Y waits at its end.
  const double e[3] = {100, 10, 0};
  Split(G00_MODE_ASYNC2, s, e, &count);
  ASSERT_EQ(count, 100);
  double before[3] = {0, 0, 0}, p[3];
  for (int32_t k = 1; k <= count; ++k) {
    RapidAxisPositionAtTime(count, k, p);
    for (int a = 0; a < 2; ++a) EXPECT_GE(p[a], before[a] - 1e-9) << k;
    for (int a = 0; a < 3; ++a) before[a] = p[a];
  }
  EXPECT_EQ(Format(p), "100.000 10.000 0.000");
  RapidAxisPositionAtTime(count, count / 2, p);
  EXPECT_NEAR(p[0], 50.0, 1e-9);  // half the time: X accelerated over half its way
  EXPECT_DOUBLE_EQ(p[1], 10.0);
  RapidAxisPositionAtTime(count, 10, p);
  EXPECT_NEAR(p[0], 100.0 * 0.2 * 0.2 * 0.5, 1e-9);  // a t^2 / 2 with a = 100 mm/s^2

  gDefineSettings.movingPitch = 0.0;
  Split(G00_MODE_ASYNC2, s, e, &count);
  EXPECT_EQ(count, 0);  // no step length: one move
}

TEST_F(RapidTest, UnknownOrderTakesTheWorstCase) {
  const double s[3] = {0, 0, 50}, e[3] = {30, 20, -5};
  // No stock: Z first, then both L-shaped ways at the end height.
  const std::string both =
      "0.000 0.000 -5.000|0.000 20.000 -5.000|30.000 20.000 -5.000|0.000 0.000 -5.000|"
      "30.000 0.000 -5.000|30.000 20.000 -5.000|";
  EXPECT_EQ(Split(G00_MODE_UNKNOWN, s, e), both);
  MakeStock(30, 20, -10.0f);  // lower than -5 everywhere
  EXPECT_EQ(Split(G00_MODE_UNKNOWN, s, e), both);
  ResetStockGridGlobals();
  MakeStock(12, 7, 3.0f);  // one node stands above the end height
  EXPECT_EQ(Split(G00_MODE_UNKNOWN, s, e), "0.000 0.000 -5.000|12.000 7.000 -5.000|30.000 20.000 -5.000|");
}

TEST_F(RapidTest, DriverHandsOutTheSegmentsOnePerCall) {
  gController.g00Mode = G00_MODE_ASYNC1;
  Run("G00 X10. Y4.\nG01 X0 F100.\nG00 X-5. Y1. Z3.\n");
  EXPECT_EQ(Moves(), "G0 4.000 4.000 0.000|G0 10.000 4.000 0.000|G1 0.000 4.000 0.000|"
                     "G0 -3.000 1.000 3.000|G0 -5.000 1.000 3.000|");
}

TEST_F(RapidTest, DriverHandsOutTimeSegmentsUnderAsync2) {
  gController.g00Mode = G00_MODE_ASYNC2;
  gDefineSettings.movingPitch = 10.0;
  Run("G00 X100. Y10.\nG01 X0\n");
  const std::string moves = Moves();
  EXPECT_EQ(std::count(moves.begin(), moves.end(), '|'), 11) << moves;
  EXPECT_NE(moves.find("G0 100.000 10.000 0.000|G1 0.000 10.000 0.000|"), std::string::npos) << moves;
  EXPECT_EQ(moves.find("G0 100.000 10.000 0.000|G0"), std::string::npos) << moves;  // the end comes once
}

TEST_F(RapidTest, TheCheckPassDoesNotSplit) {
  gController.g00Mode = G00_MODE_ASYNC1;
  gCheckPassActive = 1;
  Run("G00 X10. Y4.\n");
  EXPECT_EQ(Moves(), "G0 10.000 4.000 0.000|");
}

}  // namespace
