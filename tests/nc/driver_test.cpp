// The block driver: one move per call, pending moves before new lines,
// reference returns in two legs, the record start and end.
#include <string>

#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "driver_test_support.h"
#include "nc/pending_moves.h"
#include "nc/rapid_split.h"

namespace {

class DriverPath : public DriverTest {};

TEST_F(DriverPath, DrillingCycleOneMovePerCallWithTheFirstRapidSplit) {
  gController.g00Mode = G00_MODE_ASYNC1;
  Run("G00 Z50.\nG99 G81 X10. Y4. Z-10. R2. F100.\nX20.\nG80\nG01 X0 Y0\n");
  EXPECT_EQ(Moves(),
            "G0 0.000 0.000 50.000|"
            "G0 4.000 4.000 50.000|G0 10.000 4.000 50.000|G0 10.000 4.000 2.000|G1 10.000 4.000 -10.000|"
            "G0 10.000 4.000 2.000|"
            // the next hole starts from the R level of the last one
            "G0 20.000 4.000 2.000|G1 20.000 4.000 -10.000|G0 20.000 4.000 2.000|"
            "G1 0.000 0.000 2.000|");
}

TEST_F(DriverPath, RepeatsBeyondThePointListAreAnNcError) {
  Run("G00 Z50.\nG91 G81 X1. Z-1. R-1. K100000 F100.\nG01 X0\n");
  EXPECT_EQ(Moves(), "G0 0.000 0.000 50.000|error " + std::to_string(NC_ERROR_TABLE_LIMIT));
}

TEST_F(DriverPath, OspNcylOnlyPositions) {
  gController.dialect = DIALECT_OSP;
  Run("G00 Z50.\nG81 X10. Z-10. R2. NCYL F100.\nX20.\n");
  EXPECT_EQ(Moves(), "G0 0.000 0.000 50.000|G0 10.000 0.000 50.000|G0 20.000 0.000 50.000|"
                     "G0 20.000 0.000 2.000|G1 20.000 0.000 -10.000|G0 20.000 0.000 50.000|");
}

TEST_F(DriverPath, ReferenceReturnsInTwoLegs) {
  struct Case {
    const char* name;
    int defined;  // REF-PT1 and REF-PT3 defined
    const char* program;
    const char* moves;
  };
  const Case cases[] = {
      {"G28 to REF-PT1", 1, "G00 X5. Y5.\nG28 X0 Y0 Z50.\nG01 X1.\n",
       "G0 5.000 5.000 -2.000|G0 0.000 0.000 50.000|G0 100.000 200.000 300.000|G1 1.000 200.000 300.000|"},
      {"G28 without a reference point", 0, "G00 X5. Y5.\nG28 X0 Z50.\n",
       "G0 5.000 5.000 -2.000|G0 0.000 5.000 50.000|G0 -1.000 5.000 -2.000|"},
      {"G30 P3", 1, "G00 X5. Y5.\nG30 P3 X1. Y2.\n",
       "G0 5.000 5.000 -2.000|G0 1.000 2.000 -2.000|G0 7.000 8.000 -2.000|"},
      {"G30 P7 counts as undefined", 1, "G00 X5.\nG30 P7 X1.\n",
       "G0 5.000 -1.000 -2.000|G0 1.000 -1.000 -2.000|G0 -1.000 -1.000 -2.000|"},
      {"G29", 0, "G00 X5. Y5.\nG29 X7. Y8.\n", "G0 5.000 5.000 -2.000|G0 7.000 8.000 -2.000|"},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int a = 0; a < 3; ++a) gControlPoint[a] = a == 2 ? -2.0 : -1.0;
    ResetInterpreterState();
    if (c.defined) {
      gWorkOffsets.refPointDefined[0] = gWorkOffsets.refPointDefined[2] = 1;
      const float one[3] = {100, 200, 300}, three[3] = {7, 8, 9};
      for (int a = 0; a < 3; ++a) {
        gWorkOffsets.refPoints[0][a] = one[a];
        gWorkOffsets.refPoints[2][a] = three[a];
      }
    }
    Run(c.program);
    // The run starts at (-1, -1, -2): the first move of each program goes from there.
    EXPECT_EQ(Moves(), c.moves) << c.name;
  }
}

