// A move that reaches far beyond the stock costs only its steps near the
// stock: the steps whose tool footprint cannot meet the stock are passed over,
// and what is cut is exactly what stepping the whole move cut.
#include <algorithm>
#include <vector>

#include "run/run_test_support.h"

namespace {

struct Cut {
  std::vector<float> heights;
  std::vector<uint8_t> paint;
  std::array<double, 3> end{};  // the control point after the run
  int64_t cutCalls = 0;
};

}  // namespace

class HugeMoveTest : public RunTest {
 protected:
  Cut RunOn(const std::string& program, std::array<double, 3> start, UINT id = CMD_RUN_REAL_CUT) {
    MakeStock(21, 21, 0.5, 0.0);
    ResetRunControllerGlobals();
    Program(program, start);
    Run(id);
    EXPECT_EQ(gRunEndCode, 0) << program;
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE) << program;
    const StockGrid& g = gStockGrid;
    return Cut{std::vector<float>(g.heights, g.heights + g.nodeCount),
               std::vector<uint8_t>(g.paint, g.paint + g.nodeCount), gControlPoint, gRunCounters.cutCalls};
  }
};

TEST_F(HugeMoveTest, AMoveFarBeyondTheStockCutsWhatItsPartNearTheStockCuts) {
  // Each long move steps at exactly 1 mm through the same positions near the
  // stock (X and Y 0..10, top 0) as its short counterpart, then runs on (or
  // came from) about a kilometre away.
  struct Case {
    const char* name;
    std::array<double, 3> start;
    const char* longMove;
    const char* shortMove;
  };
  const Case cases[] = {
      {"leaving along X", {1.0, 5.0, -1.0}, "G90 G1 X1048577. F100.\n", "G90 G1 X12. F100.\n"},
      {"arriving along X", {-1048566.0, 5.0, -1.0}, "G90 G1 X9. F100.\n", "G90 G1 X9. F100.\n"},
      {"leaving along Y", {5.0, 1.0, -1.0}, "G90 G1 Y1048577. F100.\n", "G90 G1 Y12. F100.\n"},
      {"plunging from high above", {5.0, 5.0, 1048576.0}, "G90 G1 Z-1. F100.\n", "G90 G1 Z-1. F100.\n"},
  };
  for (const Case& c : cases) {
    std::array<double, 3> shortStart = c.start;
    if (shortStart[0] < -100.0) shortStart[0] = -2.0;
    if (shortStart[2] > 100.0) shortStart[2] = 10.0;
    const Cut near = RunOn(c.shortMove, shortStart);
    const Cut far = RunOn(c.longMove, c.start);
    EXPECT_EQ(far.heights, near.heights) << c.name;
    EXPECT_EQ(far.paint, near.paint) << c.name;
    EXPECT_GT(near.cutCalls, 0) << c.name;
    EXPECT_LE(far.cutCalls, near.cutCalls + 4) << c.name;  // not the million steps of the whole move
  }
}

TEST_F(HugeMoveTest, AnAbsurdMoveEndsPromptlyInTheNormalAndTheFastEngine) {
  // A move of 10^17 mm (the word without a point is in least increments) from
  // inside the stock: 2^31 - 1 steps of the moving pitch's count if all were
  // taken, each tens of kilometres long.
  const char* const program = "G90 G1 X1. Y5. Z-1. F100.\nX99999999999999999999 Y0 Z1\n";
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_RUN_SKIP_CUT, CMD_RUN_CUT_AND_SHOW, CMD_FAST_SKIP_CUT, CMD_FAST_CUT_AND_SHOW}) {
    const Cut cut = RunOn(program, {1.0, 5.0, -1.0}, id);
    EXPECT_LT(cut.cutCalls, 100) << id;
    EXPECT_GT(cut.end[0], 1e16) << id;  // the run went to the move's end
  }
}

