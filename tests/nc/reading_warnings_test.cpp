// Words the dialect does not read are said, not misread: feed per revolution,
// the corner words and the G codes that would move the tool elsewhere are NC
// errors; text after ";", a letter without a number and a CR without LF are
// read as the reading rules say, and their lines named once as warnings with
// what was read where that changed what the block does; other G codes passed
// over are named once per program; a program that supplied no position says so.
#include <fstream>
#include <string>
#include <vector>

#include "driver_test_support.h"
#include "kernel/program_flags.h"
#include "nc/alarms.h"
#include "nc/reading_warnings.h"

namespace {

class ReadingWarnings : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    gController.decimalPoint = DECIMAL_POINT_YES;
    gController.inputUnit = 1000;
    english_ = gLanguageEnglish;
    gLanguageEnglish = 1;
  }
  void TearDown() override {
    gLanguageEnglish = english_;
    DriverTest::TearDown();
  }
  // The program from the reset on, as a run reads it: its moves.
  std::string MovesOf(const std::string& program) {
    gControlPoint = {0.0, 0.0, 0.0};
    ResetInterpreterState();
    Run(program);
    return Moves();
  }
  static std::string Alarm() {
    return gNcReader.errorCode == NC_ERROR_NONE ? "" : FormatAlarmMessage(ALARM_NC_ERROR_BASE + gNcReader.errorCode, 1);
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "|";
    return out;
  }
  int english_ = 0;
};

TEST_F(ReadingWarnings, SnippetsGiveTheirErrorOrWarningsAndTheMovesTheyRead) {
  struct Case {
    const char* name;
    const char* program;
    const char* moves;
    const char* alarm;
    const char* warnings;
    bool noMove;
    double feed;  // the modal feed after the program, < 0 not looked at
  };
  const Case cases[] = {
      {"feed per revolution", "G90 G0 X0 Y0 Z5.\nG95 F0.1 S2000\nG1 Z-1.\n", "G0 0.000 0.000 5.000|error 15",
       "G95 - Feed per revolution is not supported!", "", false, -1},
      {"feed per minute", "G90 G0 X0 Y0 Z5.\nG94 F100.\nG1 Z-1.\n", "G0 0.000 0.000 5.000|G1 0.000 0.000 -1.000|", "",
       "", false, 100.0},
      {"corner rounding", "G90 G1 X0 Y0 F100.\nX20. ,R5.\nY20.\n", "error 16",
       "7\",R\" - Corner rounding (,R) is not supported!", "", false, -1},
      {"chamfer in a number", "G90 G1 X0 Y0 F100.\nX20.,C2.\nY20.\n", "error 16",
       "6\",C\" - Chamfering (,C) is not supported!", "", false, -1},
      // The letters after ";" are words: X and Y without a number read 0, and
      // the second F replaces the first.
      {"comment after a semicolon",
       "G90 G0 X5. Y5. Z5.\nG1 X20. ; to the XY corner\nF50. ; used to be F159.2\nG1 Z-1.\n",
       "G0 5.000 5.000 5.000|G1 0.000 0.000 5.000|G1 0.000 0.000 -1.000|", "",
       "(2) - Warning: X read as X0; Y read as Y0|(3) - Warning: F159.2 read after ;|", false, 159.2},
      {"a bare letter", "G90 G0 X5. Y5. Z5.\nG1 X Y10. F100.\n", "G0 5.000 5.000 5.000|G1 0.000 10.000 5.000|", "",
       "(2) - Warning: X read as X0|", false, 100.0},
      // "Go" is G without a number: the feed move becomes a rapid.
      {"a comment that makes a rapid", "G90 G0 X0 Y0 Z5.\nG1 X10. F100. ; Go\n",
       "G0 0.000 0.000 5.000|G0 10.000 0.000 5.000|", "", "(2) - Warning: G read as G0: the move is a rapid|",
       false, 100.0},
      // Letters the interpreter passes over (B, lower case), or words that
      // leave the block as it was, are no warning.
      {"a comment that reads nothing", "G90 G0 X0 Y0 Z5. ; Back to origin\nG1 X10. F100. ; X10. again\nM30\n",
       "G0 0.000 0.000 5.000|G1 10.000 0.000 5.000|", "", "", false, 100.0},
      {"a bare letter that changes nothing", "G90 G0 X0 Y0 Z5.\nG0 Y10. S\n",
       "G0 0.000 0.000 5.000|G0 0.000 10.000 5.000|", "", "", false, 0.0},
      // Each G code passed over is named on its first line only; the
      // defaults the interpreter reads anyway are no warning.
      {"G codes passed over", "G21 G94 G91.1 G97 G90 G0 X0 Y0 Z5.\nG61 G05.1 Q1\nG64\nG61 X10.\n",
       "G0 0.000 0.000 5.000|G0 10.000 0.000 5.000|", "",
       "(2) - Warning: G61 is passed over; G05.1 is passed over|(3) - Warning: G64 is passed over|", false, 0.0},
      // Lower-case letters are no words: nothing moves.
      {"lower case", "g90 g0 x5. y5. z5.\ng1 z-1. f100.\n", "", "", "", true, 0.0},
      // One piece of three blocks: the words act left to right, the last G wins.
      {"CR line ends", "G90 G0 X0 Y0 Z5.\rG1 X10. F100.\rY10.\r", "G1 10.000 10.000 5.000|", "",
       "(1) - Warning: a CR without LF: lines end only at LF or CR LF|", false, 100.0},
      {"CR LF line ends", "G90 G0 X0 Y0 Z5.\r\nG1 X10. F100.\r\n", "G0 0.000 0.000 5.000|G1 10.000 0.000 5.000|", "",
       "", false, 100.0},
      // What stays plain: a ";" that ends the block, one inside a comment,
      // lower-case text after it, a comma in a comment.
      {"plain", "G90 G0 X0 Y0 Z5.;\nG1 Z-1. F100. (slow; then fast, R5)\nG1 X10. ; to the end\nM30;\n",
       "G0 0.000 0.000 5.000|G1 0.000 0.000 -1.000|G1 10.000 0.000 -1.000|", "", "", false, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MovesOf(c.program), c.moves);
    EXPECT_EQ(Alarm(), c.alarm);
    EXPECT_EQ(Joined(FormatReadingWarnings(NC_WARNED_LINES_KEPT)), c.warnings);
    EXPECT_EQ(ProgramReadNoMove() != 0, c.noMove);
    if (c.feed >= 0.0) {
      EXPECT_DOUBLE_EQ(gNcModal.modalFeed, c.feed);
    }
  }
}

