// A move that reaches far beyond the stock costs only its steps near the
// stock: the steps whose tool footprint cannot meet the stock are passed over,
// and what is cut is exactly what stepping the whole move cut.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "definitions/plugin_tables.h"
#include "definitions/tool_selection.h"
#include "run/run_steps.h"
#include "run/run_test_support.h"
#include "run/simulator_engine.h"

namespace {

struct Cut {
  std::vector<float> heights;
  std::vector<uint8_t> paint;
  std::array<double, 3> end{};  // the control point after the run
  int64_t cutCalls = 0;
};

}  // namespace

namespace {

// One node of the 21 x 21 stock (at X10 Y10, far from the moves below) stands
// this tall: the stock's top is there, and without looking along the move
// every descent from that height is stepped through the air above the rest.
constexpr float kTallNode = 20000.0f;
constexpr int kTallIndex = 20 + 20 * 21;

// A move of a table of cases, from its start.
struct MoveCase {
  const char* name;
  std::array<double, 3> start;
  const char* move;
};

}  // namespace

class HugeMoveTest : public RunTest {
 protected:
  struct Optimised {
    std::string text;  // the optimised program
    int64_t cutCalls = 0;
    std::vector<float> heights;
    std::vector<uint8_t> paint;
  };
  // An optimising run on the 21 x 21 stock (with the tall node or not), with
  // its cut data file written or not.
  Optimised RunOptimising(const std::string& program, std::array<double, 3> start, int aircut, int cutData,
                          bool tall) {
    MakeStock(21, 21, 0.5, 0.0);
    if (tall) {
      gStockGrid.heights[kTallIndex] = kTallNode;
      gStockGrid.topZ = kTallNode;
    }
    ResetRunControllerGlobals();
    gOptimizeSettings.optNc = 1;
    gOptimizeSettings.optAircut = aircut;
    gOptimizeSettings.cutData = cutData;
    gOptimizeSettings.optNcDir = dir_ + "/";
    gOptimizeSettings.cutDataDir = dir_ + "/";
    Program(program, start);
    Run(CMD_RUN_OPTIMISE);
    EXPECT_EQ(gRunEndCode, 0) << program;
    std::string path;
    BuildOptNcFilePath(path);
    std::ifstream file(path);
    Optimised r;
    r.text = std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    r.cutCalls = gRunCounters.cutCalls;
    r.heights.assign(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
    r.paint.assign(gStockGrid.paint, gStockGrid.paint + gStockGrid.nodeCount);
    gOptimizeSettings = OptimizeSettings{};
    return r;
  }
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

TEST_F(HugeMoveTest, AbsurdArcsRotationsAndCompensatedMovesEndPromptly) {
  // Each from inside the stock (X1 Y5 Z-1), in every engine: arcs whose
  // radius is 10^9 mm through the stock or beside it, rotations that turn an
  // X move into a descent far below the stock, and the corner arcs cutter
  // compensation puts between moves of 10^17 mm. Stepped in full each would
  // be millions or 2^31 - 1 positions.
  struct Case {
    const char* name;
    const char* program;
    std::array<double, 3> end;
  };
  const Case cases[] = {
      {"circle of 10^9 through the stock", "G90 G17 G2 X1. Y5. I1000000000. J0. F100.\n", {1.0, 5.0, -1.0}},
      {"long way round 10^9", "G90 G17 G2 X9. Y5. R-1000000000. F100.\n", {9.0, 5.0, -1.0}},
      {"helix of 10^9", "G90 G17 G3 X1. Y5. Z-3. I-1000000000. J0. F100.\n", {1.0, 5.0, -3.0}},
      {"G18 arc of 10^9", "G90 G18 G2 X9. Z-1. I4. K1000000000. F100.\n", {9.0, 5.0, -1.0}},
      {"G19 arc of 10^9", "G90 G19 G3 Y9. Z-1. J2. K-1000000000. F100.\n", {1.0, 9.0, -1.0}},
      {"X turned into a descent", "G90 G18 G68 X1. Z-1. R90.\nG1 X999999. F100.\nG69\n", {1.0, 5.0, -1000000.0}},
      {"X turned into a slanted descent", "G90 G18 G68 X1. Z-1. R89.9999\nG1 X999999. F100.\nG69\n",
       {1.0 + 999998.0 * std::cos(89.9999 * M_PI / 180.0), 5.0, -1.0 - 999998.0 * std::sin(89.9999 * M_PI / 180.0)}},
      {"compensated moves of 10^17", "G90 G41 D1 G1 X99999999999999999999 F100.\nY99999999999999999999\nX1.\nG40 Y5.\n",
       {1.0, 5.0, -1.0}},
  };
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_FAST_SKIP_CUT}) {
    for (const Case& c : cases) {
      const Cut cut = RunOn(c.program, {1.0, 5.0, -1.0}, id);
      EXPECT_LT(cut.cutCalls, 5000) << c.name << " in command " << id;
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(cut.end[a], c.end[a], 1e-6 * (1.0 + std::fabs(c.end[a]))) << c.name;
    }
  }
}

