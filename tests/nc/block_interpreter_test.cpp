/*
 * Runs whole NC lines through the block interpreter and checks the globals they leave: position,
 * feed, dwell, tool and length data, and the error code with its place. The tests concentrate on
 * the order of words in a line, on settings that change what a word means, and on forms that
 * differ between dialects. Most cases call Interpret directly, and one reads a program file
 * through ReadNextMotionBlock to see where the reader stops. Interpreter state carries over
 * between lines, so tables of cases reset it or plant a marker value before each line.
 */
#include <string>
#include <vector>

#include "nc_test_support.h"

namespace {

class BlockInterpreter : public NcTest {
 protected:
  // The decimal settings follow the base set-up, which would otherwise have the last word on them.
  void SetUp() override {
    NcTest::SetUp();
    gController.decimalPoint = DECIMAL_POINT_YES;
    gNcReader.decimalStyle = DECIMAL_POINT_YES;
  }
  // The lines share the interpreter's state, so the earlier ones prepare the position that the
  // last one acts on.
  static void Run(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) Interpret(l);
  }
};

TEST_F(BlockInterpreter, G92ActsOnlyWhenItIsTheLastGWordOfTheLine) {
  struct Case {
    const char* line;
    double originX, controlX;
  };
  // The tool stands at 5, so declaring it to be at 0 moves the origin to 5, and declaring it to be
  // at 2 moves it to 5 - 2 = 3. With G90 last, the words are an ordinary move and the origin stays
  // at 0.
  const Case cases[] = {
      {"G92 X0 Y0", 5.0, 0.0},
      {"G90 G92 X0 Y0", 5.0, 0.0},
      {"G92 X0 Y0 G90", 0.0, 0.0},  // a move to X0 instead
      {"G92 X2.", 3.0, 2.0},
  };
  for (const Case& c : cases) {
    ResetInterpreterState();
    // The expected origins count from 0, so a shift from an earlier case must not remain.
    gWorkOrigin[0] = 0.0;
    Run({"G01 X5. Y5. F100.", c.line});
    EXPECT_DOUBLE_EQ(gWorkOrigin[0], c.originX) << c.line;
    EXPECT_DOUBLE_EQ(gControlPoint[0], c.controlX) << c.line;
  }
}

TEST_F(BlockInterpreter, G92MoveKeepsTheOriginAtTheFirstG92Only) {
  gController.g92Mode = 1;
  // In this mode the first G92 takes over the position but leaves the origin at 0, though the tool
  // stood at 5. The second one does shift it: at 4, declared as 10, the origin becomes 4 - 10 =
  // -6.
  Run({"G00 X5.", "G92 X0"});
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 0.0);
  EXPECT_DOUBLE_EQ(gControlPoint[0], 0.0);
  EXPECT_DOUBLE_EQ(gNcModal.firstG92Point[0], 0.0);
  Run({"G00 X4.", "G92 X10."});
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], -6.0);
  EXPECT_DOUBLE_EQ(gNcModal.g92Shift[0], -6.0);
  // G91 does not apply to the G92 values.
  Run({"G91 G92 X1."});
  EXPECT_DOUBLE_EQ(gControlPoint[0], 1.0);
  // G91 is still in force for ordinary words, so this goes on from the declared 1 to 2.
  Run({"X1."});
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 2.0);
}

TEST_F(BlockInterpreter, FeedWordsByFeedrateMode) {
  // The stored feeds differ from the numbers in the F words, so a result shows whether the word
  // was taken directly or used to look up an entry.
  gToolOffsets.fValue[5] = 555.0f;
  gToolOffsets.fValue[50] = 5050.0f;
  struct Case {
    int mode;  // DIRECT 0, INDIRECT 1, AUTO1 2, AUTO2 3
    const char* line;
    double feed;
  };
  // Mode 1 looks up every F: 50.7 is cut to entry 50, and 5000 or -1, outside the memory, leave
  // the old feed. Mode 2 looks up a one-digit F that stands without an axis word, but takes F50
  // and "F5 X1." directly. Mode 3 also looks up F50 and takes F500 directly.
  const Case cases[] = {
      {0, "G01 F5", 5.0},        {1, "G01 F5", 555.0},      {1, "G01 F50.7", 5050.0},
      {1, "G01 F5000", 77.0},    {1, "G01 F-1", 77.0},      {2, "G01 F5", 555.0},
      {2, "G01 F50", 50.0},      {2, "G01 F5 X1.", 5.0},    {3, "G01 F50", 5050.0},
      {3, "G01 F500", 500.0},    {3, "G01 F5", 555.0},
  };
  for (const Case& c : cases) {
    gController.feedrateMode = c.mode;
    // The 77 marks a feed that the line did not change, which the refused F numbers are expected
    // to leave in place.
    gNcModal.modalFeed = 77.0;
    Interpret(c.line);
    EXPECT_DOUBLE_EQ(gNcBlock.feed, c.feed) << c.mode << " " << c.line;
    EXPECT_DOUBLE_EQ(gNcModal.modalFeed, c.feed) << c.mode << " " << c.line;
  }
}

