// Cutter radius compensation through the block driver: the exact moves
// around outside and inside squares, G39, the start-up and the cancel.
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "driver_test_support.h"
#include "nc/alarms.h"
#include "nc/cutter_compensation.h"
#include "nc/look_ahead_fetch.h"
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

TEST_F(CompDriver, GapBetweenElementsJoinsStraightAndIsRecorded) {
  // A step of 1 mm under a 2 mm radius: the offset of the step and of the
  // move after it do not meet, so a straight move joins them; with and
  // without PRE READ the record names the line that showed the gap.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  for (int preRead : {0, 10}) {
    SetUp();
    ASSERT_EQ(chdir(Folder().c_str()), 0);
    gController.preRead = preRead;
    gController.radiusOffsetCheck = 1;
    gController.radiusOffsetLog = 1;  // LIST
    Run("G01 G41 D1 X10. F100.\nY-1.\nX20.\nG40 X30.\n");
    std::string moves;
    for (int i = 0; i < 40 && gNcReader.readState < NC_READ_END; ++i) {
      FetchNextNcBlock();
      if (preRead && IsBlockHeldByLookAhead()) continue;
      if (gNcReader.readState == NC_READ_END && !gNcBlock.moveGiven) continue;
      TransformBlockPoints();
      for (int a = 0; a < 3; ++a) gControlPoint[a] = gNcBlock.end[a];
      if (gNcBlock.start[0] != gNcBlock.end[0] || gNcBlock.start[1] != gNcBlock.end[1])
        moves += Format(gNcBlock.end) + "|";
    }
    EXPECT_EQ(moves, "12.000 0.000 0.000|12.000 -1.000 0.000|10.000 1.000 0.000|20.000 1.000 0.000|"
                     "30.000 -1.000 0.000|") << preRead;
    gAlarmLogFile.reset();
    std::stringstream text;
    text << std::ifstream("alarm.txt").rdbuf();
    EXPECT_EQ(text.str(), "<<< ALARM INFORMATION >>>\n--------------\nINTERFERENCE IN RADIUS(2.000) OFFSET\n3:X20.\n")
        << preRead;
    std::remove("alarm.txt");
    ASSERT_EQ(chdir(cwd), 0);
  }
}

TEST_F(CompDriver, CancelAtTheEndOfRecordStillMovesBack) {
  // ONLY G40 OFFSET: a G40 alone before the record end cancels with the
  // block itself; the move back is handed out before the program ends.
  gController.eorChar = '%';
  ResetInterpreterState();
  Run("%\nG01 G42 D1 X10. F100.\nY10.\nG40\n%\nX99.\n");
  EXPECT_EQ(Moves(), "G1 12.000 0.000 0.000|G1 12.000 10.000 0.000|G1 10.000 10.000 0.000|");
  EXPECT_EQ(gNcReader.readState, NC_READ_END);
}

TEST_F(CompDriver, GapRuleOfTheJoiningMove) {
  // Two parallel offset lines, the second shifted by the gap: they never
  // meet; a gap of 0.011 is an interference, 0.01 is not, and less than half
  // an increment is no gap at all.
  struct Case {
    double gap;
    int joined, alarm;
  } cases[] = {{0.011, 1, 1}, {0.01, 1, 0}, {0.0004, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    gController.radiusOffsetCheck = 1;
    NcLookAhead& la = gNcLookAhead;
    la.older.motion = la.previous.motion = MOTION_LINEAR;
    la.offsetOlder.previousWords[1] = la.offsetOlder.words[1] = 2.0;
    la.offsetOlder.words[0] = 10.0;
    la.offsetPrevious.previousWords[0] = 10.0;
    la.offsetPrevious.words[0] = 20.0;
    la.offsetPrevious.previousWords[1] = la.offsetPrevious.words[1] = 2.0 + c.gap;
    EXPECT_EQ(JoinInsideCorner(), c.joined) << c.gap;
    EXPECT_EQ(gController.radiusOffsetAlarmSeen, c.alarm) << c.gap;
    EXPECT_EQ(gNcBlock.words[0], 10.0);  // the older element is handed out whole
  }
}

TEST_F(CompDriver, MoreToolAxisMovesThanTheListHoldsAreAnNcError) {
  std::string program = "G01 G41 D1 X10. F100.\nX20.\n";
  for (int i = 1; i <= 11; ++i) program += "Z-" + std::to_string(i) + ".\n";
  program += "Y10.\nG40 X0\n";
  for (int preRead : {0, 10}) {
    SetUp();
    gController.preRead = preRead;
    Run(program);
    const std::string moves = Moves();
    EXPECT_NE(moves.find("error " + std::to_string(NC_ERROR_TABLE_LIMIT)), std::string::npos)
        << preRead << " " << moves;
  }
}

}  // namespace