TEST_F(HugeMoveTest, AFarTallNodeLetsAMoveSkipItsStepsHighAboveTheMaterial) {
  const MoveCase cases[] = {
      {"descent from the top", {2.0, 2.0, 19000.0}, "G90 G1 Z-1. F100.\n"},
      {"ramp into the stock", {1.0, 3.0, 9000.0}, "G90 G1 X6. Y2. Z-1. F100.\n"},
      {"descent and climb", {2.0, 2.0, 6000.0}, "G90 G1 Z-1. F100.\nG1 X5.\nG1 X3. Y4. Z7000.\n"},
      {"ramp that ends above", {1.0, 3.0, 9000.0}, "G90 G1 X6. Y2. Z3. F100.\n"},
  };
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_RUN_SKIP_CUT, CMD_FAST_SKIP_CUT}) {
    for (const MoveCase& c : cases) {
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

TEST_F(HugeMoveTest, AKegakiPlungeScribesAtItsFirstStepWhateverItsLength) {
  // A kegaki tool scribes below the reference surface at any height: every
  // step of a move along the tool axis scribes the same nodes the same way.
  PutTool(1, TOOL_KEGAKI, 2.0f, 0.2f);
  const Cut near = RunOn("G90 G1 Z-1. F100.\n", {5.0, 5.0, 5.0});
  const Cut far = RunOn("G90 G1 Z-1000000. F100.\n", {5.0, 5.0, 5.0});
  EXPECT_EQ(far.heights, near.heights);
  EXPECT_EQ(far.paint, near.paint);
  EXPECT_NE(near.paint, std::vector<uint8_t>(near.paint.size(), 0));  // it scribed
  EXPECT_EQ(far.end[2], -1000000.0);
  EXPECT_LE(far.cutCalls, 8);  // not the million steps of its length
}

TEST_F(HugeMoveTest, AnArcThatCannotReachTheStockIsNotSteppedPositionByPosition) {
  const MoveCase cases[] = {
      // A whole circle of radius 100000 far off in X, then one within reach.
      {"far circle", {1000000.0, 5.0, -1.0}, "G90 G17 G2 X1000000. Y5. I100000. J0. F100.\n"},
      {"far half circle", {-300000.0, 5.0, -1.0}, "G90 G17 G3 X-500000. Y5. I-100000. J0. F100.\n"},
      {"high above", {2.0, 5.0, 50.0}, "G90 G17 G2 X2. Y5. I300000. J0. F100.\n"},
  };
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_FAST_CUT_AND_SHOW}) {
    for (const MoveCase& c : cases) {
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

TEST_F(HugeMoveTest, AnArcPartlyFarFromTheStockStepsOnlyItsPositionsNearTheStock) {
  // Circles of radius 10000 whose start (and end) cross the 10 mm stock: an
  // optimising run with cut data takes every one of their 62832 steps, one
  // without passes over those out of reach. Heights and the optimised program
  // must not change; a normal run takes the steps near the stock only.
  const MoveCase cases[] = {
      {"circle in the plane", {1.0, 5.0, -1.0}, "G90 G17 G3 X1. Y5. I-10000. J0. F100.\n"},
      {"helix", {1.0, 5.0, -1.0}, "G90 G17 G3 X1. Y5. Z-2. I-10000. J0. F100.\n"},
      {"circle ending across the stock", {-19999.0, 5.0, -1.0}, "G90 G17 G2 X1. Y5. I10000. J0. F100.\n"},
  };
  for (const MoveCase& c : cases) {
    const Optimised every = RunOptimising(c.move, c.start, 0, 1, false);
    const Optimised jumped = RunOptimising(c.move, c.start, 0, 0, false);
    EXPECT_EQ(jumped.text, every.text) << c.name;
    EXPECT_EQ(jumped.heights, every.heights) << c.name;
    EXPECT_NE(every.heights, std::vector<float>(every.heights.size(), 0.0f)) << c.name;  // it cut
    EXPECT_GT(every.cutCalls, 30000) << c.name;  // a half or whole circle of 1 mm steps
    EXPECT_LT(jumped.cutCalls, 2000) << c.name;
    const Cut cut = RunOn(c.move, c.start);
    EXPECT_EQ(cut.heights, every.heights) << c.name;
    EXPECT_LT(cut.cutCalls, 2000) << c.name;
  }
}

TEST_F(HugeMoveTest, ANurbsCurveStepsOnlyTheSpansThatCanReachTheStock) {
  // A curve of order 2 (its spans the legs between control points) from the
  // stock at Y5 out beyond its reach at X20, around legs of 10 to 20 km
  // and back in at Y9. The far legs stay within the hull of their two control
  // points and are not stepped; an optimising run steps every point of them.
  const std::string program =
      "G90 G1 X1. Y5. Z-1. F100.\nG06.2 P2 K0. X1. Y5. Z-1. F100.\nK0. X20.\nK1. Y10000.\nK2. X-10000.\n"
      "K3. X-10. Y9.\nK4. X9.\nK5.\nK5.\n";
  const Optimised every = RunOptimising(program, {1.0, 5.0, -1.0}, 0, 0, false);
  const Cut cut = RunOn(program, {1.0, 5.0, -1.0});
  EXPECT_EQ(cut.heights, every.heights);
  EXPECT_EQ(cut.paint, every.paint);
  EXPECT_NEAR(cut.end[0], 9.0, 1e-9);
  EXPECT_NEAR(cut.end[1], 9.0, 1e-9);
  EXPECT_LT(cut.heights[4 + 10 * 21], 0.0f);   // cut at X2 Y5 on the way out
  EXPECT_LT(cut.heights[16 + 18 * 21], 0.0f);  // and at X8 Y9 on the way back
  EXPECT_GT(every.cutCalls, 30000);
  EXPECT_LT(cut.cutCalls, 100);
}

TEST_F(HugeMoveTest, ANurbsSpanReachingTheStockAtOneEndStepsOnlyItsPointsNearTheStock) {
  // Spans of 10 to 20 km that start or end on the stock (at Y5, Y7): only
  // their points near the stock are stepped, and what is cut must be what an
  // optimising run, which steps every point, cuts.
  const MoveCase cases[] = {
      {"order 2, out and back", {1.0, 5.0, -1.0}, "G06.2 P2 K0. X1. Y5. Z-1. F100.\nK0. X20000.\nK1. X9. Y7.\nK2.\nK2.\n"},
      {"order 3, weighted", {1.0, 5.0, -1.0},
       "G06.2 P3 K0. X1. Y5. Z-1. F100.\nK0. X20000. R3.\nK0. X9. Y7. R0.5\nK1.\nK1.\nK1.\n"},
      // The same curve; and one pushed out (to X20010) by a negative weight
      // whose curve weight stays positive.
      {"order 3, every weight negative", {1.0, 5.0, -1.0},
       "G06.2 P3 K0. X1. Y5. Z-1. F100. R-1.\nK0. X20000. R-3.\nK0. X9. Y7. R-0.5\nK1.\nK1.\nK1.\n"},
      {"order 3, a negative weight between positive ones", {1.0, 5.0, -1.0},
       "G06.2 P3 K0. X1. Y5. Z-1. F100. R2.\nK0. X-20000. R-1.\nK0. X9. Y7. R2.\nK1.\nK1.\nK1.\n"},
      {"order 4, one span out and in", {1.0, 5.0, -1.0},
       "G06.2 P4 K0. X1. Y5. Z-1. F100.\nK0. X10000.\nK0. X10000. Y7.\nK0. X9. Y7.\nK1.\nK1.\nK1.\nK1.\n"},
      {"order 3, arriving from far below", {1.0, 5.0, -1.0},
       "G06.2 P3 K0. X20000. Y5. Z-20000. F100.\nK0. X9. Y5. Z-20000.\nK0. X9. Y7. Z-1.\nK1.\nK1.\nK1.\n"},
  };
  for (const MoveCase& c : cases) {
    const Optimised every = RunOptimising(c.move, c.start, 0, 0, false);
    // Air steps escaping (OPT-AIRCUT ESCAPE) join into one block: without
    // cut data their pieces out of reach are passed over too.
    const Optimised escaping = RunOptimising(c.move, c.start, 1, 1, false);
    const Optimised jumped = RunOptimising(c.move, c.start, 1, 0, false);
    EXPECT_EQ(jumped.text, escaping.text) << c.name;
    EXPECT_GE(std::count(jumped.text.begin(), jumped.text.end(), '\n'), 4) << c.name << ":\n" << jumped.text;
    EXPECT_EQ(jumped.heights, every.heights) << c.name;
    EXPECT_GT(escaping.cutCalls, 10000) << c.name;
    EXPECT_LT(jumped.cutCalls, 1000) << c.name;
    const Cut cut = RunOn(c.move, c.start);
    // The pieces deep below the stock's bottom (-10) are cut at points a
    // sixteenth of a pitch apart: the nodes there may end at other depths.
    for (size_t k = 0; k < cut.heights.size(); ++k) {
      if (every.heights[k] < -10.0f) {
        EXPECT_LT(cut.heights[k], -10.0f) << c.name << " node " << k;
      } else {
        EXPECT_EQ(cut.heights[k], every.heights[k]) << c.name << " node " << k;
        EXPECT_EQ(cut.paint[k], every.paint[k]) << c.name << " node " << k;
      }
    }
    EXPECT_NE(cut.heights, std::vector<float>(cut.heights.size(), 0.0f)) << c.name;  // it cut
    EXPECT_NEAR(cut.end[0], 9.0, 1e-9) << c.name;
    EXPECT_NEAR(cut.end[1], 7.0, 1e-9) << c.name;
    EXPECT_GT(every.cutCalls, 10000) << c.name;
    EXPECT_LT(cut.cutCalls, 1000) << c.name;
  }
  // Spans of 10^9 and 10^17 mm (the word without a point is in least
  // increments): 2^31 - 1 points each, of which those near the stock are cut
  // (half a millimetre apart on the shorter, 46 km on the longer).
  for (const char* far : {"X1000000000.", "X99999999999999999999"}) {
    const std::string program =
        std::string("G06.2 P2 K0. X1. Y5. Z-1. F100.\nK0. ") + far + "\nK1. X9. Y7.\nK2.\nK2.\n";
    const Cut cut = RunOn(program, {1.0, 5.0, -1.0});
    EXPECT_LT(cut.cutCalls, 2000) << far;
    EXPECT_EQ(cut.heights[6 + 10 * 21] < 0.0f, far[1] == '1') << far;  // X3 Y5, on the way out
    EXPECT_NEAR(cut.end[0], 9.0, 1e-9) << far;
  }
}

TEST_F(HugeMoveTest, AnOptimisingRunWritesTheSameOptimisedProgramWithoutSteppingTheAir) {
  // With cut data on every step is taken (the data hold a record of each);
  // without, the air steps are passed over, and the optimised program must
  // not change: its air blocks join the steps between their first and last.
  const std::string program =
      "G90 G1 X12. F100.\nG1 Z19000.\nG1 X2. Y2.\nG1 Z-1. F200.\nG0 Z3.\nG0 X20003.\nG1 Z-1.\n"
      "G1 X-20000. F300.\nG1 X5. Y5. Z-1.\nG0 X9. Z19000.\n";
  for (const int aircut : {0, 1, 2, 3}) {  // air steps: no change, escape, maximum feed, other
    const Optimised every = RunOptimising(program, {1.0, 5.0, -1.0}, aircut, 1, true);
    const Optimised jumped = RunOptimising(program, {1.0, 5.0, -1.0}, aircut, 0, true);
    EXPECT_GE(std::count(every.text.begin(), every.text.end(), '\n'), 10) << aircut << ":\n" << every.text;
    EXPECT_EQ(jumped.text, every.text) << aircut;
    EXPECT_EQ(jumped.heights, every.heights) << aircut;
    EXPECT_GT(every.cutCalls, 90000) << aircut;  // every step with cut data
    EXPECT_LT(jumped.cutCalls, 1000) << aircut;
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

namespace {

// Everything a descent leaves behind that stepping it position by position
// decides: the stock's layers and the run's records of the tool.
struct DescentResult {
  std::vector<float> heights;
  std::vector<uint8_t> paint;
  std::vector<int32_t> cutLines;  // 1 where a line is recorded
  std::array<double, 3> end{};
  std::string requirement;  // what the tool would need, as the run wrote it
  int markState = 0, endCode = 0;
  int64_t cutCalls = 0;
};

// The same descents from Z15 as one move each and as moves of 30 mm: each of
// those is stepped whole, as every move near the stock is.
std::string Descents(const std::vector<double>& depths, bool split, const char* motion) {
  std::string text = "G90 ";
  double at = 15.0;
  for (double depth : depths) {
    if (split) {
      for (double z = at - 30.0; z > depth; z -= 30.0) text += std::string(motion) + " Z" + std::to_string(z) + " F100.\n";
    }
    text += std::string(motion) + " Z" + std::to_string(depth) + " F100.\nG0 Z15.\n";
    at = 15.0;
  }
  return text;
}

}  // namespace

class DeepDescentTest : public HugeMoveTest {
 protected:
  // Pot 5 from the tool table lines, on a wavy stock of 41 x 41 nodes (top 12).
  void Setup(const std::string& tool, int arborLevel, int heightCheck) {
    const std::string path = dir_ + "/tools.ttl";
    std::ofstream(path) << "MAGAZINE 5\n" << tool << "\nPEN 8\n";
    gDefinitionFiles[DEF_FILE_TTL].path = path;
    AllocToolArrays();
    ReadToolTable();
    gDefineSettings.arborLevel = arborLevel;
    gDefineSettings.heightCheck = heightCheck;
    // Checks at their stop level with STOP ON CHECK: each event is logged and
    // the run goes on (at the report level the first event ends the run).
    gDefineSettings.stopOnCheck = 1;
    gDefineSettings.interferenceLevel = INTERFERENCE_STOP_LEVEL;
    gGridLayerSwitches.keepCutLineNumbers = 1;
    MakeStock(41, 41, 0.5, 12.0);
    for (int j = 0; j < 41; ++j)
      for (int i = 0; i < 41; ++i)
        gStockGrid.heights[i + j * 41] = static_cast<float>(10 + 2 * std::sin(i * 0.31) * std::cos(j * 0.23));
    if (gStockGrid.cutLineNumbers != nullptr)
      std::fill(gStockGrid.cutLineNumbers, gStockGrid.cutLineNumbers + gStockGrid.nodeCount, 0);
    gCurrentToolNo = 5;
    SelectTool(5, 1, 0);
    SelectTool(5, 0, gStockGrid.pitch);
  }
  // The program stepped in full (the stock's bottom out of the way, so no
  // part of it lies deep below) and as the run jumps it.
  std::pair<DescentResult, DescentResult> SteppedAndJumped(const std::string& tool, int arborLevel, int heightCheck,
                                                           const std::string& program, UINT id) {
    Setup(tool, arborLevel, heightCheck);
    gStockGrid.bottomZ = -1e9;
    const DescentResult stepped = Descend(program, id);
    Setup(tool, arborLevel, heightCheck);
    return {stepped, Descend(program, id)};
  }
  DescentResult Descend(const std::string& program, UINT id) {
    ResetRunControllerGlobals();
    gToolRequirement = ToolRequirement{};
    Program(program, {10.0, 9.5, 15.0});
    if (!RequirementFilePath().empty()) std::filesystem::remove(RequirementFilePath());  // the last run's
    Run(id);
    while (gRunPaused) {  // an event held the run at the end of its move
      ContinueHeldRun(nullptr);
      if (TakePostedCommands() == 0) break;
    }
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE) << program;
    const StockGrid& g = gStockGrid;
    DescentResult r;
    r.endCode = gRunEndCode;
    r.heights.assign(g.heights, g.heights + g.nodeCount);
    r.paint.assign(g.paint, g.paint + g.nodeCount);
    // Which nodes a line cut: the stepped program has a line per 30 mm.
    if (g.cutLineNumbers != nullptr)
      for (int k = 0; k < g.nodeCount; ++k) r.cutLines.push_back(g.cutLineNumbers[k] != 0);
    r.end = gControlPoint;
    if (!RequirementFilePath().empty() && std::filesystem::exists(RequirementFilePath())) {
      std::ifstream file(RequirementFilePath());
      r.requirement = std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    r.markState = g.markState;
    r.cutCalls = gRunCounters.cutCalls;
    return r;
  }
};

TEST_F(DeepDescentTest, ADescentFarBelowTheStockLeavesWhatSteppingEveryPositionLeaves) {
  // Below the material each step of a plunge repeats the one before one step
  // lower; the run jumps over those and must leave every node, its paint, its
  // line and the marks of the holder, length and rapid checks as stepping did.
  struct Case {
    const char* name;
    const char* tool;
    int arborLevel, heightCheck;
    const char* motion;
  };
  const char* const holder = "BULL 3,0.5,4\nLENGTH2 8,2,3,5\nARBOR 9,4";
  const Case cases[] = {
      {"flat end mill", "FLAT 2,6", ARBOR_CHECK_NO, TOOL_CHECK_NO, "G1"},
      {"ball, length check", "BALL 3,5", ARBOR_CHECK_NO, TOOL_CHECK_STOP, "G1"},
      {"radius mill, length check", "RADIUS 4,1,0.5\nLENGTH 10", ARBOR_CHECK_NO, TOOL_CHECK_STOP, "G1"},
      {"holder checked", holder, ARBOR_STOP_LEVEL, TOOL_CHECK_STOP, "G1"},
      {"holder cuts", holder, ARBOR_CHECK_CUT, TOOL_CHECK_NO, "G1"},
      {"holder not checked, lengths asked", holder, ARBOR_CHECK_NO, TOOL_CHECK_OUTPUT, "G1"},
      {"rapid into the stock", holder, ARBOR_STOP_LEVEL, TOOL_CHECK_STOP, "G0"},
      {"holder's length asked", holder, ARBOR_CHECK_OUTPUT, TOOL_CHECK_OUTPUT, "G1"},
  };
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_RUN_SKIP_CUT, CMD_RUN_CUT_AND_SHOW}) {
    for (const Case& c : cases) {
      for (const auto& depths : {std::vector<double>{-600.0}, std::vector<double>{-600.0, -400.0, -900.0}}) {
        const std::string what = std::string(c.name) + ", " + std::to_string(depths.size()) + " descents, command " +
                                 std::to_string(id);
        gDefineSettings.toolClearanceMode = std::string(c.motion) == "G0" ? CLEARANCE_FROM_PITCH : CLEARANCE_NONE;
        Setup(c.tool, c.arborLevel, c.heightCheck);
        const DescentResult stepped = Descend(Descents(depths, true, c.motion), id);
        Setup(c.tool, c.arborLevel, c.heightCheck);
        const DescentResult jumped = Descend(Descents(depths, false, c.motion), id);
        EXPECT_EQ(jumped.heights, stepped.heights) << what;
        EXPECT_EQ(jumped.paint, stepped.paint) << what;
        EXPECT_EQ(jumped.cutLines, stepped.cutLines) << what;
        EXPECT_EQ(jumped.end, stepped.end) << what;
        EXPECT_EQ(jumped.markState, stepped.markState) << what;
        EXPECT_EQ(jumped.endCode, stepped.endCode) << what;
        EXPECT_EQ(jumped.requirement, stepped.requirement) << what;
        EXPECT_EQ(stepped.requirement.empty(), c.heightCheck != TOOL_CHECK_OUTPUT) << what;
        EXPECT_LT(stepped.heights[20 + 19 * 41], -590.0f) << what;  // it cut down there
        // Stepping takes a kernel call per millimetre; the jump a few hundred
        // per descent at most (the steps near the material).
        EXPECT_GT(stepped.cutCalls, 600) << what;
        EXPECT_LT(jumped.cutCalls * 4, stepped.cutCalls) << what;
      }
    }
  }
}

TEST_F(DeepDescentTest, AnAbsurdDescentOverTheStockEndsPromptly) {
  // Millions of steps, or 2^31 - 1 of some 50 km each: the word without a
  // point is in least increments, 10^17 mm.
  for (const char* depth : {"Z-999999.", "Z-99999999999999999999"}) {
    Setup("BULL 3,0.5,4\nLENGTH2 8,2,3,5\nARBOR 9,4", ARBOR_STOP_LEVEL, TOOL_CHECK_STOP);
    const DescentResult r = Descend(std::string("G90 G1 ") + depth + " F100.\nG0 Z15.\n", CMD_RUN_REAL_CUT);
    EXPECT_TRUE(std::filesystem::exists("interference.txt")) << depth;  // the holder went into the stock
    EXPECT_LT(r.cutCalls, 1000) << depth;
    EXPECT_EQ(r.end[2], 15.0) << depth;
    EXPECT_LT(r.heights[20 + 19 * 41], -999000.0f) << depth;
    EXPECT_EQ(r.heights[0], static_cast<float>(10 + 2 * std::sin(0.0) * std::cos(0.0))) << depth;  // out of reach
  }
}

TEST_F(DeepDescentTest, AnOptimisingRunJumpsADeepDescentWhereItsFeedDoesNotFollowTheRemoval) {
  // With cut data every step is taken (the data hold a record of each); without,
  // a descent far below the material is jumped over where each step repeats
  // the one before (its kind and feed, and so its optimised block), which
  // holds unless the feed is looked up by the material removed (an OPT-F
  // table with OPT-CUT OPTIMIZE): the removal differs in its last digits from
  // step to step. The optimised program and the stock must come out the same.
  struct Case {
    const char* name;
    const char* tool;
    int optCut;  // 0 no change, 1 optimise, 2 escape
    bool jumps;
  };
  const char* const holder = "BULL 3,0.5,4\nLENGTH2 8,2,3,5\nARBOR 9,4";
  const Case cases[] = {
      {"no table", holder, 1, true},
      {"table, feeds kept", "BALL 3,5\nOPT-F V 100, 10, 200, 20, 300", 0, true},
      {"table, escapes", "BALL 3,5\nOPT-F A 100, 10, 200, 20, 300", 2, true},
      {"table, feeds optimised", "BALL 3,5\nOPT-F A 100, 10, 200, 20, 300", 1, false},
  };
  const std::string program = Descents({-600.0, -400.0}, false, "G1") + Descents({-500.0}, false, "G0");
  for (const Case& c : cases) {
    for (const int aircut : {0, 1}) {
      DescentResult runs[2];
      std::string text[2];
      for (const int cutData : {1, 0}) {
        Setup(c.tool, ARBOR_CHECK_NO, TOOL_CHECK_NO);
        gOptimizeSettings.optNc = 1;
        gOptimizeSettings.optCut = c.optCut;
        gOptimizeSettings.optAircut = aircut;
        gOptimizeSettings.cutData = cutData;
        gOptimizeSettings.optNcDir = dir_ + "/";
        gOptimizeSettings.cutDataDir = dir_ + "/";
        runs[cutData] = Descend(program, CMD_RUN_OPTIMISE);
        std::string path;
        BuildOptNcFilePath(path);
        std::ifstream file(path);
        text[cutData] = std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        gOptimizeSettings = OptimizeSettings{};
      }
      const std::string what = std::string(c.name) + ", aircut " + std::to_string(aircut);
      EXPECT_GE(std::count(text[1].begin(), text[1].end(), '\n'), 2) << what << ":\n" << text[1];
      EXPECT_EQ(text[0], text[1]) << what;
      EXPECT_EQ(runs[0].heights, runs[1].heights) << what;
      EXPECT_EQ(runs[0].paint, runs[1].paint) << what;
      EXPECT_EQ(runs[0].end, runs[1].end) << what;
      EXPECT_EQ(runs[0].endCode, runs[1].endCode) << what;
      EXPECT_LT(runs[1].heights[20 + 19 * 41], -590.0f) << what;  // it cut down there
      EXPECT_GT(runs[1].cutCalls, 1500) << what;
      EXPECT_EQ(runs[0].cutCalls * 4 < runs[1].cutCalls, c.jumps) << what;
    }
  }
}

namespace {

// The nodes a slanted deep line leaves at or above the stock's bottom (-10),
// with their paint and lines: there the jumped run must match stepping.
struct AboveBottom {
  std::vector<float> heights;
  std::vector<uint8_t> paint;
  std::vector<int32_t> cutLines;
};

AboveBottom KeepAboveBottom(const DescentResult& r, const DescentResult& stepped) {
  AboveBottom a;
  for (size_t k = 0; k < r.heights.size(); ++k) {
    if (stepped.heights[k] < -10.0f) continue;
    a.heights.push_back(r.heights[k]);
    a.paint.push_back(r.paint[k]);
    if (k < r.cutLines.size()) a.cutLines.push_back(r.cutLines[k]);
  }
  return a;
}

// A run that jumped the deep parts of its moves against the same run stepped
// in full: what stepping left below the stock's bottom (-10) stays below it,
// the end, marks and end code are the same, and the jump took far fewer cuts.
void ExpectDeepPartsJumped(const DescentResult& stepped, const DescentResult& jumped, int64_t steppedCalls,
                           const std::string& what) {
  for (size_t k = 0; k < stepped.heights.size(); ++k) {
    if (stepped.heights[k] < -10.0f) {
      EXPECT_LT(jumped.heights[k], -10.0f) << what << " node " << k;
    }
  }
  EXPECT_EQ(jumped.end, stepped.end) << what;
  EXPECT_EQ(jumped.markState, stepped.markState) << what;
  EXPECT_EQ(jumped.endCode, stepped.endCode) << what;
  EXPECT_LT(stepped.heights[20 + 19 * 41], -290.0f) << what;  // it cut down there
  EXPECT_GT(stepped.cutCalls, steppedCalls) << what;
  EXPECT_LT(jumped.cutCalls * 4, stepped.cutCalls) << what;
}

// A tool for a deep move, with its checks; deepChecks: the length checks
// find nodes at the deep steps themselves, which a jump does not look at.
struct DeepCase {
  const char* name;
  const char* tool;
  int arborLevel, heightCheck;
  bool deepChecks;
};
const char* const kDeepHolder = "BULL 3,0.5,4\nLENGTH2 8,2,3,5\nARBOR 9,4";

}  // namespace

TEST_F(DeepDescentTest, ASlantedLineFarBelowTheStockLeavesWhatSteppingLeavesAboveTheBottom) {
  // A line down to 600 mm below the stock moving 0.6 mm in the plane, and
  // back up the same way. Stepped in full (the stock's bottom set out of the
  // way), every millimetre is a step; jumped, the part whose whole tool
  // assembly lies below the bottom is cut a moving pitch apart in the plane.
  // Above the bottom everything must come out the same, and so must the
  // marks, the end code, the requirement and the end point, but for what the
  // length checks find at the deep steps themselves (deepChecks): the nodes
  // whose height the flute cannot reach there, and the lengths needed.
  const DeepCase cases[] = {
      {"flat end mill", "FLAT 2,6", ARBOR_CHECK_NO, TOOL_CHECK_NO, false},
      {"ball, length check", "BALL 3,5", ARBOR_CHECK_NO, TOOL_CHECK_STOP, true},
      {"holder checked", kDeepHolder, ARBOR_STOP_LEVEL, TOOL_CHECK_STOP, false},
      {"holder cuts", kDeepHolder, ARBOR_CHECK_CUT, TOOL_CHECK_NO, false},
      {"holder's length asked", kDeepHolder, ARBOR_CHECK_OUTPUT, TOOL_CHECK_NO, true},
      {"lengths asked", kDeepHolder, ARBOR_CHECK_OUTPUT, TOOL_CHECK_OUTPUT, true},
  };
  const std::string program = "G90 G1 X10.6 Z-600. F100.\nG1 X10. Z15.\nG1 X10.6 Y9. Z-300.\nG0 Z15.\n";
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_RUN_SKIP_CUT, CMD_RUN_CUT_AND_SHOW}) {
    for (const DeepCase& c : cases) {
      const std::string what = std::string(c.name) + ", command " + std::to_string(id);
      const auto [stepped, jumped] = SteppedAndJumped(c.tool, c.arborLevel, c.heightCheck, program, id);
      const AboveBottom want = KeepAboveBottom(stepped, stepped), got = KeepAboveBottom(jumped, stepped);
      EXPECT_EQ(got.heights, want.heights) << what;
      if (c.deepChecks) {
        // Nodes only the deep steps find out of the flute's or the holder's
        // reach: the jump marks none that stepping does not.
        for (size_t k = 0; k < got.paint.size(); ++k)
          EXPECT_TRUE(got.paint[k] == want.paint[k] || got.paint[k] == 0) << what << " node " << k;
        EXPECT_EQ(jumped.requirement.empty(), stepped.requirement.empty()) << what;
      } else {
        EXPECT_EQ(got.paint, want.paint) << what;
        EXPECT_EQ(jumped.requirement, stepped.requirement) << what;
      }
      EXPECT_EQ(got.cutLines, want.cutLines) << what;
      ExpectDeepPartsJumped(stepped, jumped, 1500, what);
    }
  }
}

TEST_F(DeepDescentTest, ANurbsCurveFarBelowTheStockLeavesWhatSteppingLeavesAboveTheBottom) {
  // Curves down to 600 mm below the stock and back, moving 0.6 mm in the
  // plane: where a piece lies with the whole tool below the stock's bottom
  // within a sixteenth of a pitch in the plane, its last point stands for it. Above
  // the bottom the stock must come out as stepping every point leaves it.
  struct Case {
    const char* name;
    const char* tool;
    int arborLevel, heightCheck;
  };
  const char* const holder = "BULL 3,0.5,4\nLENGTH2 8,2,3,5\nARBOR 9,4";
  const Case cases[] = {
      {"flat end mill", "FLAT 2,6", ARBOR_CHECK_NO, TOOL_CHECK_NO},
      {"holder checked", holder, ARBOR_STOP_LEVEL, TOOL_CHECK_STOP},
      {"holder cuts", holder, ARBOR_CHECK_CUT, TOOL_CHECK_NO},
  };
  const char* const programs[] = {
      "G06.2 P2 K0. X10. Y9.5 Z15. F100.\nK0. X10.3 Z-600.\nK1. X10.6 Z15.\nK2.\nK2.\nG0 Z15.\n",
      "G06.2 P3 K0. X10. Y9.5 Z15. F100.\nK0. X10.3 Z-1200. R2.\nK0. X10.6 Z15.\nK1.\nK1.\nK1.\nG0 Z15.\n",
  };
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_FAST_SKIP_CUT}) {
    for (const Case& c : cases) {
      for (const char* program : programs) {
        const std::string what = std::string(c.name) + ", command " + std::to_string(id) + ", " + program;
        const auto [stepped, jumped] = SteppedAndJumped(c.tool, c.arborLevel, c.heightCheck, program, id);
        const AboveBottom want = KeepAboveBottom(stepped, stepped), got = KeepAboveBottom(jumped, stepped);
        EXPECT_EQ(got.heights, want.heights) << what;
        EXPECT_EQ(got.paint, want.paint) << what;
        EXPECT_EQ(got.cutLines, want.cutLines) << what;
        ExpectDeepPartsJumped(stepped, jumped, 1000, what);
      }
    }
  }
  // 10^17 mm down and back (the word without a point is in least increments):
  // 2^31 - 1 points a span.
  Setup(holder, ARBOR_STOP_LEVEL, TOOL_CHECK_STOP);
  const DescentResult r = Descend(
      "G06.2 P2 K0. X10. Y9.5 Z15. F100.\nK0. X10.001 Z-99999999999999999999\nK1. X10. Z15.\nK2.\nK2.\n",
      CMD_RUN_REAL_CUT);
  EXPECT_LT(r.cutCalls, 2000);
  EXPECT_EQ(r.end[2], 15.0);
  EXPECT_LT(r.heights[20 + 19 * 41], -10.0f);
}