TEST_F(BlockInterpreter, DwellForms) {
  struct Case {
    int dialect;
    const char* line;
    double dwell, x, y;
  };
  // A P without a decimal point counts in thousandths, so P500 is 0.5, while P1.5 is taken as it
  // stands. The axis words before the P do not move the tool. OSP takes the time from F, and its X
  // is neither a time nor a move.
  const Case cases[] = {
      {DIALECT_STANDARD, "G04 X2.5", 2.5, 1.0, 1.0},
      {DIALECT_STANDARD, "G04 Y10. P500", 0.5, 1.0, 1.0},
      {DIALECT_STANDARD, "G04 P1500", 1.5, 1.0, 1.0},
      {DIALECT_STANDARD, "G04 P1.5 Y3.", 1.5, 1.0, 3.0},  // the line goes on after the P
      {DIALECT_STANDARD, "G04 Y3.", 9.0, 1.0, 1.0},       // no P or X: the line ends
      {DIALECT_OSP, "G04 F2.", 2.0, 1.0, 1.0},
      {DIALECT_OSP, "G04 X2.", 9.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    gController.dialect = c.dialect;
    ResetInterpreterState();
    Interpret("G00 X1. Y1.");
    // A dwell of 9 left in place shows that the line gave no time.
    gNcModal.cycleP = 9.0;
    Interpret(c.line);
    EXPECT_EQ(gNcModal.dwellBlock, 1) << c.line;
    EXPECT_DOUBLE_EQ(gNcModal.cycleP, c.dwell) << c.line;
    EXPECT_DOUBLE_EQ(gNcBlock.words[0], c.x) << c.line;
    EXPECT_DOUBLE_EQ(gNcBlock.words[1], c.y) << c.line;
  }
}

TEST_F(BlockInterpreter, DirectToolWordCarriesTheLengthOffset) {
  gMachine.atcType = ATC_TYPE_DIRECT;
  gMachine.directTWord = DIRECT_T_WORD;
  // Two H digits split T0512 into tool 5 and offset 12, whose length and wear add up to 100.5.
  // Without the direct T word, the same text is tool 512.
  gMachine.hDigits = 2;
  gController.g49Mode = 1;  // KEEP
  gToolOffsets.hLength[12] = 100.0f;
  gToolOffsets.hWear[12] = 0.5f;
  Interpret("T0512");
  EXPECT_EQ(gNcBlock.toolChange, 5);
  EXPECT_EQ(gNcBlock.tWord, 5);
  EXPECT_EQ(gNcModal.hNumber, 12);
  EXPECT_EQ(gNcModal.lengthComp, 1);
  EXPECT_DOUBLE_EQ(gNcModal.lengthOffset, 100.5);
  Interpret("T0700");  // H part 0: cancelled as by G49, under KEEP
  EXPECT_EQ(gNcBlock.toolChange, 7);
  EXPECT_EQ(gNcModal.lengthComp, 0);
  EXPECT_DOUBLE_EQ(gNcModal.lengthOffset, 0.0);
  EXPECT_EQ(gNcModal.lengthCancelState, 1);
  // The cancelled offset is kept apart from the active one, which is already 0.
  EXPECT_DOUBLE_EQ(gNcModal.lastLengthOffset, 100.5);

  gMachine.directTWord = 0;
  Interpret("T0512");
  EXPECT_EQ(gNcBlock.toolChange, 512);
}

TEST_F(BlockInterpreter, ZeroFeedCheck) {
  // With the check on, a cutting move at feed 0 is an error. It needs a real change of position,
  // so G01 Y0 from Y0 passes, and G00 needs no feed at all.
  gController.checkF0 = 1;
  struct Case {
    const char* line;
    int error;
  };
  const Case cases[] = {
      {"G01 X1.", NC_ERROR_ZERO_FEED},
      {"G00 X1.", 0},
      {"G01 Y0", 0},             // no change of position
      {"G01 X2. F100.", 0},
      {"G01 X1. F0", NC_ERROR_ZERO_FEED},
  };
  for (const Case& c : cases) {
    ResetInterpreterState();
    Interpret(c.line);
    EXPECT_EQ(gNcReader.errorCode, c.error) << c.line;
  }
}

TEST_F(BlockInterpreter, WordsActLeftToRight) {
  Interpret("M3S1000");
  EXPECT_EQ(gNcBlock.mCode, 3);
  EXPECT_EQ(gNcBlock.sWord, 1000);
  EXPECT_EQ(gNcModal.spindle, 1);
  // An S word that follows M29 is the tapping speed and switches rigid tapping on. With S in
  // front, M29 finds no speed behind it and the mode stays off.
  Interpret("M29 S500");
  EXPECT_EQ(gNcModal.rigidTap, 1);
  EXPECT_DOUBLE_EQ(gNcModal.rigidTapSpeed, 500.0);
  gNcModal.rigidTap = 0;
  Interpret("S500 M29");
  EXPECT_EQ(gNcModal.rigidTap, 0);
  // The X of a G65 line is an argument for the macro and not a move.
  Interpret("G65 P9000 X1.");
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 0.0);
  Interpret("GX10.");  // the G word is 0 and the X word is not read
  EXPECT_EQ(gNcBlock.gCode, 0);
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 0.0);
  Interpret("x5. G01 X2.");  // lower case is passed over
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 2.0);
  Interpret("G00 (X9. M00) Y3.");
  EXPECT_DOUBLE_EQ(gNcBlock.words[1], 3.0);
  // The M00 inside the parentheses is skipped with the rest of the comment, and -1 stands for a
  // block without an M word.
  EXPECT_EQ(gNcBlock.mCode, -1);
  // A negative plane is seen from behind, which turns G02 into a counter-clockwise arc in both the
  // block and the modal direction.
  gNcModal.plane = -17;
  Interpret("G02 X0 I1.");
  EXPECT_EQ(gNcBlock.motion, MOTION_CCW_ARC);
  EXPECT_EQ(gNcModal.arcDirection, MOTION_CCW_ARC);
}

