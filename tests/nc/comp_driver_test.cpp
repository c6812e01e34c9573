// Cutter radius compensation through the block driver: the exact moves
// around outside and inside squares, G39, the start-up and the cancel.
#include <string>

#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "driver_test_support.h"
#include "nc/look_ahead_state.h"

namespace {

class CompDriver : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    gToolOffsets.dRadius[1] = 2.0f;
  }
};

TEST_F(CompDriver, ExactSegmentsOfOutsideAndInsideSquares) {
  struct Case {
    const char* name;
    const char* program;
    const char* moves;
  } cases[] = {
      {"outside", "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nY20.\nX0\nY0\nG40 X-10. Y-10.\n",
       "G0 -10.000 -10.000 0.000|G1 0.000 -2.000 0.000|G1 20.000 -2.000 0.000|"
       "G1 22.000 -2.000 0.000|G1 22.000 0.000 0.000|G1 22.000 20.000 0.000|"
       "G1 22.000 22.000 0.000|G1 20.000 22.000 0.000|G1 0.000 22.000 0.000|"
       "G1 -2.000 22.000 0.000|G1 -2.000 20.000 0.000|G1 -2.000 0.000 0.000|G1 -10.000 -10.000 0.000|"},
      {"inside", "G00 X-10. Y-10.\nG01 G41 D1 X0 Y0 F100.\nX20.\nY20.\nX0\nY0\nG40 X-10. Y-10.\n",
       "G0 -10.000 -10.000 0.000|G1 0.000 2.000 0.000|G1 18.000 2.000 0.000|G1 18.000 18.000 0.000|"
       "G1 2.000 18.000 0.000|G1 2.000 0.000 0.000|G1 -10.000 -10.000 0.000|"},
      {"G39 arcs about the programmed corners",
       "G00 X-10. Y-10.\nG01 G42 D1 X0 Y0 F100.\nX20.\nG39 Y20.\nX0\nG40 X-10. Y-10.\n",
       "G0 -10.000 -10.000 0.000|G1 0.000 -2.000 0.000|G1 20.000 -2.000 0.000|G3 22.000 0.000 0.000|"
       "G1 22.000 20.000 0.000|G1 22.000 22.000 0.000|G1 20.000 22.000 0.000|G1 0.000 22.000 0.000|"
       "G1 -10.000 -10.000 0.000|"},
      // A Z move on the G41 line itself is the start-up element, not lost.
      {"tool-axis start-up", "G00 X-10. Y0 Z5.\nG01 G41 D1 Z-1. F100.\nX10.\nG40 X20.\n",
       "G0 -10.000 0.000 5.000|G1 -10.000 2.000 -1.000|G1 10.000 2.000 -1.000|G1 20.000 0.000 -1.000|"},
      // Two collinear moves meet in NC units: nothing joins them.
      {"collinear", "G01 G41 D1 X10. F100.\nX20.\nX30.\nG40 X40.\n",
       "G1 10.000 2.000 0.000|G1 20.000 2.000 0.000|G1 30.000 2.000 0.000|G1 40.000 0.000 0.000|"},
  };
  for (const Case& c : cases) {
    SetUp();
    Run(c.program);
    EXPECT_EQ(Moves(), c.moves) << c.name;
    EXPECT_EQ(gNcLookAhead.compState, COMP_STATE_OFF) << c.name;
  }
}

TEST_F(CompDriver, GapBetweenElementsJoinsStraightAndRaisesTheAlarmFlag) {
  // A step of 1 mm under a 2 mm radius: the offset of the step and of the
  // move after it do not meet, so a straight move joins them.
  gController.radiusOffsetCheck = 1;
  Run("G01 G41 D1 X10. F100.\nY-1.\nX20.\nG40 X30.\n");
  const std::string moves = Moves();
  EXPECT_EQ(moves, "G1 12.000 0.000 0.000|G1 12.000 -1.000 0.000|G1 10.000 1.000 0.000|"
                   "G1 20.000 1.000 0.000|G1 30.000 -1.000 0.000|");
  EXPECT_EQ(gController.radiusOffsetAlarmSeen, 1);
}

TEST_F(CompDriver, MoreToolAxisMovesThanTheListHoldsAreAnNcError) {
  std::string program = "G01 G41 D1 X10. F100.\nX20.\n";
  for (int i = 1; i <= 11; ++i) program += "Z-" + std::to_string(i) + ".\n";
  program += "Y10.\nG40 X0\n";
  Run(program);
  const std::string moves = Moves();
  EXPECT_NE(moves.find("error " + std::to_string(NC_ERROR_TABLE_LIMIT)), std::string::npos) << moves;
}

}  // namespace