TEST_F(DeepDescentTest, AnAbsurdSlantedLineBelowTheStockEndsPromptly) {
  // About a million steps down and up again, each moving a nanometre in the
  // plane; the word without a point is 10^17 mm (2^31 - 1 steps).
  for (const char* depth : {"Z-999999.", "Z-99999999999999999999"}) {
    Setup("BULL 3,0.5,4\nLENGTH2 8,2,3,5\nARBOR 9,4", ARBOR_STOP_LEVEL, TOOL_CHECK_STOP);
    const DescentResult r =
        Descend(std::string("G90 G1 X10.001 ") + depth + " F100.\nG1 X10. Z15.\n", CMD_RUN_REAL_CUT);
    EXPECT_TRUE(std::filesystem::exists("interference.txt")) << depth;  // the holder went into the stock
    EXPECT_LT(r.cutCalls, 1000) << depth;
    EXPECT_EQ(r.end[2], 15.0) << depth;
    EXPECT_LT(r.heights[20 + 19 * 41], -10.0f) << depth;
    EXPECT_EQ(r.heights[0], static_cast<float>(10 + 2 * std::sin(0.0) * std::cos(0.0))) << depth;  // out of reach
  }
}

TEST_F(DeepDescentTest, AHelixFarBelowTheStockLeavesWhatSteppingEveryPositionLeaves) {
  // One turn of radius 0.5 (an arc block is never more) down to 30 m below
  // the stock, a step per millimetre, each moving 0.1 um round the circle.
  // Where the whole tool lies below the stock's bottom only the steps where a
  // node leaves one of the tool's zone circles are cut: every node and its
  // line must come out as stepping every position leaves them, here below
  // the bottom too, and so must the paint, but for the marks of the length
  // check (deepChecks): it is off at the deep steps (as for lines), so the
  // nodes only they find out of the flute's reach stay unmarked, and the
  // jump marks none that stepping does not.
  const DeepCase cases[] = {
      {"flat end mill", "FLAT 2,6", ARBOR_CHECK_NO, TOOL_CHECK_NO, false},
      {"ball, length check", "BALL 3,5", ARBOR_CHECK_NO, TOOL_CHECK_STOP, true},
      {"holder cuts", kDeepHolder, ARBOR_CHECK_CUT, TOOL_CHECK_NO, false},
  };
  const char* const programs[] = {
      "G90 G17 G2 X10. Y9.5 Z-30000. I0.5 J0. F100.\nG0 Z15.\n",
      "G90 G17 G3 X10.5 Y10. Z-30000. I0.5 J0. F100.\nG0 Z15.\n",
  };
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_FAST_SKIP_CUT}) {
    for (const DeepCase& c : cases) {
      for (const char* program : programs) {
        const std::string what = std::string(c.name) + ", command " + std::to_string(id) + ", " + program;
        const auto [stepped, jumped] = SteppedAndJumped(c.tool, c.arborLevel, c.heightCheck, program, id);
        EXPECT_EQ(jumped.heights, stepped.heights) << what;
        for (size_t k = 0; k < stepped.paint.size(); ++k) {
          const bool markLeft = c.deepChecks && jumped.paint[k] == (stepped.paint[k] & ~PAINT_PENKI);
          EXPECT_TRUE(jumped.paint[k] == stepped.paint[k] || markLeft) << what << " node " << k;
        }
        EXPECT_EQ(jumped.cutLines, stepped.cutLines) << what;
        EXPECT_EQ(jumped.requirement, stepped.requirement) << what;
        ExpectDeepPartsJumped(stepped, jumped, 30000, what);
      }
    }
  }
}

