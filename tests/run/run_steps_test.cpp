// The stepping of the normal engine: how many kernel positions a move costs,
// where its last step lands, which moves are not cut at all, and that the
// run really lowers the stock.
#include <cmath>

#include "run/run_test_support.h"

TEST(RunStepCount, CeilingOfTheNormalEngineAndTruncationOfTheFastOne) {
  struct Case {
    double length, pitch;
    int kegaki;
    double diameter;
    int normal, fast;
  };
  const Case cases[] = {
      {2.5, 1.0, 0, 0.0, 3, 3},   {2.0, 1.0, 0, 0.0, 2, 2},  {2.005, 1.0, 0, 0.0, 3, 2},
      {0.0001, 1.0, 0, 0.0, 1, 1}, {10.0, 1.0, 1, 2.0, 10, 10}, {3.0, 1.0, 1, 1.0, 6, 6},
      {2.005, 1.0, 1, 8.0, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputeStepCount(c.length, c.pitch, c.kegaki, c.diameter), c.normal) << c.length;
    EXPECT_EQ(ComputeFastStepCount(c.length, c.pitch, c.kegaki, c.diameter), c.fast) << c.length;
  }
}

TEST_F(RunTest, StepTableOfSingleMoves) {
  struct Case {
    const char* move;  // from (1, 5, z0)
    double z0;
    int cuts;
  };
  const Case cases[] = {
      {"G1 X3.5 F100.\n", -1.0, 3},     // 2.5 mm at pitch 1: three steps
      {"G1 X1.0004 F100.\n", -1.0, 0},  // below the least increment: not cut
      {"G1 Z2. F100.\n", -1.0, 0},       // upward pure Z: never cut
      {"G1 Z-3. F100.\n", -1.0, 2},      // downward: stepped like any line
      {"G1 X4. F100.\n", 0.0, 3},        // exactly at the top: stepped
      {"G1 X4. F100.\n", 0.001, 0},      // above the top: not stepped
      {"G0 X4.\n", 0.5, 0},
  };
  for (const Case& c : cases) {
    ResetRunControllerGlobals();
    Program(std::string("G90 G1 X1. Y5. Z") + std::to_string(c.z0) + " F100.\n" + c.move, {1.0, 5.0, c.z0});
    Run(CMD_RUN_REAL_CUT);
    EXPECT_EQ(gRunCounters.cutCalls, c.cuts) << c.move << " from z " << c.z0;
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  }
}

TEST_F(RunTest, LastStepEndsExactlyAtTheMoveEndAndTheStockIsCut) {
  Program("G90 G1 X1. Y5. Z-1. F100.\nG1 X3.5\n", {1.0, 5.0, -1.0});
  Run(CMD_RUN_CUT_AND_SHOW);
  EXPECT_EQ(gRunCounters.cutCalls, 3);  // the first line starts where the run does
  EXPECT_EQ(gControlPoint[0], 3.5);
  EXPECT_EQ(gControlPoint[1], 5.0);
  EXPECT_EQ(gControlPoint[2], -1.0);
  EXPECT_EQ(gRunEndCode, 0);
  // Nodes under the path are down at Z-1, one beyond the tool untouched.
  EXPECT_FLOAT_EQ(Height(4, 10), -1.0f);
  EXPECT_FLOAT_EQ(Height(7, 10), -1.0f);
  EXPECT_FLOAT_EQ(Height(4, 14), 0.0f);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);
}

TEST_F(RunTest, ArcStepsFollowTheCircleAndEndOnItsEnd) {
  // Half circle of radius 2 about (5, 5) at Z-1: length 2 pi, 7 steps.
  Program("G90 G17 G0 X3. Y5. Z-1.\nG2 X7. Y5. I2. J0. F100.\n", {3.0, 5.0, 5.0});
  gStockGrid.topZ = -2.0;  // everything below so only the arc's own steps count
  for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heights[k] = -2.0f;
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunCounters.cutCalls, 0);
  gStockGrid.topZ = 0.0;
  for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heights[k] = 0.0f;
  ResetRunControllerGlobals();
  gControlPoint = {3.0, 5.0, -1.0};
  Program("G90 G17 G1 X3. Y5. Z-1. F100.\nG2 X7. Y5. I2. J0.\n", {3.0, 5.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunCounters.cutCalls, 7);
  EXPECT_EQ(gControlPoint[0], 7.0);
  EXPECT_EQ(gControlPoint[1], 5.0);
  // The clockwise half from (3, 5) to (7, 5) passes over (5, 7).
  EXPECT_FLOAT_EQ(Height(10, 14), -1.0f);
  EXPECT_FLOAT_EQ(Height(10, 6), 0.0f);
}

