// What a run draws while it works: the real-cut mode the tool after each
// cutting step, the cut-and-show mode nothing until its end, batch mode
// nothing at all.
#include "run/run_test_support.h"
#include "view/redraw.h"

TEST_F(RunTest, DrawingPerModeWhileTheRunWorks) {
  struct Case {
    int batch;
    UINT id;
    int minToolRedraws, maxToolRedraws;
  };
  const Case cases[] = {
      {0, CMD_RUN_REAL_CUT, 7, 100},  // six cutting steps and the end
      {0, CMD_RUN_CUT_AND_SHOW, 1, 1},  // the end only
      {1, CMD_RUN_REAL_CUT, 0, 0},
      {1, CMD_RUN_CUT_AND_SHOW, 0, 0},
  };
  gDefineSettings.toolDisplay = 1;
  for (const Case& c : cases) {
    MakeStock(21, 21, 0.5, 0.0);
    ResetRedrawGlobals();
    gBatchMode = c.batch;
    Program("G90 G1 X2. Y5. Z-1. F100.\nG1 X8.\n", {2.0, 5.0, -1.0});
    Run(c.id);
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
    EXPECT_GE(gRedrawCalls.toolAt, c.minToolRedraws) << c.id << " batch " << c.batch;
    EXPECT_LE(gRedrawCalls.toolAt, c.maxToolRedraws) << c.id << " batch " << c.batch;
  }
}

// The NC cell's number follows the run: the line of the main file just read.
TEST_F(RunTest, TheNcCellShowsTheNumberOfTheLineBeingRun) {
  MakeStock(21, 21, 0.5, 0.0);
  gBatchMode = 0;
  Program("G90 G1 X2. Y5. Z-1. F100.\nG1 X8.\nG1 Y9.\n", {2.0, 5.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gNcReader.shownLineNo, 3);
}