TEST_F(DeepDescentTest, AnAbsurdHelixBelowTheStockEndsPromptly) {
  // About four million steps, or 2^31 - 1 (the word without a point is in
  // least increments, 10^17 mm), round a circle of radius 1 over the stock:
  // both cut the same nodes, those the tool's footprint sweeps, down below
  // the bottom.
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_FAST_SKIP_CUT}) {
    std::vector<bool> below[2];
    int form = 0;
    for (const char* depth : {"Z-999999.", "Z-99999999999999999999"}) {
      Setup(kDeepHolder, ARBOR_STOP_LEVEL, TOOL_CHECK_STOP);
      const DescentResult r =
          Descend(std::string("G90 G17 G2 X10. Y9.5 ") + depth + " I1. J0. F100.\nG0 Z15.\n", id);
      EXPECT_LT(r.cutCalls, 5000) << depth << " in command " << id;  // not millions
      EXPECT_EQ(r.end[2], 15.0) << depth;
      for (float h : r.heights) below[form].push_back(h < -10.0f);
      ++form;
      for (int k : {20 + 19 * 41, 22 + 19 * 41, 24 + 19 * 41})  // on the circle and within the tool's reach
        EXPECT_LT(r.heights[k], -10.0f) << depth << " node " << k;
      EXPECT_EQ(r.heights[0], static_cast<float>(10 + 2 * std::sin(0.0) * std::cos(0.0))) << depth;  // out of reach
    }
    // A node where the holder's circle (radius 4.5) only touches the path's
    // reach (5.5 from the centre) is cut or not as the positions fall.
    for (size_t k = 0; k < below[0].size(); ++k)
      if (std::hypot(static_cast<double>(k % 41) * 0.5 - 11.0, static_cast<double>(k / 41) * 0.5 - 9.5) != 5.5) {
        EXPECT_EQ(below[0][k], below[1][k]) << id << " node " << k;
      }
  }
}