TEST_F(RunTest, ToolChangeSelectsADefinedPotAndDropsAnUndefinedOne) {
  PutTool(2, TOOL_FLAT, 4.0f);
  PutTool(1, TOOL_FLAT, 2.0f);
  gDefineSettings.heightCheck = 1;  // OUTPUT: one requirement line per tool used
  gLanguageEnglish = 1;
  gOutputDataSettings.lengthDir = dir_ + "/";
  Program("G90 G1 X2. Y2. Z-1. F100.\nG1 X8.\nT3 M6\nG1 Y3.\nT2 M6\nG0 Z5.\nX2. Y8.\nG1 Z-1.\nX8.\n",
          {2.0, 2.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunEndCode, 0);
  EXPECT_EQ(gCurrentToolNo, 2);
  EXPECT_EQ(gCurrentTool.tool.diameter, 4.0f);
  // The 4 mm tool reaches 1.5 mm beside its path at Y8, the 2 mm one not at Y2.
  EXPECT_FLOAT_EQ(Height(10, 13), -1.0f);
  EXPECT_FLOAT_EQ(Height(10, 7), 0.0f);
  std::ifstream file(dir_ + "/height.txt");
  int lines = 0;
  std::string text;
  for (std::string line; std::getline(file, line);) {
    ++lines;
    text += line + "|";
  }
  EXPECT_EQ(lines, 3) << text;
}

TEST_F(RunTest, NurbsCurveIsCutSpanBySpan) {
  // A straight clamped curve of order 4 from X1 to X9 at Y5 Z-1 in two spans
  // of about 4 mm: trunc(length / 1) + 1 sub-steps each.
  Program("G90 G1 X1. Y5. Z-1. F100.\nG06.2 P4 K0. X1. Y5. Z-1. F100.\nK0. X3.\nK0. X5.\nK0. X7.\nK0.5 X9.\n"
          "K1.\nK1.\nK1.\nK1.\n",
          {1.0, 5.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunEndCode, 0);
  EXPECT_GE(gRunCounters.cutCalls, 8);
  EXPECT_LE(gRunCounters.cutCalls, 12);
  EXPECT_NEAR(gControlPoint[0], 9.0, 1e-9);
  EXPECT_NEAR(gControlPoint[1], 5.0, 1e-9);
  EXPECT_FLOAT_EQ(Height(6, 10), -1.0f);
  EXPECT_FLOAT_EQ(Height(18, 10), -1.0f);
  EXPECT_FLOAT_EQ(Height(10, 14), 0.0f);
}

TEST_F(RunTest, ArcUnderARotationRunsInTheTurnedFrame) {
  // The half circle of the arc test, written below the stock and turned a
  // quarter about the origin: it passes over (3, 5) instead of (5, 7).
  Program("G90 G17 G68 X0. Y0. R90.\nG1 X3. Y-5. Z-1. F100.\nG2 X7. Y-5. I2. J0.\nG69\n", {5.0, 3.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunEndCode, 0);
  EXPECT_NEAR(gControlPoint[0], 5.0, 1e-9);
  EXPECT_NEAR(gControlPoint[1], 7.0, 1e-9);
  EXPECT_FLOAT_EQ(Height(6, 10), -1.0f);
  EXPECT_FLOAT_EQ(Height(14, 10), 0.0f);
}

TEST_F(RunTest, PathModesCutNothingAndLeaveTheToolAtTheStart) {
  for (UINT id : {CMD_RUN_TOOL_TIP_PATH, CMD_RUN_COMMAND_POINT_PATH}) {
    ResetRunControllerGlobals();
    Program("G90 G1 X2. Y5. Z-1. F100.\nG1 X8.\nG2 X8. Y9. I0. J2.\n", {1.0, 1.0, 5.0});
    Run(id);
    EXPECT_EQ(gRunCounters.cutCalls, 0) << id;
    EXPECT_EQ(gRunCounters.blocks, 4) << id;  // three moves and the end of the input
    EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK) << id;
    EXPECT_EQ(gControlPoint, (std::array<double, 3>{1.0, 1.0, 5.0})) << id;
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE) << id;
  }
}

// One tall node far from the path makes no move below it a stepped one: each
// move is stepped just as often as on the same stock without that node, in
// the normal and the fast engine, unless the tool can reach the node.
TEST_F(RunTest, AFarTallNodeStepsNoMoreMovesThanWithoutIt) {
  struct Case {
    const char* move;
    std::array<double, 3> start;
    bool nearNode;  // the tool passes by the tall node at (10, 10)
  };
  const Case cases[] = {
      {"G1 Z2. F100.\n", {1.0, 5.0, 10000.0}, false},  // the descent from the stock's top
      {"G0 X8.\n", {1.0, 1.0, 0.5}, false},
      {"G1 X8. Y2. Z-1. F100.\n", {1.0, 1.0, 0.5}, false},
      {"G0 X9.5\n", {3.0, 9.5, 0.5}, true},
      {"G1 Z2. F100.\n", {9.5, 9.5, 30.0}, true},
  };
  for (const UINT command : {CMD_RUN_REAL_CUT, CMD_FAST_SKIP_CUT}) {
    for (const Case& c : cases) {
      int64_t calls[2];
      for (const bool tall : {false, true}) {
        MakeStock(21, 21, 0.5, 0.0);
        if (tall) {
          gStockGrid.heights[20 + 20 * 21] = 10000.0f;
          gStockGrid.topZ = 10000.0;
        }
        ResetRunControllerGlobals();
        Program("G90 G1 X" + std::to_string(c.start[0]) + " Y" + std::to_string(c.start[1]) + " Z" +
                    std::to_string(c.start[2]) + " F100.\n" + c.move,
                c.start);
        Run(command);
        calls[tall] = gRunCounters.cutCalls + gRunCounters.sweepCalls;
        EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
      }
      if (c.nearNode)
        EXPECT_GT(calls[1], calls[0]) << c.move << " in command " << command;
      else
        EXPECT_EQ(calls[1], calls[0]) << c.move << " in command " << command;
    }
  }
}