TEST_F(DriverPath, RecordStartAndEnd) {
  gController.eorChar = '%';
  ResetInterpreterState();
  WriteFile("SUB", "%\nX5.\nM99\n");
  Run("X1.\n%\nG00 X2.\nM98 <SUB>\nX6.\n %\nX3.\n");
  // Lines before the first record character are not read; the one in the
  // sub-program is passed over; the second at level 0 ends the program.
  EXPECT_EQ(Moves(), "G0 2.000 0.000 0.000|G0 5.000 0.000 0.000|G0 6.000 0.000 0.000|");
  EXPECT_EQ(gNcReader.readState, NC_READ_END);
}

TEST_F(DriverPath, ABlankRecordCharacterEndsNothing) {
  ASSERT_EQ(gController.eorChar, ' ');
  WriteFile("SUB", "  X5.\nM99\n");
  Run("G00 X1.\n  X2.\nM98 <SUB>\n  X6.\n");
  EXPECT_EQ(Moves(), "G0 1.000 0.000 0.000|G0 2.000 0.000 0.000|G0 5.000 0.000 0.000|G0 6.000 0.000 0.000|");
}

TEST_F(DriverPath, LocalCoordinatesSetInACycleBlock) {
  Run("G00 Z50.\nG99 G81 X10. Z-10. R2. G52 X100.\n");
  std::string out;
  while (gNcReader.readState < NC_READ_END) {
    const std::string move = FetchMove();
    if (move.empty()) continue;
    out += move + " from " + Format(gNcBlock.start) + " origin " + std::to_string(static_cast<int>(gWorkOrigin[0])) + "|";
  }
  // Every point but the last runs in the old frame; the last starts from the
  // old position expressed in the new frame, and the origin switches.
  EXPECT_EQ(out,
            "G0 0.000 0.000 50.000 from 0.000 0.000 0.000 origin 0|"
            "G0 10.000 0.000 50.000 from 0.000 0.000 50.000 origin 0|"
            "G0 10.000 0.000 2.000 from 10.000 0.000 50.000 origin 0|"
            "G1 10.000 0.000 -10.000 from 10.000 0.000 2.000 origin 0|"
            "G0 10.000 0.000 2.000 from -90.000 0.000 -10.000 origin 100|");
  EXPECT_EQ(Format(gNcBlock.previousWords), "-90.000 0.000 -10.000");
}

}  // namespace

#include "nc/alarms.h"

namespace {

TEST_F(DriverPath, LimitsOfTheListsAreNcErrorsWithMessages) {
  gNcBlock.motion = MOTION_LINEAR;
  for (int k = 0; k < NC_AXIS_MOVE_MAX; ++k) {
    gNcBlock.words[2] = -k;
    EXPECT_EQ(CollectToolAxisMove(), 1);
  }
  EXPECT_EQ(CollectToolAxisMove(), 0);
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_TABLE_LIMIT);
  EXPECT_EQ(gNcPendingMoves.axisMoveCount, NC_AXIS_MOVE_MAX);
  // The collected moves come out one per call before any new line.
  gNcReader.errorCode = 0;
  Run("X5.\n");
  EXPECT_EQ(Moves(), "G1 0.000 0.000 -1.000|G1 0.000 0.000 -2.000|G1 0.000 0.000 -3.000|G1 0.000 0.000 -4.000|"
                     "G1 0.000 0.000 -5.000|G1 0.000 0.000 -6.000|G1 0.000 0.000 -7.000|"
                     "G1 0.000 0.000 -8.000|G1 0.000 0.000 -9.000|G1 5.000 0.000 -9.000|");
  for (int error : {NC_ERROR_TABLE_LIMIT, NC_ERROR_NURBS_DEFINITION})
    for (int english : {0, 1}) {
      gLanguageEnglish = english;
      EXPECT_FALSE(FormatAlarmMessage(ALARM_NC_ERROR_BASE + error, 0).empty()) << error;
    }
}

}  // namespace