namespace {

// The last cut of a contour followed by a G40 without motion and only
// tool-axis moves before the end, as CAM post-processors end a contour: the
// held cut and its cancel move come out before the retract, with and
// without PRE READ.
TEST_F(CompDriver, LastCutBeforeToolAxisRetractIsHandedOut) {
  // The moves as the run loop simulates them: with PRE READ the blocks the
  // look-ahead holds are not simulated.
  auto LoopMoves = [] {
    std::string out;
    for (int i = 0; i < 200 && gNcReader.readState < NC_READ_END; ++i) {
      FetchNextNcBlock();
      if (gController.preRead != 0 && gNcReader.errorCode == 0 && IsBlockHeldByLookAhead()) continue;
      const std::string move = FetchMoveAsTaken();
      if (gNcReader.errorCode != 0) return out + "error " + std::to_string(gNcReader.errorCode);
      if (!move.empty()) out += move + "|";
    }
    return out;
  };
  struct Case {
    const char* name;
    const char* program;
    const char* moves;
  } cases[] = {
      {"G40 then retract", "G00 X0 Y0 Z-1.\nG01 G41 D1 X10. F100.\nY10.\nX-10.\nG40\nG00 Z10.\nM30\n",
       "G0 0.000 0.000 -1.000|G1 8.000 0.000 -1.000|G1 8.000 8.000 -1.000|G1 -10.000 8.000 -1.000|G1 -10.000 10.000 -1.000|"
       "G0 -10.000 10.000 10.000|"},
      {"retract then G40", "G00 X0 Y0 Z-1.\nG01 G41 D1 X10. F100.\nY10.\nX-10.\nG00 Z10.\nG40\nM30\n",
       "G0 0.000 0.000 -1.000|G1 8.000 0.000 -1.000|G1 8.000 8.000 -1.000|G1 -10.000 8.000 -1.000|G1 -10.000 10.000 -1.000|"
       "G0 -10.000 10.000 10.000|"},
      {"two retracts", "G00 X0 Y0 Z-1.\nG01 G41 D1 X10. F100.\nY10.\nX-10.\nG40\nG00 Z10.\nZ50.\nM30\n",
       "G0 0.000 0.000 -1.000|G1 8.000 0.000 -1.000|G1 8.000 8.000 -1.000|G1 -10.000 8.000 -1.000|G1 -10.000 10.000 -1.000|"
       "G0 -10.000 10.000 10.000|G0 -10.000 10.000 50.000|"},
      {"only the start-up cut", "G00 X0 Y0 Z-1.\nG01 G41 D1 X10. F100.\nG40\nG00 Z10.\nM30\n",
       "G0 0.000 0.000 -1.000|G1 10.000 2.000 -1.000|G1 10.000 0.000 -1.000|G0 10.000 0.000 10.000|"},
      {"end of a sub-program", "G00 X0 Y0 Z-1.\nM98 <SUBEND>\nG00 Z10.\nM30\n",
       "G0 0.000 0.000 -1.000|G1 8.000 0.000 -1.000|G1 8.000 8.000 -1.000|G1 -10.000 8.000 -1.000|G1 -10.000 10.000 -1.000|"
       "G0 -10.000 10.000 10.000|"},
  };
  for (int preRead : {0, 10}) {
    for (const Case& c : cases) {
      SetUp();
      gController.preRead = preRead;
      WriteFile("SUBEND", "G01 G41 D1 X10. F100.\nY10.\nX-10.\nG40\nM99\n");
      Run(c.program);
      EXPECT_EQ(LoopMoves(), c.moves) << c.name << " pre read " << preRead;
      EXPECT_EQ(gNcLookAhead.compState, COMP_STATE_OFF) << c.name << " pre read " << preRead;
    }
  }
}

}  // namespace