namespace {

// The linear moves a simulator module is handed, in turn.
struct Handed {
  std::array<double, 3> start, end;
  bool operator==(const Handed&) const = default;
};
std::vector<Handed> gHanded;

void TakeWork(double*, double*, double*, int*, int*, float*, unsigned char*, int*, int* ok) { *ok = 1; }
void RefuseWholeArcs(int* whole, int* other, int* helical) { *whole = *other = *helical = 0; }
void TakeMove(int*, int*, double* start, double* end, double*, int*, double*, char*, int* result) {
  gHanded.push_back({{start[0], start[1], start[2]}, {end[0], end[1], end[2]}});
  *result = 1;
}
int gModule = 0;

}  // namespace

class HugeModuleMoveTest : public HugeMoveTest {
 protected:
  void SetUp() override {
    HugeMoveTest::SetUp();
    ResetSimulatorEngineGlobals();
    SimulatorPlugin& m = gSimulatorPlugins[0];
    m = SimulatorPlugin{};
    m.module = &gModule;
    m.getWork = TakeWork;
    m.pathType = RefuseWholeArcs;  // arcs are stepped too
    m.cutWork = TakeMove;
    gSimulatorPluginCount = 1;
  }
  void TearDown() override {
    gSimulatorPlugins[0] = SimulatorPlugin{};
    gSimulatorPluginCount = 0;
    HugeMoveTest::TearDown();
  }
  std::vector<Handed> Hand(const std::string& program, std::array<double, 3> start) {
    gHanded.clear();
    Program(program, start);
    HandleSimulatorRunCommand(nullptr, 0);
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE) << program;
    return gHanded;
  }
};

