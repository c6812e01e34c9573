// The fast engine: which moves are swept whole, which are stepped and with how
// many steps, and its end codes.
#include <string>
#include <vector>

#include "kernel/cut_ahead.h"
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

// A sloped ball move is swept with its cutting part alone: where the holder
// (or a shank wider than the flute) may come down to the stock on it, the
// fast engine cuts it step by step, so that the holder check sees it as the
// normal engine does, on one thread and on bands cutting ahead alike; where
// nothing beyond the flute can reach, the move is still swept whole and cuts
// what the cutting part alone cuts.
TEST_F(RunTest, FastEngineStepsASlopedBallMoveWhoseHolderMayMeetTheStock) {
  enum Reach { ARBOR_HITS, SHANK_HITS, ARBOR_ABOVE };
  struct Case {
    const char* name;
    Reach reach;
    const char* move;  // line 2, from (1, 5, -1): the tip comes down to -2 or below
  };
  const Case cases[] = {
      {"line, holder hits", ARBOR_HITS, "G1 X6. Z-2.\n"},
      {"diagonal line, holder hits", ARBOR_HITS, "G1 X6. Y7. Z-2.\n"},
      {"line, shank hits", SHANK_HITS, "G1 X6. Z-2.\n"},
      {"arc below its centre, holder hits", ARBOR_HITS, "G18 G2 X5. Z-1. I2. K2.\n"},
      {"line, holder above", ARBOR_ABOVE, "G1 X6. Z-2.\n"},
      {"arc, holder above", ARBOR_ABOVE, "G18 G2 X5. Z-1. I2. K2.\n"},
  };
  struct Outcome {
    int alarm = 0, line = 0;  // the run's end code and the line it ended on
    std::vector<float> heights;
    int64_t sweeps = 0, cuts = 0;
    unsigned long long handed = 0;  // sweeps handed ahead to the bands
  };
  auto run = [this](const Case& c, UINT command, int bands, int arborLevel) {
    if (gCutPool.running) StopCutThreads();
    ResetAll();
    gBatchMode = 1;
    gDefineSettings.sound = 0;
    gDefineSettings.progressBar = 0;
    gDefineSettings.movingPitch = 1.0;
    gDefineSettings.arborLevel = arborLevel;
    gDefineSettings.threadncBands = bands;
    gCutAheadMinSweepNodes = 0;  // every sweep that may goes ahead to the bands
    AllocToolArrays();
    MakeStock(21, 21, 0.5, 0.0);
    ToolLengthRecord& length = gToolTable.lengths[1];
    if (c.reach == SHANK_HITS) {
      length.kind = LENGTH_KIND_LENGTH2;  // a 4 mm shank 1.5 mm above the tip
      length.projectionLength = 20.0f;
      length.neckLength = 1.5f;
      length.shankDiameter = 4.0f;
    } else {
      length.kind = LENGTH_KIND_LENGTH;
      length.projectionLength = c.reach == ARBOR_HITS ? 1.5f : 30.0f;
      ArborRecord& arbor = gToolTable.arbors[1];
      arbor.defined = 1;
      arbor.stepCount = 1;
      arbor.diameters[0] = 6.0f;
      arbor.heights[0] = 10.0f;
    }
    PutTool(1, TOOL_BALL, 2.0f);
    AllocWorkerArrays();
    gRunCounters = RunCounters{};
    // A shallow sloped move first, which may still be pending on the bands.
    Program(std::string("G90 G17 G1 X1. Y5. Z-1. F100.\n") + c.move + "G1 X8. Z-0.5\nM30\n", {0.0, 5.0, -0.5});
    Run(command);
    Outcome out;
    out.alarm = gRunEndCode;
    out.line = gNcReader.lineNo;
    out.heights.assign(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
    out.sweeps = gRunCounters.sweepCalls;
    out.cuts = gRunCounters.cutCalls;
    out.handed = PositionsHandedAhead();
    FreeWorkerArrays();
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome normal = run(c, CMD_RUN_REAL_CUT, 0, ARBOR_CHECK_YES);
    const Outcome unchecked = run(c, CMD_FAST_CUT_AND_SHOW, 0, ARBOR_CHECK_NO);
    const Outcome alone = run(c, CMD_FAST_CUT_AND_SHOW, 0, ARBOR_CHECK_YES);
    if (c.reach == ARBOR_ABOVE) {
      EXPECT_EQ(normal.alarm, ALARM_NONE);
      EXPECT_EQ(alone.alarm, ALARM_NONE);
      EXPECT_EQ(alone.sweeps, unchecked.sweeps);
      EXPECT_EQ(alone.cuts, 0);
      EXPECT_EQ(alone.heights, unchecked.heights);
    } else {
      EXPECT_EQ(normal.alarm, c.reach == SHANK_HITS ? ALARM_TOOL_SIDE : ALARM_ARBOR);
      EXPECT_EQ(normal.line, 2);
      EXPECT_EQ(alone.alarm, normal.alarm);
      EXPECT_EQ(alone.line, normal.line);
      EXPECT_GT(alone.cuts, 0);
    }
    const Outcome banded = run(c, CMD_FAST_CUT_AND_SHOW, 3, ARBOR_CHECK_YES);
    EXPECT_GT(banded.handed, 0u);
    EXPECT_EQ(banded.alarm, alone.alarm);
    EXPECT_EQ(banded.line, alone.line);
    EXPECT_EQ(banded.heights, alone.heights);
    EXPECT_EQ(banded.sweeps, alone.sweeps);
    EXPECT_EQ(banded.cuts, alone.cuts);
  }
  gCutAheadMinSweepNodes = CUT_AHEAD_MIN_SWEEP_NODES;
}