TEST_F(ReadingWarnings, TheAlarmTextsInJapanese) {
  gLanguageEnglish = 0;
  MovesOf("G95\n");
  EXPECT_EQ(Alarm(), "G95 - 回転当たり送りには対応していません!");
  MovesOf("G1 X1.,R1.\n");
  EXPECT_EQ(Alarm(), "8文字目\",R\" - コーナR(,R)には対応していません!");
  MovesOf("G1 X1. , C1.\n");
  EXPECT_EQ(Alarm(), "10文字目\",C\" - 面取り(,C)には対応していません!");
  MovesOf("G0 X1. F100.\nG1 X F100. ; G\nG61\n");
  EXPECT_EQ(Joined(FormatReadingWarnings(NC_WARNED_LINES_KEPT)),
            "(2) - 警告: XをX0として読みました、GをG0として読みました(早送りになります)|(3) - 警告: G61は読み飛ばします|");
  MovesOf("G90.1\n");
  EXPECT_EQ(Alarm(), "G90.1 - 円弧中心のアブソリュート指令には対応していません!");
}

// A sub-program called twice names its line once, by its name; the main
// program's line once, whatever number of warnings it holds.
TEST_F(ReadingWarnings, EachLineIsNamedOnce) {
  WriteFile("SUB1", "G1 X1. ; Y2.\nM99\n");
  MovesOf("G90 G1 X0 Y0 F100.\nM98 <SUB1>\nM98 <SUB1>\nG1 X Y ; Z\nM30\n");
  EXPECT_EQ(Joined(FormatReadingWarnings(NC_WARNED_LINES_KEPT)),
            "(SUB1:1) - Warning: Y2. read after ;|(4) - Warning: X read as X0; Y read as Y0|");
  // The stop check reads the M words of a line without naming it.
  ResetInterpreterState();
  std::snprintf(gNcReader.lineText, sizeof gNcReader.lineText, "M S\n");
  gStopMode = STOP_MODE_M01;
  EXPECT_EQ(CheckStopAtCurrentLine(), 1);
  gStopMode = STOP_MODE_NONSTOP;
  EXPECT_FALSE(HasReadingWarnings());
}

// A program that read no move names the reading rules only where it gave
// them something to pass over: an upper-case program without moves has none.
TEST_F(ReadingWarnings, TheNoMoveMessageNamesOnlyTheRulesTheProgramMet) {
  const std::string noMove = "Warning: no move was read from the NC program";
  const struct {
    const char* program;
    std::string message;
  } cases[] = {
      {"G90 G21\nM05\nM30\n", noMove + "."},
      {"g90 g0 x5.\n", noMove + " (NC words are read in upper case only)."},
      {"G90\rM05\rM30\r", noMove + " (lines end only at LF or CR LF)."},
      {"g90\rm05\r", noMove + " (NC words are read in upper case only, and lines end only at LF or CR LF)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    MovesOf(c.program);
    EXPECT_TRUE(ProgramReadNoMove());
    EXPECT_EQ(FormatNoMoveMessage(), c.message);
  }
}

// Beyond the lines named in full the rest are counted; the box names fewer.
TEST_F(ReadingWarnings, ManyLinesAreCountedBeyondThoseNamed) {
  std::string program;
  for (int i = 0; i < NC_WARNED_LINES_KEPT + 3; ++i) program += "G1 X1. F100.\nX\n";
  gControlPoint = {0.0, 0.0, 0.0};
  ResetInterpreterState();
  Run(program);
  Moves(1000);
  const std::vector<std::string> log = FormatReadingWarnings(NC_WARNED_LINES_KEPT);
  ASSERT_EQ(log.size(), static_cast<std::size_t>(NC_WARNED_LINES_KEPT + 1));
  EXPECT_EQ(log[0], "(2) - Warning: X read as X0");
  EXPECT_EQ(log.back(), "... and 3 more lines like these");
  const std::vector<std::string> box = FormatReadingWarnings(NC_WARNED_LINES_IN_BOX);
  ASSERT_EQ(box.size(), static_cast<std::size_t>(NC_WARNED_LINES_IN_BOX + 1));
  EXPECT_EQ(box.back(), "... and 83 more lines like these");
  // The next run starts without them.
  MovesOf("G1 X1. F100.\n");
  EXPECT_FALSE(HasReadingWarnings());
  EXPECT_FALSE(ProgramReadNoMove());
}

}  // namespace
