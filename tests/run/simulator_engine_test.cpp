#include "run/simulator_engine.h"

#include <vector>

#include "definitions/plugin_tables.h"
#include "definitions/tool_selection.h"
#include "run/run_test_support.h"
#include "shell/dispatch_services.h"
#include "view/info_panel.h"

namespace {

struct Call {
  int motion;
  double end[3];
};
std::vector<Call> gCalls;
std::vector<int> gResults;  // answers of the CUTWORK calls in turn; 1 after them
int gPathType[3] = {1, 1, 1};
int gEnded = 0;
int gModuleToken = 0;

void GetWork(double*, double*, double*, int*, int*, float*, unsigned char*, int*, int* ok) { *ok = 1; }
void PathType(int* whole, int* other, int* helical) {
  *whole = gPathType[0];
  *other = gPathType[1];
  *helical = gPathType[2];
}
void CutWork(int*, int* motion, double*, double* end, double*, int*, double*, char*, int* result) {
  gCalls.push_back({*motion, {end[0], end[1], end[2]}});
  *result = gCalls.size() <= gResults.size() ? gResults[gCalls.size() - 1] : 1;
}
void End() { ++gEnded; }
std::vector<float> gToolDiameters;  // each GETTOOL; -1 marks a CUTWORK between them
void GetTool(int*, float* diameter, float*, float*, float*, float*, float*, float*, float*, float*, int*) {
  gToolDiameters.push_back(*diameter);
}
void CutWorkMarked(int* b, int* motion, double* s, double* e, double* c, int* p, double* f, char* t, int* result) {
  gToolDiameters.push_back(-1.0f);
  CutWork(b, motion, s, e, c, p, f, t, result);
}

class SimulatorEngineTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    gCalls.clear();
    gResults.clear();
    gPathType[0] = gPathType[1] = gPathType[2] = 1;
    gEnded = 0;
    gToolDiameters.clear();
    ResetSimulatorEngineGlobals();
    SimulatorPlugin& m = gSimulatorPlugins[0];
    m = SimulatorPlugin{};
    m.module = &gModuleToken;
    m.getWork = GetWork;
    m.pathType = PathType;
    m.cutWork = CutWork;
    m.end = End;
    gSimulatorPluginCount = 1;
  }
  void TearDown() override {
    gSimulatorPlugins[0] = SimulatorPlugin{};
    gSimulatorPluginCount = 0;
    RunTest::TearDown();
  }
};

TEST_F(SimulatorEngineTest, ShortLinesAndPlungesAreSteppedLongerLinesGoWhole) {
  Program("G90 G1 X0.1 Y0.1 F100.\nG1 X0.21 Y0.1\nG0 Z-5.\n", {0.0, 0.0, 50.0});
  HandleSimulatorRunCommand(nullptr, 0);
  // The first line is too short in X and Y: stepped, but shorter than one
  // pitch, so one step; the plunge of 55 is a single step as a line.
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].motion, MOTION_LINEAR);
  EXPECT_EQ(gCalls[1].motion, MOTION_LINEAR);
  EXPECT_DOUBLE_EQ(gCalls[1].end[0], 0.21);
  EXPECT_EQ(gCalls[2].motion, MOTION_LINEAR);
  EXPECT_DOUBLE_EQ(gCalls[2].end[2], -5.0);
  EXPECT_EQ(gEnded, 1);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK);  // the module left the heights alone
}

TEST_F(SimulatorEngineTest, ArcsGoWholeOnlyAsThePathTypeAllows) {
  struct Case {
    const char* program;
    int otherPlanes, helical;
    size_t calls;
  } cases[] = {
      {"G90 G17 G2 X2. Y0. I1. J0. F100.\n", 0, 1, 1},         // plane arc: whole
      {"G90 G18 G2 X2. Z0. I1. K0. F100.\n", 0, 1, 4},         // other plane refused: 4 steps
      {"G90 G17 G2 X2. Y0. Z-1. I1. J0. F100.\n", 1, 0, 4},    // helix refused
  };
  for (const Case& c : cases) {
    gCalls.clear();
    gPathType[1] = c.otherPlanes;
    gPathType[2] = c.helical;
    Program(c.program, {0.0, 0.0, 0.0});
    HandleSimulatorRunCommand(nullptr, 0);
    EXPECT_EQ(gCalls.size(), c.calls) << c.program;
    ASSERT_FALSE(gCalls.empty());
    EXPECT_DOUBLE_EQ(gCalls.back().end[0], 2.0) << c.program;
  }
}