namespace {

// One node of the 21 x 21 stock (at X10 Y10, far from the moves below) stands
// this tall: the stock's top is there, and without looking along the move
// every descent from that height is stepped through the air above the rest.
constexpr float kTallNode = 20000.0f;
constexpr int kTallIndex = 20 + 20 * 21;

}  // namespace

TEST_F(HugeMoveTest, AFarTallNodeLetsAMoveSkipItsStepsHighAboveTheMaterial) {
  struct Case {
    const char* name;
    std::array<double, 3> start;
    const char* move;
  };
  const Case cases[] = {
      {"descent from the top", {2.0, 2.0, 19000.0}, "G90 G1 Z-1. F100.\n"},
      {"ramp into the stock", {1.0, 3.0, 9000.0}, "G90 G1 X6. Y2. Z-1. F100.\n"},
      {"descent and climb", {2.0, 2.0, 6000.0}, "G90 G1 Z-1. F100.\nG1 X5.\nG1 X3. Y4. Z7000.\n"},
      {"ramp that ends above", {1.0, 3.0, 9000.0}, "G90 G1 X6. Y2. Z3. F100.\n"},
  };
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_RUN_SKIP_CUT, CMD_FAST_SKIP_CUT}) {
    for (const Case& c : cases) {
      Cut runs[2];
      for (const bool tall : {false, true}) {
        MakeStock(21, 21, 0.5, 0.0);
        if (tall) {
          gStockGrid.heights[kTallIndex] = kTallNode;
          gStockGrid.topZ = kTallNode;
        }
        ResetRunControllerGlobals();
        Program(c.move, c.start);
        Run(id);
        EXPECT_EQ(gRunEndCode, 0) << c.name;
        const StockGrid& g = gStockGrid;
        runs[tall] = Cut{std::vector<float>(g.heights, g.heights + g.nodeCount),
                         std::vector<uint8_t>(g.paint, g.paint + g.nodeCount), gControlPoint, gRunCounters.cutCalls};
      }
      runs[1].heights[kTallIndex] = runs[0].heights[kTallIndex];
      EXPECT_EQ(runs[1].heights, runs[0].heights) << c.name << " in command " << id;
      EXPECT_EQ(runs[1].paint, runs[0].paint) << c.name << " in command " << id;
      EXPECT_EQ(runs[1].end, runs[0].end) << c.name << " in command " << id;
      // Stepping the air above would take thousands of kernel calls.
      EXPECT_LE(runs[1].cutCalls, runs[0].cutCalls + 64) << c.name << " in command " << id;
    }
  }
}

TEST_F(HugeMoveTest, AKegakiMoveFarBeyondTheStockScribesWhatItsPartNearTheStockScribes) {
  PutTool(1, TOOL_KEGAKI, 2.0f, 0.2f);
  const Cut near = RunOn("G90 G1 X9. F100.\n", {-2.0, 5.0, 5.0});
  const Cut far = RunOn("G90 G1 X9. F100.\n", {-1048566.0, 5.0, 5.0});
  EXPECT_EQ(far.heights, near.heights);
  EXPECT_EQ(far.paint, near.paint);
  EXPECT_NE(near.paint, std::vector<uint8_t>(near.paint.size(), 0));  // it scribed
  EXPECT_LE(far.cutCalls, near.cutCalls + 4);  // not the million steps off the stock
}

