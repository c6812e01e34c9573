// Stocks defined by two points and about the work origin.
#include <cmath>

#include "shell/dialogs/stock_dialogs.h"
#include "stock_cmd_support.h"
#include "run/run_positions.h"

namespace {

TEST_F(StockCommandTest, ReversedAxesAreNamedInOrderAndLeaveTheStock) {
  struct Case {
    double box[6];
    const char* message;
  };
  const Case cases[] = {
      {{10, 0, 0, 10, 5, 5}, "The maximum and the minimum of X value are reversed."},
      {{0, 10, 0, 5, 2, 5}, "The maximum and the minimum of Y value are reversed."},
      {{0, 0, 5, 5, 5, -1}, "The maximum and the minimum of Z value are reversed."},
      {{9, 9, 9, 0, 0, 0}, "The maximum and the minimum of X value are reversed."},
      {{0, 0, 0, NAN, 5, 5}, "The maximum and the minimum of X value are reversed."},
  };
  gLanguageEnglish = 1;
  MakeStock(3, 4);
  for (const Case& c : cases) {
    ResetMessageBoxes();
    const double* b = c.box;
    EXPECT_EQ(DefineStockBox(b[0], b[1], b[2], b[3], b[4], b[5]), 0);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, c.message);
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "VESKAL2000");
    EXPECT_EQ(gStockGrid.nx, 3);
    EXPECT_EQ(gStockGrid.ny, 4);
  }
}

TEST_F(StockCommandTest, ABoxBeyondTheFloatRangeIsRefusedAndLeavesTheStock) {
  // Its heights or points would be infinite as floats.
  const double cases[][6] = {
      {0, 0, 0, 80, 60, 1e39}, {0, 0, -1e39, 80, 60, 0}, {-1e39, 0, 0, 80, 60, 5}, {0, 0, 0, 80, 3.5e38, 5}};
  gLanguageEnglish = 1;
  MakeStock(3, 4);
  const double pitch = gStockGrid.pitch;
  for (const double* b : cases) {
    ResetMessageBoxes();
    EXPECT_EQ(DefineStockBox(b[0], b[1], b[2], b[3], b[4], b[5]), 0) << b[2] << " " << b[5];
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, "The box reaches beyond the range of the stock (3.4e38 millimetres).");
    EXPECT_EQ(gStockGrid.nx, 3);
    EXPECT_EQ(gStockGrid.ny, 4);
    EXPECT_EQ(gStockGrid.pitch, pitch);
  }
  // The lowest float is a height like any other.
  ResetMessageBoxes();
  EXPECT_EQ(DefineStockBox(0, 0, -3.4e38, 8, 6, 0), 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(StockCommandTest, ReversedBoxInUnattendedWorkIsLoggedNotShown) {
  gBatchMode = 1;
  EXPECT_EQ(DefineStockBox(0, 0, 0, -5, 5, 5), 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_NE(ReadLog().find("X値の最大最小が逆転しています"), std::string::npos);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_NONE);
}

TEST_F(StockCommandTest, TwoPointBoxSnapsToTheLatticeWithAtLeastTwoNodes) {
  gDefineSettings.newStockPitch = 1.0;
  gControlPoint = {1, 2, 3};
  ASSERT_EQ(DefineStockBox(5, 6, -1, 5.4, 9.0, 20), 1);
  const StockGrid& g = gStockGrid;
  EXPECT_EQ(g.nx, 2);  // 0.4 of a pitch still gives two nodes
  EXPECT_EQ(g.ny, 4);
  EXPECT_DOUBLE_EQ(g.maxX, 6.0);
  EXPECT_DOUBLE_EQ(WorkBox()[3], 6.0);  // x2 rewritten to x1 + pitch
  EXPECT_DOUBLE_EQ(g.originX, 5.0);
  EXPECT_DOUBLE_EQ(g.bottomZ, -1.0);
  EXPECT_DOUBLE_EQ(g.topZ, 20.0);
  EXPECT_EQ(g.state, STOCK_STATE_BLOCK);
  EXPECT_FLOAT_EQ(g.heights[g.nodeCount - 1], 20.0f);
  // BOX-TOP: the control point over the origin at the top, kept as the second position.
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{5, 6, 20}));
  EXPECT_EQ(gSavedControlPoint, gControlPoint);
  EXPECT_TRUE(gStockFilePath.empty());
}

