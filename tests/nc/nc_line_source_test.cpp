/*
 * Tests the path of an NC line from the input to the interpreter: text replacement, character
 * check, optional block skip, stop check and the reading that joins them. The first tests call one
 * step at a time with tables of lines, the later ones open small programs and read them through
 * ReadNextNcLine. The steps share gController, gNcReader and the stop settings, so a table loop
 * sets what its case depends on before the call. The last tests cover the other sources of a line:
 * a held line, a reader plug-in and the look-ahead buffer.
 */
#include <string>
#include <vector>

#include "definitions/plugin_tables.h"
#include "nc_test_support.h"
#include "run/program_modes.h"
#include "view/progress.h"

namespace {

class LineSource : public NcTest {};

// Runs one line through the replacement table and returns the result. The length is passed in and
// updated with the text, and must still match the terminated string afterwards. The text has to
// fit in NC_LINE_CAPACITY, because the length is taken from the uncut string.
std::string Substituted(const std::vector<ReplacePair>& pairs, const std::string& text) {
  gReplaceTable = pairs;
  char line[NC_LINE_CAPACITY];
  std::snprintf(line, sizeof line, "%s", text.c_str());
  int32_t length = static_cast<int32_t>(text.size());
  ApplyTextSubstitutions(length, line);
  EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(line));
  return line;
}