TEST_F(HugeModuleMoveTest, TheStepsThatCannotReachTheStockAreHandedToTheModuleAsOneMove) {
  // Stepped lines (moving 0.1 mm or less in X and Y), arcs and NURBS spans of
  // up to 2^31 - 1 steps: the steps near the stock go to the module one by
  // one, the others joined into one linear move along the path. The same
  // programs with their far parts cut short (the stock's bottom out of the
  // way for the deep line) must hand over the same moves near the stock.
  struct Case {
    const char* name;
    const char* far;
    const char* near;  // the same moves near the stock, or null
    double bottom;     // the stock's bottom for the near run
  };
  const Case cases[] = {
      {"slanted line deep below", "G90 G1 X1.05 Z-20000. F100.\nG1 X1. Z3.\n", "G90 G1 X1.05 Z-20000. F100.\nG1 X1. Z3.\n",
       -1e9},
      {"absurd slanted line", "G90 G1 X1.001 Z-99999999999999999999 F100.\nG1 X1. Z3.\n", nullptr, 0.0},
      {"arc leaving the stock in G18", "G90 G18 G2 X1. Z-1. I-10000. K0. F100.\n", nullptr, 0.0},
      {"absurd arc", "G90 G17 G2 X1. Y5. I1000000000. J0. F100.\n", nullptr, 0.0},
      {"NURBS span out to 10^9 mm", "G06.2 P2 K0. X1. Y5. Z-1. F100.\nK0. X1000000000.\nK1. X9. Y7.\nK2.\nK2.\n",
       nullptr, 0.0},
  };
  for (const Case& c : cases) {
    const std::vector<Handed> handed = Hand(c.far, {1.0, 5.0, -1.0});
    ASSERT_FALSE(handed.empty()) << c.name;
    EXPECT_LT(handed.size(), 2000u) << c.name;
    // One unbroken path from the start.
    EXPECT_EQ(handed.front().start, (std::array<double, 3>{1.0, 5.0, -1.0})) << c.name;
    for (size_t k = 1; k < handed.size(); ++k) EXPECT_EQ(handed[k].start, handed[k - 1].end) << c.name << " move " << k;
    EXPECT_EQ(handed.back().end, gControlPoint) << c.name;
    if (c.near == nullptr) continue;
    const auto nearStock = [](const std::vector<Handed>& moves) {
      std::vector<Handed> kept;
      for (const Handed& h : moves)
        if (h.start[2] > -10.0 && h.end[2] > -10.0) kept.push_back(h);  // above the stock's bottom
      return kept;
    };
    gStockGrid.bottomZ = c.bottom;
    const std::vector<Handed> every = Hand(c.near, {1.0, 5.0, -1.0});
    EXPECT_GT(every.size(), 20000u) << c.name;  // each step of the whole line
    EXPECT_GT(nearStock(handed).size(), 5u) << c.name;
    EXPECT_EQ(nearStock(handed), nearStock(every)) << c.name;
  }
}