TEST_F(StockCommandTest, ControlPointOfANewStockFollowsItsMode) {
  struct Case {
    int mode;
    std::array<double, 3> before, after;
  };
  const Case cases[] = {
      {NEW_CP_BOX_TOP, {7, 7, 7}, {0, 0, 10}},
      {NEW_CP_CURRENT, {7, 7, 2}, {7, 7, 10}},
      {NEW_CP_CURRENT, {7, 7, 50}, {7, 7, 50}},
      {NEW_CP_SPECIFY, {7, 7, 7}, {1, 2, 3}},
  };
  gDefineSettings.specifiedPoint[0] = 1;
  gDefineSettings.specifiedPoint[1] = 2;
  gDefineSettings.specifiedPoint[2] = 3;
  for (const Case& c : cases) {
    gDefineSettings.newControlPoint = c.mode;
    gControlPoint = c.before;
    ASSERT_EQ(DefineStockBox(0, 0, 0, 10, 10, 10), 1);
    EXPECT_EQ(gControlPoint, c.after) << c.mode;
  }
}

TEST_F(StockCommandTest, APitchOfZeroOrAGridTooLargeIsRefusedAndTheStockKept) {
  gLanguageEnglish = 1;
  MakeStock(3, 4);
  gDefineSettings.minimumPitch = 0.0;
  gDefineSettings.newStockPitch = 0.0;
  EXPECT_EQ(DefineStockBox(0, 0, 0, 10, 10, 10), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "The pitch is 0.0 or less.");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Warning");

  // 10^8 x 10^8 nodes: the counts pass 32 bits.
  ResetMessageBoxes();
  gDefineSettings.newStockPitch = 1e-6;
  EXPECT_EQ(DefineStockBox(0, 0, 0, 100, 100, 10), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Memory over! Try again!");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Work Size");
  EXPECT_EQ(gStockGrid.nx, 3);
  EXPECT_DOUBLE_EQ(gStockGrid.pitch, 1.0);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK);
}

TEST_F(StockCommandTest, AutomaticPitchKeepsTheNodeBudget) {
  gDefineSettings.autoPitch = 1;
  gDefineSettings.autoPitchTarget = 20000;
  ASSERT_EQ(DefineStockBox(0, 0, 0, 100, 100, 10), 1);
  // 0.5 gives 201 x 201 nodes, too many; 1.0 gives 101 x 101.
  EXPECT_DOUBLE_EQ(gStockGrid.pitch, 1.0);
  EXPECT_DOUBLE_EQ(gDefineSettings.newStockPitch, 1.0);
}

TEST_F(StockCommandTest, InteractiveTwoPointDefinitionNeedsOk) {
  double* box = WorkBox();
  const double values[6] = {0, 0, 0, 4, 3, 2};
  std::copy(values, values + 6, box);
  ScriptDialog(IDD_DEFINE_TWO_POINTS, {DialogCancel()});
  EXPECT_EQ(HandleStockCommand(nullptr, IDM_DEFINE_STOCK_TWO_POINTS, 0), 1);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_NONE);
  ScriptDialog(IDD_DEFINE_TWO_POINTS, {DialogOk()});
  HandleStockCommand(nullptr, IDM_DEFINE_STOCK_TWO_POINTS, 0);
  EXPECT_EQ(gStockGrid.nx, 5);
  EXPECT_EQ(gStockGrid.ny, 4);
}

TEST_F(StockCommandTest, OriginDefinitionPlacesTheBoxByAnchor) {
  struct Case {
    int anchor;
    double originX, maxX;
  };
  // Size 100, margins 2 (minimum side) and 3, EXOFS X 10, G54 X 5.
  const Case cases[] = {{-1, 13.0, 118.0}, {0, -37.0, 68.0}, {1, -87.0, 18.0}};
  gWorkOffsets.entries[0][0] = 10.0;
  gWorkOffsets.entries[1][0] = 5.0;
  gNcModal.workOffsetIndex = 1;
  for (const Case& c : cases) {
    OriginBox& s = gOriginBox;
    s.anchor[0] = c.anchor;
    s.size[0] = 100.0;
    s.marginMin[0] = 2.0;
    s.marginMax[0] = 3.0;
    s.anchor[1] = -1;
    s.size[1] = 20.0;
    s.anchor[2] = 1;
    s.size[2] = 30.0;
    ASSERT_EQ(DefineStockAboutOrigin(), 1);
    const StockGrid& g = gStockGrid;
    EXPECT_DOUBLE_EQ(g.originX, c.originX) << c.anchor;
    EXPECT_DOUBLE_EQ(g.maxX, c.maxX) << c.anchor;
    EXPECT_EQ(g.nx, 106);
    EXPECT_DOUBLE_EQ(g.bottomZ, -30.0);
    EXPECT_DOUBLE_EQ(g.topZ, 0.0);
    EXPECT_DOUBLE_EQ(WorkBox()[0], c.originX);
    EXPECT_DOUBLE_EQ(WorkBox()[5], 0.0);
  }
}

TEST_F(StockCommandTest, OriginDefinitionRefusesNegativeSizes) {
  gLanguageEnglish = 1;
  gOriginBox.size[1] = -20.0;
  EXPECT_EQ(DefineStockAboutOrigin(), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "The maximum and the minimum of Y value are reversed.");
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_NONE);
}

}  // namespace
