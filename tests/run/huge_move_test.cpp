// A move that reaches far beyond the stock costs only its steps near the
// stock: the steps whose tool footprint cannot meet the stock are passed over,
// and what is cut is exactly what stepping the whole move cut.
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