// After a match the next character is copied without being looked at. In "G81G81" that is the
// second G, so the scan goes on at "81" and the second word stays. Of four blanks, two are
// removed, the third is passed and the fourth no longer makes a pair, which leaves two.
TEST_F(LineSource, ReplacementsScanLeftToRightAndNeverRestartRightAfterAMatch) {
  struct Case {
    std::vector<ReplacePair> pairs;
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {{{"G81", "G81 "}}, "G81G81\n", "G81 G81\n"},   // the character after a match is passed
      {{{"G81", "G81 "}}, "G81 G81\n", "G81  G81 \n"},
      {{{"g01", "G1"}}, "G01X1\n", "G1X1\n"},         // ignoring case
      {{{"AB", "1"}, {"A", "2"}}, "AAB\n", "2AB\n"},  // table order at each position
      {{{"  ", ""}}, "X1    Y2\n", "X1  Y2\n"},
      {{{"#", "[ten chars]"}}, "#1=#2\n", "[ten chars]1=[ten chars]2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Substituted(c.pairs, c.line), c.expected) << c.line;
}

TEST_F(LineSource, LengtheningReplacementsStayInsideTheBuffer) {
  // 200 marks growing to 12 bytes each would need 2400 bytes: the first 30
  // spans are replaced (360 bytes), the rest stays as written.
  const std::string marks(200, '@');
  const std::string out = Substituted({{"@", "G01 X1. Y1. "}}, marks + "\n");
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += std::string("G01 X1. Y1. ") + "@";
  // Each replaced mark gives 12 bytes plus the passed mark, so 30 spans fill 30 * 13 = 390
  // characters. Beyond these only the final line feed is checked.
  EXPECT_EQ(out.substr(0, 30 * 13), expected.substr(0, 30 * 13));
  EXPECT_EQ(out.back(), '\n');

  // A replacement that would leave no room for the line feed is not made.
  const std::string longTo(900, 'X');
  // The first A grows to 900 characters and the second is passed. The third matches too, but
  // another 900 would not fit, so it stays an A.
  const std::string grown = Substituted({{"A", longTo}}, "AAA\n");
  EXPECT_EQ(grown, longTo + "A" + "A\n");
}

TEST_F(LineSource, CharacterCheckReportsTheFirstBadColumn) {
  struct Case {
    const char* allowed;
    const char* line;
    int result, error, column;
    char bad;
  };
  // Columns count from 1. Digits pass without being listed, and so does the text inside an allowed
  // pair of brackets. An empty list turns off the character check but not the one for a second
  // decimal point within a word.
  const Case cases[] = {
      {"GXYZ.", "G01 X1.\n", 1, NC_ERROR_INVALID_CHARACTER, 4, ' '},
      {"GXYZ. ", "G01 X1.\n", 0, 0, 0, 0},
      {"GXYZ.()", "G01(any text; ok!)X1.\r\n", 0, 0, 0, 0},
      {"GXYZ.", "G01(x)\n", 1, NC_ERROR_INVALID_CHARACTER, 4, '('},
      {"", "X1.2.3\n", 1, NC_ERROR_DOUBLE_DECIMAL_POINT, 5, 0},
      {"", "X1.2Y3.4\n", 0, 0, 0, 0},
      {"", "x1.2y3.4\n", 1, NC_ERROR_DOUBLE_DECIMAL_POINT, 7, 0},  // lower case starts no word
      {"", "#1=1.5#2=2.5\n", 0, 0, 0, 0},
      {"", "(1.2.3)X1.\n", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each case, or an error from the line before would show up in a line that should
    // pass.
    gNcReader.errorCode = 0;
    gNcReader.errorChar = 0;
    gController.allowedChars = c.allowed;
    int32_t column = 0;
    EXPECT_EQ(CheckNcLineCharacters(c.line, column), c.result) << c.line;
    EXPECT_EQ(gNcReader.errorCode, c.error) << c.line;
    EXPECT_EQ(column, c.column) << c.line;
    if (c.error == NC_ERROR_INVALID_CHARACTER) {
      EXPECT_EQ(gNcReader.errorChar, c.bad) << c.line;
    }
  }
}

TEST_F(LineSource, OptionalBlockSkipUsesTheSwitchAfterTheSlash) {
  struct Case {
    int onSwitch;
    const char* line;
    int skipped;
  };
  // The digit after the slash picks the switch, and without a digit it is switch 0. Only blanks
  // and tabs may come before the slash, so "X5 /1" is not skipped.
  const Case cases[] = {
      {3, "/3 G00 X0\n", 1}, {2, "/3 G00 X0\n", 0}, {0, "/ G00\n", 1},  {1, "/ G00\n", 0},
      {1, "  \t/1 X5\n", 1}, {1, "X5 /1\n", 0},     {0, "/A X5\n", 1},  {9, "/9\n", 1},
  };
  for (const Case& c : cases) {
    // Just one switch is on in each case, so a line that is not skipped also shows that the other
    // switches play no part.
    for (auto& s : gController.blockSkipSwitches) s = 0;
    gController.blockSkipSwitches[c.onSwitch] = 1;
    std::snprintf(gNcReader.lineText, NC_LINE_CAPACITY, "%s", c.line);
    EXPECT_EQ(IsOptionalBlockSkipped(), c.skipped) << c.line << " switch " << c.onSwitch;
  }
}

TEST_F(LineSource, StopChecksByMode) {
  gStopStrings = {"M06", "T01"};
  struct Case {
    int mode;
    const char* line;
    int stop;
  };
  // M codes are compared by number, so M0 stops like M00, and text in brackets is ignored. An M00
  // followed by M03 on the same line does not stop. Defined stop strings are compared as text:
  // "M6" does not match "M06".
  const Case cases[] = {
      {STOP_MODE_M00, "M00\n", 1},          {STOP_MODE_M00, "M05 M03\n", 0},
      {STOP_MODE_M00, "M00 M03\n", 0},      {STOP_MODE_M00, "G01 (M00)\n", 0},
      {STOP_MODE_M00, "(M00) M0\n", 1},     {STOP_MODE_M01, "M01\n", 1},
      {STOP_MODE_M01, "M1 X5\n", 1},        {STOP_MODE_M01, "M03\n", 0},
      {STOP_MODE_SINGLE_BLOCK, "X1\n", 1},  {STOP_MODE_DEFINED, "T01 M6\n", 1},
      {STOP_MODE_DEFINED, "M6\n", 0},       {STOP_MODE_NONSTOP, "M00\n", 0},
  };
  for (const Case& c : cases) {
    gStopMode = c.mode;
    EXPECT_EQ(IsStopBlock(c.line), c.stop) << c.mode << " " << c.line;
  }
  gStopMode = STOP_MODE_NONSTOP;
  // A stop request works even in nonstop mode and is used up by the first check, so the same line
  // does not stop a second time.
  gStopRequest = 1;
  EXPECT_EQ(IsStopBlock("X1\n"), 1);
  EXPECT_EQ(gStopRequest, 0);
  EXPECT_EQ(IsStopBlock("X1\n"), 0);

  // With a reader plug-in only the request and single blocks stop.
  gReaderPluginIndex = 0;
  gStopMode = STOP_MODE_M00;
  EXPECT_EQ(IsStopBlock("M00\n"), 0);
  gStopMode = STOP_MODE_SINGLE_BLOCK;
  EXPECT_EQ(IsStopBlock("M00\n"), 1);
}

TEST_F(LineSource, PiecesEndInOneLineFeed) {
  const std::string longLine(300, 'A');
  const std::string bytes = "G01\r\n" + longLine + "\nX1\r\nY2";
  OpenMain(WriteFile("p.nc", bytes));
  gDefineSettings.progressBar = 1;
  // The 300 characters come out as pieces of 255 and 45, and each piece counts as a line. Four
  // lines in the file therefore give a line number of 5. The last line has no line feed of its
  // own.
  EXPECT_EQ(ReadAll(), "G01|" + longLine.substr(0, 255) + "|" + longLine.substr(255) + "|X1|Y2|");
  EXPECT_EQ(gNcReader.lineNo, 5);
  EXPECT_EQ(gNcReader.blockNo, 5);
  // Line ends count too, including the carriage returns that are dropped from the text: 5 + 301 +
  // 4 + 2 = 312 bytes.
  EXPECT_EQ(gProgress.counter.load(), static_cast<int>(bytes.size()));  // raw lengths
  EXPECT_EQ(gNcReader.readState, NC_READ_END);
}

TEST_F(LineSource, EndOfInputClearsIncrementalAndDrainsPendingMoves) {
  OpenMain(WriteFile("p.nc", "G91\n"));
  EXPECT_EQ(ReadNextNcLine(), 1);
  InterpretForCalls();
  EXPECT_EQ(gNcModal.incremental, 1);
  // With moves still pending, the end of the input leads to the draining state instead of the end
  // state, so that they can still be handed out.
  gNcPendingMoves.pointCount = 2;
  EXPECT_EQ(ReadNextNcLine(), 0);
  EXPECT_EQ(gNcModal.incremental, 0);
  EXPECT_EQ(gNcReader.readState, NC_READ_DRAINING);
}

TEST_F(LineSource, ReplaceThenCheckThenSkip) {
  gController.codeCheck = 1;
  gController.allowedChars = "NGX/ ";
  gController.blockSkipEnabled = 1;
  gController.blockSkipSwitches[1] = 1;

  // A skipped line is still checked: the Q stops the reading with NC error 4.
  OpenMain(WriteFile("a.nc", "N1 G01\n/1 X5\nN2 X6\n/1 Q7\nN3\n"));
  EXPECT_EQ(ReadAll(), "N1 G01|N2 X6|#");
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_INVALID_CHARACTER);
  EXPECT_EQ(gNcReader.errorColumn, 4);
  EXPECT_EQ(gNcReader.lineNo, 4);  // the skipped line was counted

  // Replaced first, the same line passes the check and is skipped.
  ResetInterpreterState();
  gReplaceTable = {{"Q", "X"}};
  OpenMain(WriteFile("b.nc", "N1 G01\n/1 Q7\nN3\n"));
  EXPECT_EQ(ReadAll(), "N1 G01|N3|");
}

TEST_F(LineSource, AHeldLineIsDeliveredOnceMore) {
  OpenMain(WriteFile("p.nc", "M00\nX1\n"));
  gStopMode = STOP_MODE_M00;
  ASSERT_EQ(ReadNextNcLine(), 1);
  // The pause flag makes the next read return the line already in the buffer. That read clears the
  // flag, so the one after it moves on to X1.
  gRunPaused = 1;
  EXPECT_EQ(CheckStopAtCurrentLine(), 1);
  EXPECT_EQ(ReadNextNcLine(), 1);
  EXPECT_STREQ(gNcReader.lineText, "M00\n");
  EXPECT_EQ(gRunPaused, 0);
  EXPECT_EQ(ReadNextNcLine(), 1);
  EXPECT_STREQ(gNcReader.lineText, "X1\n");
}

// A reader plug-in with three records.
int gRecordsLeft = 0;
// Counts gRecordsLeft down from 3, giving block numbers 97, 0 and 99 with result 1. The fourth
// call returns result 0, which ends the reading.
void FakePath(int* blockNumber, int* motion, double*, double* end, double*, int* plane, double* feed,
              char* text, int*, int* result) {
  *blockNumber = gRecordsLeft == 2 ? 0 : 100 - gRecordsLeft;
  *motion = 1;
  end[0] = gRecordsLeft;
  *plane = 17;
  *feed = 300.0;
  std::snprintf(text, 800, "record");
  *result = gRecordsLeft-- > 0 ? 1 : 0;
}

TEST_F(LineSource, PluginRecordsCountLinesByTheirBlockNumbers) {
  gReaderPlugins[0].path = FakePath;
  gReaderPluginCount = 1;
  gReaderPluginIndex = 0;
  gRecordsLeft = 3;
  std::vector<int> lines;
  while (ReadNextNcLine()) lines.push_back(gNcReader.lineNo);
  // The second record carries block number 0, so its line number is the previous one plus one, 98.
  EXPECT_EQ(lines, (std::vector<int>{97, 98, 99}));  // 0 means "one more"
  EXPECT_EQ(gNcReader.readState, NC_READ_END);
  EXPECT_STREQ(gNcPluginPath.simulatorText, "record");
}

}  // namespace

namespace {

TEST_F(LineSource, WithPreReadTheStopCheckLooksAtTheShownBufferedLine) {
  gController.preRead = 10;
  gStopMode = STOP_MODE_M00;
  std::snprintf(gNcReader.lineText, NC_LINE_CAPACITY, "X1\n");
  gNcLookAhead.lineCount = 2;
  gNcLookAhead.shownIndex = 1;
  std::snprintf(gNcLookAhead.lineTexts[1], NC_LINE_CAPACITY, "M00\n");
  // The current line X1 would not stop, so the 1 comes from the buffered M00 at the shown index.
  // With no buffered lines the check falls back to the current line.
  EXPECT_EQ(CheckStopAtCurrentLine(), 1);
  gNcLookAhead.lineCount = 0;
  EXPECT_EQ(CheckStopAtCurrentLine(), 0);

  // While compensation hands out buffered lines, nothing new is read.
  OpenMain(WriteFile("p.nc", "X5\n"));
  gNcLookAhead.compState = COMP_STATE_CANCELLING;
  // The read reports success but leaves X1 in place. X5 is read only once the compensation state
  // is off again.
  EXPECT_EQ(ReadNextNcLine(), 1);
  EXPECT_STREQ(gNcReader.lineText, "X1\n");
  gNcLookAhead.compState = COMP_STATE_OFF;
  EXPECT_EQ(ReadNextNcLine(), 1);
  EXPECT_STREQ(gNcReader.lineText, "X5\n");
}

}  // namespace