TEST_F(BlockInterpreter, DialectWordsOfTheLineLoop) {
  gController.dialect = DIALECT_OSP;
  Interpret("NCYL");
  EXPECT_EQ(gNcModal.ospNcyl, 1);
  gNcModal.ospNcyl = 0;
  // The space makes N a word of its own, a sequence number of 0, so the NCYL keyword is not
  // recognised.
  Interpret("N CYL");
  EXPECT_EQ(gNcModal.ospNcyl, 0);
  EXPECT_EQ(gNcBlock.nWord, 0);
  Interpret("G274");
  EXPECT_EQ(gNcBlock.gCode, 224);
  Interpret("M53");
  EXPECT_EQ(gNcModal.returnToInitial, 2);

  gController.dialect = DIALECT_HEIDENHAIN;
  Interpret("; X10.");
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 0.0);
  Interpret("X10. ; MOVE");  // the number runs on to the M: an M word of 0
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 10.0);
  EXPECT_EQ(gNcBlock.mCode, 0);
}

TEST_F(BlockInterpreter, ReadNextMotionBlockStopsAtAMove) {
  OpenMain(WriteFile("p.nc", "G90\nF100.\nG01 X0\nG01 X5.\nG02 X5. I1.\n"));
  ReadNextMotionBlock();
  EXPECT_EQ(gNcReader.lineNo, 4);
  ReadNextMotionBlock();
  EXPECT_EQ(gNcReader.lineNo, 5);  // an arc, though it ends where it starts
  ReadNextMotionBlock();
  EXPECT_EQ(gNcReader.readState, NC_READ_END);
}

}  // namespace