TEST_F(SimulatorEngineTest, AModuleResultEndsTheRunANegativeOneWithItsAlarm) {
  gBatchMode = 0;  // the alarm in a box
  gResults = {1, -3};
  Program("G90 G1 X5. F100.\nG1 X8.\nG1 X9.\n", {0.0, 0.0, 1.0});
  HandleSimulatorRunCommand(nullptr, 0);
  EXPECT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_DOUBLE_EQ(gControlPoint[0], 0.0);  // back at the start
  EXPECT_EQ(gEnded, 1);

  ResetMessageBoxes();
  gCalls.clear();
  gResults = {1, 0};
  HandleSimulatorRunCommand(nullptr, 0);
  EXPECT_EQ(gCalls.size(), 2u);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_DOUBLE_EQ(gControlPoint[0], 8.0);  // where it stopped

  // An NC error ends the run with its code; the module is closed all the same.
  gCalls.clear();
  gEnded = 0;
  gNcFilePath += ".missing";
  HandleSimulatorRunCommand(nullptr, 0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_GT(gRunEndCode, 100);
  EXPECT_EQ(gEnded, 1);

  // A slot without a module: nothing.
  gCalls.clear();
  HandleSimulatorRunCommand(nullptr, 1);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(SimulatorEngineTest, TheEndShowsTheLastLineInTheNcCell) {
  // As the normal engine's end does: the cell shows the last line read, by
  // its number, whatever the cell showed before the run.
  gBatchMode = 0;
  gInfoPanelState.ncCellMode = NC_CELL_FILE;
  Program("G90 G1 X5. F100.\nG1 X8.\nG1 X9.\n", {0.0, 0.0, 1.0});
  HandleSimulatorRunCommand(nullptr, 0);
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gInfoPanelState.ncCellMode, NC_CELL_LINE);
  EXPECT_EQ(gNcReader.shownLineNo, 3);
  EXPECT_EQ(gInfoPanelState.shownLineText, "G1 X9.");
}

TEST_F(SimulatorEngineTest, NurbsCurveGoesPointByPointAsLines) {
  // The straight curve of order 4 from X1 to X9 in two spans of about 4 mm.
  Program("G90 G1 X1. Y5. Z-1. F100.\nG06.2 P4 K0. X1. Y5. Z-1. F100.\nK0. X3.\nK0. X5.\nK0. X7.\nK0.5 X9.\n"
          "K1.\nK1.\nK1.\nK1.\n",
          {1.0, 5.0, -1.0});
  HandleSimulatorRunCommand(nullptr, 0);
  ASSERT_GE(gCalls.size(), 8u);
  EXPECT_LE(gCalls.size(), 12u);
  for (const Call& c : gCalls) EXPECT_EQ(c.motion, MOTION_LINEAR);
  EXPECT_NEAR(gCalls.back().end[0], 9.0, 1e-9);
  EXPECT_EQ(gRunEndCode, 0);
}

TEST_F(SimulatorEngineTest, TheModuleGetsTheToolAtTheStartAndAtEveryChangeBeforeTheNextMove) {
  gSimulatorPlugins[0].getTool = GetTool;
  gSimulatorPlugins[0].cutWork = CutWorkMarked;
  PutTool(2, TOOL_FLAT, 6.0f);
  gCurrentToolNo = 1;
  SelectTool(1, 0, gStockGrid.pitch);
  Program("G90 G1 X5. F100.\nT2 M6\nG1 X8.\n", {0.0, 0.0, 1.0});
  HandleSimulatorRunCommand(nullptr, 0);
  EXPECT_EQ(gToolDiameters, (std::vector<float>{2.0f, -1.0f, 6.0f, -1.0f}));
  EXPECT_EQ(gCurrentToolNo, 2);
}

}  // namespace
