// The fast engine: which moves are swept whole, which are stepped and with how
// many steps, and its end codes.
#include "kernel/cut_pool.h"
#include "kernel/cut_services.h"
#include "kernel/sweep_cutter.h"
#include "run/cut_inputs.h"
#include "run/run_test_support.h"

TEST_F(RunTest, FastEngineSweepsWhatHasAClosedFormAndStepsTheRest) {
  struct Case {
    const char* name;
    int type;
    const char* move;  // from (1, 5, -1)
    int sweeps, minCuts, maxCuts;
  };
  const Case cases[] = {
      {"planar line, flat", TOOL_FLAT, "G1 X8. F100.\n", 1, 0, 0},
      {"sloped line, flat", TOOL_FLAT, "G1 X4. Z-2. F100.\n", 0, 4, 4},  // trunc(3.162 + 0.99)
      {"sloped line, ball", TOOL_BALL, "G1 X4. Z-2. F100.\n", 1, 0, 0},
      {"plunge", TOOL_FLAT, "G1 Z-3. F100.\n", 0, 1, 1},
      {"helix", TOOL_FLAT, "G2 X5. Y5. Z-2. I2. J0. F100.\n", 0, 7, 7},  // trunc(6.36 + 0.99)
      {"plane arc", TOOL_FLAT, "G2 X5. Y5. I2. J0. F100.\n", 1, 0, 7},
  };
  for (const Case& c : cases) {
    MakeStock(21, 21, 0.5, 0.0);
    ResetRunControllerGlobals();
    PutTool(1, c.type, 2.0f);
    Program(std::string("G90 G17 G1 X1. Y5. Z-1. F100.\n") + c.move, {1.0, 5.0, -1.0});
    Run(CMD_FAST_CUT_AND_SHOW);
    EXPECT_EQ(gRunCounters.sweepCalls, c.sweeps) << c.name;
    EXPECT_GE(gRunCounters.cutCalls, c.minCuts) << c.name;
    EXPECT_LE(gRunCounters.cutCalls, c.maxCuts) << c.name;
    EXPECT_EQ(gRunEndCode, 0) << c.name;
    EXPECT_EQ(gFastEngine, 0) << c.name;
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE) << c.name;
  }
}

TEST_F(RunTest, FastEngineCutsTheStockAndEndsWithItsOwnCodes) {
  struct Case {
    const char* program;
    int limit;
    int code;
  };
  const Case cases[] = {
      {"G90 G1 X2. Y5. Z-1. F100.\nG1 X8.\n", 0, ALARM_NONE},
      {"G90 G0 X2. Y5. Z-1.\n", 0, ALARM_G00_INTERFERENCE},
      // A LIMIT tool never raises an overload in the fast engine.
      {"G90 G1 X2. Y5. Z-1. F100.\nG1 X8.\n", 1, ALARM_NONE},
  };
  for (const Case& c : cases) {
    MakeStock(21, 21, 0.5, 0.0);
    ResetRunControllerGlobals();
    ResetInterferenceGlobals();
    gToolTable.limits[1] = ToolLimitRecord{};
    if (c.limit) gToolTable.limits[1] = ToolLimitRecord{LIMIT_KIND_LIMIT, {0.001f, 0.001f, 0.001f, 0.001f}};
    Program(c.program, {2.0, 5.0, 1.0});
    Run(CMD_FAST_SKIP_CUT);
    EXPECT_EQ(gRunEndCode, c.code) << c.program;
    EXPECT_EQ(gFastEngine, 0);
  }
  EXPECT_FLOAT_EQ(Height(10, 10), -1.0f);
  EXPECT_FLOAT_EQ(Height(10, 14), 0.0f);
}

// A program that links the run without the shell (a benchmark, a tool) has
// nobody else to install the cutters' inputs: both engines install them as a
// run starts, or the cutters would cut at a tool point they were never given.
TEST_F(RunTest, BothEnginesCutWhenNothingElseInstalledTheCuttersInputs) {
  for (UINT command : {CMD_RUN_REAL_CUT, CMD_FAST_SKIP_CUT}) {
    MakeStock(21, 21, 0.5, 0.0);
    ResetRunControllerGlobals();
    ResetInterferenceGlobals();
    SetCutServices(CutServices{});
    Program("G90 G1 X2. Y5. Z-1. F100.\nG1 X8.\n", {2.0, 5.0, 1.0});
    Run(command);
    EXPECT_FLOAT_EQ(Height(10, 10), -1.0f) << command;
    EXPECT_FLOAT_EQ(Height(10, 14), 0.0f) << command;
  }
  InstallCutServices();
}

// With threadnc the fast engine's sweeps are cut on the pool's bands: the
// pool lives from the start to the end of the run (also while held) and the
// stock is the one a single thread leaves.
TEST_F(RunTest, FastEngineCutsOnItsBandsAsOnOneThread) {
  const char* program = "G90 G1 X2. Y2. Z-1. F100.\nG1 X8. Y7.\nG1 X3.\nG1 X1. Y5.\nG2 X5. Y5. I2. J0.\nG1 Y9. Z-0.5\n";
  auto grid = [] {
    const StockGrid& g = gStockGrid;
    std::vector<float> v(g.heights, g.heights + g.nodeCount);
    for (int k = 0; k < g.nodeCount; ++k) v.push_back(g.paint[k]);
    return v;
  };
  PutTool(1, TOOL_BALL, 2.0f);
  Program(program, {2.0, 2.0, -1.0});
  Run(CMD_FAST_CUT_AND_SHOW);
  const std::vector<float> alone = grid();
  MakeStock(21, 21, 0.5, 0.0);
  EXPECT_NE(grid(), alone);  // the program cuts

  gSweepMinNodesPerPiece = 0;  // every sweep in as many pieces as it has lines
  gDefineSettings.threadncBands = 3;
  AllocWorkerArrays();
  Program(program, {2.0, 2.0, -1.0});
  Run(CMD_FAST_CUT_AND_SHOW);
  EXPECT_EQ(gCutPool.running, 0);
  EXPECT_EQ(grid(), alone);

  MakeStock(21, 21, 0.5, 0.0);
  gStopMode = STOP_MODE_SINGLE_BLOCK;
  Program(program, {2.0, 2.0, -1.0});
  Run(CMD_FAST_CUT_AND_SHOW);
  ASSERT_EQ(gRunPaused, 1);
  EXPECT_EQ(gCutPool.running, 1);
  EXPECT_GT(gCutPool.threadCount, 0);
  EndHeldRun(nullptr, 1);
  EXPECT_EQ(gCutPool.running, 0);
  gSweepMinNodesPerPiece = SWEEP_MIN_NODES_PER_PIECE;
  FreeWorkerArrays();
}