namespace {

// An address followed by a variable, an expression or a name is the NC error
// of an invalid word at its letter, never a word of 0; the number forms the
// dialects write stay readable.
TEST_F(BlockInterpreter, WordsThatAreNoNumberAreAnInvalidWord) {
  // Columns count from 1 and give the place of the address letter, not of the text that cannot be
  // read after it. The letter is reported as written, so a small o stays small.
  struct Case {
    const char* line;
    int error;
    int column;
    char letter;
  } cases[] = {
      {"G0 Z#<safe>", NC_ERROR_INVALID_WORD, 4, 'Z'},
      {"G01 X#100 F100.", NC_ERROR_INVALID_WORD, 5, 'X'},
      {"G02 X1. Y1. R[.5*SQRT[2]]", NC_ERROR_INVALID_WORD, 13, 'R'},
      {"G01 X[#1+2.] F100.", NC_ERROR_INVALID_WORD, 5, 'X'},
      {"G01 X1.+#2 F100.", NC_ERROR_INVALID_WORD, 5, 'X'},
      {"F#<feed>", NC_ERROR_INVALID_WORD, 1, 'F'},
      {"o100 sub", NC_ERROR_INVALID_WORD, 1, 'o'},
      {"o100 call [1.] [2.]", NC_ERROR_INVALID_WORD, 1, 'o'},
      {"O<probe> sub", NC_ERROR_INVALID_WORD, 1, 'O'},
      {"N20 o110 while [#1 LT 3]", NC_ERROR_INVALID_WORD, 5, 'o'},
      // readable forms
      {"G01 X-.5 Y+2 Z10. F100.", NC_ERROR_NONE, 0, 0},
      {"G01 X10.;", NC_ERROR_NONE, 0, 0},
      {"G01 X 10. Y 5.", NC_ERROR_NONE, 0, 0},
      {"GX10.", NC_ERROR_NONE, 0, 0},
      {"M03 S1000;", NC_ERROR_NONE, 0, 0},
      {"O1000 (main)", NC_ERROR_NONE, 0, 0},
      {"#100=5.", NC_ERROR_NONE, 0, 0},
      {"G01 X1. /M08", NC_ERROR_NONE, 0, 0},
  };
  for (const Case& c : cases) {
    ResetInterpreterState();
    Interpret(c.line);
    EXPECT_EQ(gNcReader.errorCode, c.error) << c.line;
    // Readable lines have no error place, so the column and letter of those cases are fillers.
    if (c.error == NC_ERROR_NONE) continue;
    EXPECT_EQ(gNcReader.errorColumn, c.column) << c.line;
    EXPECT_EQ(gNcReader.errorChar, c.letter) << c.line;
  }
}

TEST_F(BlockInterpreter, HeidenhainSemicolonAfterANumberStaysReadable) {
  gController.dialect = DIALECT_HEIDENHAIN;
  ResetInterpreterState();
  Interpret("G01 X10. ; MOVE");
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NONE);
  EXPECT_DOUBLE_EQ(gNcBlock.words[0], 10.0);
}

// A decimal G code the interpreter does not define is a code of its own,
// never its integer part: taken, refused or passed over as it is judged; the
// ones the interpreter defines keep their meaning.
TEST_F(BlockInterpreter, UnknownDecimalGCodesAreNotTheirIntegerPart) {
  struct Case {
    const char* lines[2];
    int incremental;
    int gCode;
    int error;
  } cases[] = {
      {{"G90", "G91.1"}, 0, NC_UNKNOWN_G_CODE, NC_ERROR_NONE},
      {{"G91", "G90.1"}, 1, NC_UNKNOWN_G_CODE, NC_ERROR_UNSUPPORTED_G_CODE},
      {{"G90", "G91.0"}, 1, 91, NC_ERROR_NONE},
      {{"G90", "G91.1 G91"}, 1, 91, NC_ERROR_NONE},
      {{"G90", "G50.1 X0"}, 0, 501, NC_ERROR_NONE},
      {{"G90", "G51.1 X0"}, 0, 511, NC_ERROR_NONE},
  };
  for (const Case& c : cases) {
    // The incremental flag and the error code carry over between lines, so each pair starts from
    // the reset state.
    ResetInterpreterState();
    Run({c.lines[0], c.lines[1]});
    EXPECT_EQ(gNcModal.incremental, c.incremental) << c.lines[1];
    EXPECT_EQ(gNcBlock.gCode, c.gCode) << c.lines[1];
    EXPECT_EQ(gNcReader.errorCode, c.error) << c.lines[1];
  }
  // G54.1 P2 still selects the additional work offset 2.
  ResetInterpreterState();
  Interpret("G54.1 P2");
  EXPECT_EQ(gNcModal.workOffsetIndex, 8);
  // G17.1 is no plane selection, and no form of one the interpreter reads.
  ResetInterpreterState();
  // G18 is chosen first so that a G17.1 read as G17 would show as a change of plane from 18 to 17.
  Interpret("G18");
  Interpret("G17.1");
  EXPECT_EQ(gNcModal.plane, 18);
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_UNSUPPORTED_G_CODE);
}

TEST_F(BlockInterpreter, InchUnitsAreAnNcError) {
  ResetInterpreterState();
  Interpret("G21 G90");
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NONE);
  // The error of G20 stands even though a valid G90 follows it in the same line.
  Interpret("G20 G90");
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_INCH_UNITS);
}

}  // namespace
