// Holds of a run: single block, wait M-code marker files, the optimising run
// that never holds, and what continue and end may do while a run is held.
#include <filesystem>

#include "../platform/file_size_limit.h"
#include "run/run_test_support.h"
#include "run/program_modes.h"

namespace {

// Continues every hold until the run is idle; the number of holds.
int ContinueToEnd() {
  // ContinueHeldRun only posts the command that resumes the run, and TakePostedCommands carries it
  // out and returns how many there were. A hold that still waits for its marker file posts
  // nothing, so without the break on zero this loop would never end.
  int holds = 0;
  while (gRunPaused) {
    ++holds;
    ContinueHeldRun(nullptr);
    if (RunTest::TakePostedCommands() == 0) break;
  }
  return holds;
}

}  // namespace

// The same program runs nonstop and then in single block. Holding may change neither the number of
// cuts nor the depth, so a move cut twice or skipped around a hold shows up as a difference.
TEST_F(RunTest, SingleBlockHoldsOncePerLineAlsoForCannedCycles) {
  const char* program =
      "G90 G0 X2. Y2. Z5.\n"
      "G81 X2. Y2. Z-1. R1. F100.\n"
      "X4.\n"
      "X6.\n"
      "G80\n";
  Program(program, {2.0, 2.0, 5.0});
  Run(CMD_RUN_REAL_CUT);
  // Nodes are 0.5 mm apart, so node (8, 4) is X4 Y2, the second of the three holes.
  const float nonstop = Height(8, 4);
  const int64_t nonstopCuts = gRunCounters.cutCalls;
  EXPECT_EQ(gRunCounters.holds, 0);
  EXPECT_LT(nonstop, 0.0f);

  // The stock has to be whole again, or the hole left by the nonstop run would satisfy the height
  // check below.
  MakeStock(21, 21, 0.5, 0.0);
  ResetRunControllerGlobals();
  gStopMode = STOP_MODE_SINGLE_BLOCK;
  Program(program, {2.0, 2.0, 5.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunPaused, 1);
  EXPECT_EQ(gRunMode, RUN_MODE_REAL_CUT);
  // The timer period depends on the state of the run: 500 in a plain hold, 100 while a marker file
  // is awaited and -1 once the run is idle.
  EXPECT_EQ(TimerPeriod(nullptr, 5), 500);
  ContinueToEnd();
  // Five program lines give five holds: a drilling line holds once, not once for each move of its
  // cycle, and the last line holds too.
  EXPECT_EQ(gRunCounters.holds, 5);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gRunCounters.cutCalls, nonstopCuts);
  EXPECT_FLOAT_EQ(Height(8, 4), nonstop);
}