namespace {

std::string Digits(int n) { return std::string(static_cast<std::size_t>(n), '9'); }

}  // namespace

TEST_F(HugeMoveTest, ATipBeyondTheRangeOfTheHeightsEndsTheRunWithAnErrorAndLeavesEveryHeightFinite) {
  // The grid's heights are floats: each of these moves would lower nodes to
  // minus infinity, a height no stock file can hold.
  const std::string deep = "-35" + std::string(37, '0') + ".";  // -3.5e38
  struct Case {
    const char* name;
    std::string program;
  };
  const Case cases[] = {
      {"a plunge below the range", "G90 G1 X5. Y5. Z" + deep + " F100.\n"},
      {"a rapid of 400 digits", "G90 G0 X5. Y5. Z-" + Digits(400) + ".\n"},
      {"a reference return of 400 digits", "G90 G28 Z-" + Digits(400) + ".\n"},
      {"a work origin below the range", "G10 L2 P2 Z" + deep + "\nG90 G55 G1 X5. Y5. Z-1. F100.\n"},
      {"an arc about Y the long way round beyond the range",
       "G90 G18 G2 X9. Z-1. R-2" + std::string(38, '0') + ". F100.\n"},
      {"a NURBS point below the range", "G06.2 P2 K0. X5. Y5. Z-1. F100.\nK0. X6. Z" + deep + "\nK1.\nK1.\n"},
      {"a tool shifted beyond the range", "G90 G1 X5. Y5. Z-1. F100.\n"},
  };
  for (UINT id : {CMD_RUN_REAL_CUT, CMD_FAST_SKIP_CUT}) {
    for (const Case& c : cases) {
      MakeStock(21, 21, 0.5, 0.0);
      ResetRunControllerGlobals();
      // A tool whose shift (its length, with TOOL BASE POINT=LENGTH-TOP) is infinite.
      const bool shifted = std::string(c.name).find("shifted") != std::string::npos;
      gToolTable.shifts[1] = shifted ? -std::numeric_limits<float>::infinity() : 0.0f;
      SelectTool(1, 1, 0);
      Program(c.program, {1.0, 5.0, -1.0});
      Run(id);
      gToolTable.shifts[1] = 0.0f;
      SelectTool(1, 1, 0);
      EXPECT_EQ(gRunEndCode, static_cast<int>(ALARM_NC_ERROR_BASE) + NC_ERROR_POSITION_RANGE) << c.name << " in command " << id;
      const StockGrid& g = gStockGrid;
      EXPECT_TRUE(std::all_of(g.heights, g.heights + g.nodeCount, [](float h) { return std::isfinite(h); }))
          << c.name << " in command " << id;
    }
  }
  // The lowest float is a height like any other.
  const Cut cut = RunOn("G90 G1 X5. Y5. Z-34" + std::string(37, '0') + ". F100.\n", {1.0, 5.0, -1.0});
  EXPECT_LT(*std::min_element(cut.heights.begin(), cut.heights.end()), -3e38f);
}