TEST_F(HugeMoveTest, AnArcThatCannotReachTheStockIsNotSteppedPositionByPosition) {
  struct Case {
    const char* name;
    std::array<double, 3> start;
    const char* move;
  };
  const Case cases[] = {
      // A whole circle of radius 100000 far off in X, then one within reach.
      {"far circle", {1000000.0, 5.0, -1.0}, "G90 G17 G2 X1000000. Y5. I100000. J0. F100.\n"},
      {"far half circle", {-300000.0, 5.0, -1.0}, "G90 G17 G3 X-500000. Y5. I-100000. J0. F100.\n"},
      {"high above", {2.0, 5.0, 50.0}, "G90 G17 G2 X2. Y5. I300000. J0. F100.\n"},
  };
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_FAST_CUT_AND_SHOW}) {
    for (const Case& c : cases) {
      const Cut cut = RunOn(c.move, c.start, id);
      EXPECT_LE(cut.cutCalls, 2) << c.name;
      EXPECT_EQ(cut.heights, std::vector<float>(cut.heights.size(), 0.0f)) << c.name;
    }
  }
  // An arc over the stock is still stepped at every position and cuts.
  const Cut near = RunOn("G90 G17 G2 X7. Y5. I2. J0. F100.\n", {3.0, 5.0, -1.0});
  EXPECT_GE(near.cutCalls, 6);
  EXPECT_NE(near.heights, std::vector<float>(near.heights.size(), 0.0f));
}

TEST_F(HugeMoveTest, AnOptimisingRunWritesTheSameOptimisedProgramWithoutSteppingTheAir) {
  // With cut data on every step is taken (the data hold a record of each);
  // without, the air steps are passed over, and the optimised program must
  // not change: its air blocks join the steps between their first and last.
  const std::string program =
      "G90 G1 X12. F100.\nG1 Z19000.\nG1 X2. Y2.\nG1 Z-1. F200.\nG0 Z3.\nG0 X20003.\nG1 Z-1.\n"
      "G1 X-20000. F300.\nG1 X5. Y5. Z-1.\nG0 X9. Z19000.\n";
  for (const int aircut : {0, 1, 2, 3}) {  // air steps: no change, escape, maximum feed, other
    std::string text[2];
    int64_t calls[2];
    std::vector<float> heights[2];
    for (const int cutData : {1, 0}) {
      MakeStock(21, 21, 0.5, 0.0);
      gStockGrid.heights[kTallIndex] = kTallNode;
      gStockGrid.topZ = kTallNode;
      ResetRunControllerGlobals();
      gOptimizeSettings.optNc = 1;
      gOptimizeSettings.optAircut = aircut;
      gOptimizeSettings.cutData = cutData;
      gOptimizeSettings.optNcDir = dir_ + "/";
      gOptimizeSettings.cutDataDir = dir_ + "/";
      Program(program, {1.0, 5.0, -1.0});
      Run(CMD_RUN_OPTIMISE);
      EXPECT_EQ(gRunEndCode, 0);
      std::string path;
      BuildOptNcFilePath(path);
      std::ifstream file(path);
      text[cutData] = std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      calls[cutData] = gRunCounters.cutCalls;
      heights[cutData] = std::vector<float>(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
    }
    EXPECT_GE(std::count(text[1].begin(), text[1].end(), '\n'), 10) << aircut << ":\n" << text[1];
    EXPECT_EQ(text[0], text[1]) << aircut;
    EXPECT_EQ(heights[0], heights[1]) << aircut;
    EXPECT_GT(calls[1], 90000) << aircut;  // every step with cut data
    EXPECT_LT(calls[0], 1000) << aircut;
  }
}

TEST_F(HugeMoveTest, AnAbsurdlyTallNodeDoesNotMakeTheDescentStepThroughItsHeight) {
  // A node of 1e9 mm (an STL vertex far out): the descent from the stock's top
  // would be a billion steps of air before the material.
  MakeStock(21, 21, 0.5, 0.0);
  gStockGrid.heights[kTallIndex] = 1e9f;
  gStockGrid.topZ = 1e9;
  ResetRunControllerGlobals();
  Program("G90 G1 Z-1. F100.\nG1 X6. Y3.\nG0 Z1000000000.\n", {2.0, 2.0, 1e9});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunEndCode, 0);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_LT(gRunCounters.cutCalls, 500);
  EXPECT_LT(gStockGrid.heights[4 + 4 * 21], 0.0f);  // it cut at the bottom of the descent
}