TEST_F(RunTest, WaitMCodeHoldsUntilItsMarkerFileIsGone) {
  gWaitMCodes = {WaitMCode{100, "wait.flg"}};
  Program("G90 G1 X1. Y1. Z-1. F100.\nM100\nG1 X4.\nG1 X6.\n", {1.0, 1.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  ASSERT_EQ(gRunPaused, 1);
  EXPECT_EQ(gWaitingForRelease, 1);
  EXPECT_TRUE(std::filesystem::exists("wait.flg"));
  EXPECT_EQ(TimerPeriod(nullptr, 5), 100);
  // While the wait is pending the GO cell, the G key and the escape key do nothing.
  ContinueHeldRun(nullptr);
  EndHeldRun(nullptr, 1);
  OnHeldRunTimer(nullptr);
  EXPECT_EQ(TakePostedCommands(), 0);
  EXPECT_EQ(gRunPaused, 1);

  std::filesystem::remove("wait.flg");
  // The timer call is what notices the release. With the file still there it posted nothing; now
  // it clears the wait and posts one command, which carries the run through both remaining moves
  // to X6.
  OnHeldRunTimer(nullptr);
  EXPECT_EQ(gWaitingForRelease, 0);
  EXPECT_EQ(TakePostedCommands(), 1);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gControlPoint[0], 6.0);
  EXPECT_EQ(TimerPeriod(nullptr, 5), -1);
}

TEST_F(RunTest, WaitMCodeInTheLastBlockMarksButDoesNotHold) {
  gWaitMCodes = {WaitMCode{100, "wait.flg"}};
  Program("G90 G1 X1. Y1. Z-1. F100.\nM100\n", {1.0, 1.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  // Unlike a single block hold, which also comes after the last line, a wait in the last block
  // leaves the run to end, though its marker file is written.
  EXPECT_EQ(gRunPaused, 0);
  EXPECT_EQ(gRunCounters.holds, 0);
  EXPECT_TRUE(std::filesystem::exists("wait.flg"));
  // The mark raised in the last pass does not survive the run.
  EXPECT_EQ(gWaitingForRelease, 0);
}

TEST_F(RunTest, WaitMarkerThatCannotBeMadeDoesNotHold) {
  // The folder does not exist, so the marker cannot be created. A wait ends when its file is gone,
  // so the run passes the M100 and goes on to X4.
  gWaitMCodes = {WaitMCode{100, "no/such/folder/wait.flg"}};
  Program("G90 G1 X1. Y1. Z-1. F100.\nM100\nG1 X4.\n", {1.0, 1.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunCounters.holds, 0);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gControlPoint[0], 4.0);
}

TEST_F(RunTest, OptimisingRunNeverHolds) {
  // Both reasons to hold are set at once, single block and a wait M-code, and neither may stop
  // this run.
  gStopMode = STOP_MODE_SINGLE_BLOCK;
  gWaitMCodes = {WaitMCode{100, "wait.flg"}};
  Program("G90 G1 X1. Y1. Z-1. F100.\nM100\nG1 X4.\nG1 X6.\n", {1.0, 1.0, -1.0});
  gOptimizeSettings.optNcDir = dir_ + "/";
  Run(CMD_RUN_OPTIMISE);
  EXPECT_EQ(gRunCounters.holds, 0);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gOptimisingRun, 0);
  EXPECT_LT(Height(10, 2), 0.0f);
  // The optimised program holds the cut moves, the machine word and the end.
  std::string path;
  BuildOptNcFilePath(path);
  std::ifstream file(path);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("M100"), std::string::npos) << path << ":\n" << text;
  // The output writes coordinates without a decimal point in thousandths, so the X6. of the
  // program reads X6000.
  EXPECT_NE(text.find("X6000"), std::string::npos) << "[" << text << "]";
}

// A write of the outputs that fails ends that optimising run (its stock is
// only half cut), and no later run.
TEST_F(RunTest, AFailedWriteEndsTheOptimisingRunOnly) {
  // Cut data far beyond a buffer's worth, then a last move along Y.
  std::string program = "G90 G1 X1. Y1. Z-1. F100.\n";
  for (int k = 0; k < 100; ++k) program += "G1 X9.\nG1 X1.\n";
  program += "G1 Y9.\n";
  Program(program, {1.0, 1.0, -1.0});
  gOptimizeSettings.optNcDir = dir_ + "/";
  gOptimizeSettings.cutDataDir = dir_ + "/";
  gOptimizeSettings.cutData = 1;
  {
    // The limit lasts only to the closing brace, so the second run below works without it.
    const FileSizeLimit disk(1);
    Run(CMD_RUN_OPTIMISE);
  }
  EXPECT_EQ(OptNcOutputsFailed(), 1);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  // Node (2, 18) is X1 Y9, the end of the last move. The stock is not rebuilt afterwards, so it is
  // the second run that lowers this node.
  EXPECT_EQ(Height(2, 18), 0.0f);  // Y9 was never reached
  Program(program, {1.0, 1.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_LT(Height(2, 18), 0.0f);
}

TEST_F(RunTest, RunCommandsWhileHeldContinueOnlyTheirOwnEngine) {
  struct Case {
    int fast, paused, mode;
    UINT id;
    int accepted;
  };
  // Idle, either engine may start. While a run works, nothing is accepted. While one is held, a
  // cutting command of its own engine continues it, but the optimising command is refused in both
  // engines.
  const Case cases[] = {
      {0, 0, 0, CMD_RUN_REAL_CUT, 1},          {0, 0, 0, CMD_FAST_CUT_AND_SHOW, 1},
      {0, 0, 1, CMD_RUN_REAL_CUT, 0},          {1, 0, 3, CMD_RUN_CUT_AND_SHOW, 0},  // a run works
      {0, 1, 1, CMD_RUN_SKIP_CUT, 1},          {0, 1, 3, CMD_RUN_OPTIMISE, 0},
      {0, 1, 1, CMD_FAST_SKIP_CUT, 0},         {1, 1, 2, CMD_RUN_SKIP_CUT, 0},
      {1, 1, 2, CMD_FAST_CUT_AND_SHOW, 1},     {1, 1, 2, CMD_RUN_OPTIMISE, 0},
  };
  for (const Case& c : cases) {
    gFastEngine = c.fast;
    gRunPaused = c.paused;
    gRunMode = c.mode;
    EXPECT_EQ(IsRunCommandAccepted(c.id), c.accepted) << c.id << " fast " << c.fast << " paused " << c.paused;
  }
  gFastEngine = gRunPaused = gRunMode = 0;
}

TEST_F(RunTest, HeldFastRunIsNotTakenOverByTheNormalEngineAndEndsInItsOwn) {
  gStopMode = STOP_MODE_SINGLE_BLOCK;
  Program("G90 G1 X1. Y1. Z-1. F100.\nG1 X4.\nG1 X6.\n", {1.0, 1.0, -1.0});
  Run(CMD_FAST_SKIP_CUT);
  ASSERT_EQ(gRunPaused, 1);
  EXPECT_EQ(gFastEngine, 1);
  EXPECT_EQ(HeldRunContinueCommand(), CMD_FAST_SKIP_CUT);
  // The block count shows that the two refused commands did not read on in the held program.
  const int64_t blocks = gRunCounters.blocks;
  Run(CMD_RUN_SKIP_CUT);
  Run(CMD_RUN_OPTIMISE);
  EXPECT_EQ(gRunCounters.blocks, blocks);
  EXPECT_EQ(gRunPaused, 1);
  EndHeldRun(nullptr, 0);
  EXPECT_EQ(gFastEngine, 0);
  EXPECT_EQ(gRunPaused, 0);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(TimerPeriod(nullptr, 5), -1);
}

TEST_F(RunTest, MissingNcFileIsAnNcErrorLoggedInLogMode) {
  gLanguageEnglish = 1;
  gCommandLineRun = 5;
  gOutputDataSettings.logDir = dir_ + "/";
  Program("G1 X1.\n");
  gNcFilePath = dir_ + "/missing.nc";
  Run(CMD_RUN_CUT_AND_SHOW);
  EXPECT_EQ(gNcReader.errorCode, 101);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gRunCounters.blocks, 0);
  // The log is closed before it is read back, so that buffered text has reached the file.
  CloseLogFile();
  std::ifstream log(dir_ + "/veskal.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("/missing.nc - The NC data does not exist.\n"), std::string::npos) << text;
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(RunTest, SingleBlockRunThatEndsOnAnArcCutsItOnce) {
  const char* program = "G90 G17 G1 X3. Y5. Z-1. F100.\nG2 X7. Y5. I2. J0.\n";
  Program(program, {3.0, 5.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  const int64_t nonstop = gRunCounters.cutCalls;
  ResetRunControllerGlobals();
  MakeStock(21, 21, 0.5, 0.0);
  gStopMode = STOP_MODE_SINGLE_BLOCK;
  Program(program, {3.0, 5.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  // Two lines give two holds, the second after the arc is already cut. Continuing from there must
  // end the run without cutting the arc again, which the equal cut count proves.
  EXPECT_EQ(ContinueToEnd(), 2);
  EXPECT_EQ(gRunCounters.cutCalls, nonstop);
  // The half circle below the centre stays.
  EXPECT_FLOAT_EQ(Height(10, 6), 0.0f);
}

TEST_F(RunTest, StopLevelInterferenceHoldsBeforeTheNextLineInsteadOfEnding) {
  gDefineSettings.interferenceLevel = INTERFERENCE_STOP_LEVEL;
  gDefineSettings.stopOnCheck = 1;
  Program("G90 G0 X2. Y5. Z-1.\nG1 X8. F100.\nG1 Y8.\n", {2.0, 5.0, 1.0});
  Run(CMD_RUN_REAL_CUT);
  ASSERT_EQ(gRunPaused, 1);
  EXPECT_EQ(gControlPoint[0], 2.0);
  EXPECT_TRUE(std::filesystem::exists("interference.txt"));
  EXPECT_EQ(ContinueToEnd(), 1);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gRunEndCode, ALARM_NONE);
  EXPECT_EQ(gControlPoint[1], 8.0);
}

TEST_F(RunTest, CuttingWorkersLiveFromTheStartToTheEndOfTheRunAlsoWhenHeld) {
  const char* program = "G90 G1 X2. Y2. Z-1. F100.\nG1 X8. Y7.\nG1 X3.\n";
  Program(program, {2.0, 2.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  // The heights are copied because the stock is rebuilt for the run on bands, whose result must
  // match them exactly.
  std::vector<float> alone(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);

  MakeStock(21, 21, 0.5, 0.0);
  gDefineSettings.threadncBands = 3;
  AllocWorkerArrays();
  Program(program, {2.0, 2.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gCutPool.running, 0);
  EXPECT_EQ(std::vector<float>(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount), alone);

  // Held, the pool stays; ended while held, it is stopped.
  MakeStock(21, 21, 0.5, 0.0);
  gStopMode = STOP_MODE_SINGLE_BLOCK;
  Program(program, {2.0, 2.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  ASSERT_EQ(gRunPaused, 1);
  EXPECT_EQ(gCutPool.running, 1);
  EndHeldRun(nullptr, 1);
  EXPECT_EQ(gCutPool.running, 0);
  // The arrays are freed only after the held run has ended and its pool has stopped.
  FreeWorkerArrays();
}