TEST_F(HugeMoveTest, AMoveOf1e27OrMoreCutsOnlyAlongItselfInEveryEngine) {
  // Along each axis and way from the middle of the 10 mm stock (X5 Y5), a
  // move of 1e27 mm or more. Its steps are so long (1e27 / (2^31 - 1) mm) that
  // the tool point less the step no longer comes back to the start; the
  // nodes behind the start (beyond the tool's radius of 1) must stay, and
  // every engine cuts what the fast engine's sweep cuts.
  struct Case {
    const char* name;
    const char* move;
    int axis;    // 0 X, 1 Y
    int ahead;   // +1 or -1
  };
  const Case cases[] = {
      {"1e27 along +X", "G90 G1 X1000000000000000000000000000. F100.\n", 0, 1},
      {"1e28 along +X", "G90 G1 X10000000000000000000000000000. F100.\n", 0, 1},
      {"1e28 along -X", "G90 G1 X-10000000000000000000000000000. F100.\n", 0, -1},
      {"1e28 along +Y", "G90 G1 Y10000000000000000000000000000. F100.\n", 1, 1},
      {"1e300 along -Y", "G90 G1 Y-1e300 F100.\n", 1, -1},
  };
  for (const Case& c : cases) {
    const Cut swept = RunOn(c.move, {5.0, 5.0, -1.0}, CMD_FAST_SKIP_CUT);
    for (UINT id : {CMD_RUN_REAL_CUT, CMD_RUN_SKIP_CUT, CMD_RUN_CUT_AND_SHOW, CMD_FAST_CUT_AND_SHOW}) {
      const Cut cut = RunOn(c.move, {5.0, 5.0, -1.0}, id);
      int behind = 0, cutNodes = 0;
      for (int j = 0; j < 21; ++j) {
        for (int i = 0; i < 21; ++i) {
          if (!(cut.heights[i + j * 21] < 0.0f)) continue;
          ++cutNodes;
          const double along = (c.axis == 0 ? i : j) * 0.5 - 5.0;
          if (along * c.ahead < -1.0) ++behind;
        }
      }
      EXPECT_EQ(behind, 0) << c.name << " in command " << id;
      EXPECT_EQ(cutNodes, 55) << c.name << " in command " << id;  // 11 rows or columns of 5 across
      EXPECT_EQ(cut.heights, swept.heights) << c.name << " in command " << id;
    }
  }
}
