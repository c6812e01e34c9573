// What the optimised program carries of each line the interpreter reads: the
// words it does not re-express, in their order, and what the line tells the
// writer, in each dialect.
#include "definitions/controller_table.h"
#include "nc/opt_nc_words.h"
#include "nc/opt_nc_writer.h"
#include "nc_test_support.h"

namespace {

class OptNcWordsTest : public NcTest {
 protected:
  void SetUp() override {
    NcTest::SetUp();
    ResetOptNcWriterGlobals();
    gController.inputUnit = 1000;
    gController.decimalPoint = DECIMAL_POINT_YES;
    gOptNcNotesLines = true;
  }
  void TearDown() override {
    ResetOptNcWriterGlobals();
    NcTest::TearDown();
  }
  // The note of the line; an empty one when the line left none.
  static OptNcLineNote Note(const std::string& line) {
    gOptNcWriter.notes.clear();
    Interpret(line);
    return gOptNcWriter.notes.empty() ? OptNcLineNote{} : gOptNcWriter.notes.back();
  }
};

struct Case {
  int dialect;
  const char* line;
  const char* words;
  int axes;  // bit per axis given
  int length, origin, cycle;
};

TEST_F(OptNcWordsTest, TheWordsEachDialectCarriesAndWhatTheyChange) {
  const Case cases[] = {
      // Every M word of a block in its order, the spindle speed with them.
      {DIALECT_STANDARD, "S2500 M03 M08", "S2500M03M08", 0, 0, 0, 0},
      {DIALECT_STANDARD, "M29 S500", "M29S500", 0, 0, 0, 0},
      {DIALECT_STANDARD, "T1 M06", "T1M06", 0, 0, 0, 0},
      // The length offset with its H; the move is the output's own.
      {DIALECT_STANDARD, "G00 G43 Z20. H1", "G43H1", 4, 1, 0, 0},
      {DIALECT_STANDARD, "G49", "G49", 0, 1, 0, 0},
      // Absolute output: G90 and G91 stay out; the plane, the units, the work offset.
      {DIALECT_STANDARD, "G90 G54 G17 G21", "G54G17G21", 0, 0, 1, 0},
      {DIALECT_STANDARD, "G55 G91 X10.", "G55", 1, 0, 1, 0},
      {DIALECT_STANDARD, "G54.1 P3 X0", "G54.1P3", 1, 0, 1, 0},
      {DIALECT_STANDARD, "G54.1X0", "G54.1P1", 1, 0, 1, 0},  // the interpreter's G54.1 alone
      {DIALECT_STANDARD, "G54.1 X0", "G54", 1, 0, 1, 0},     // and its G54
      {DIALECT_STANDARD, "G61 G64", "G61G64", 0, 0, 0, 0},
      // Sub-program calls and returns: their moves are in the output.
      {DIALECT_STANDARD, "M98 P1000 L2", "", 0, 0, 0, 0},
      {DIALECT_STANDARD, "M99", "", 0, 0, 0, 0},
      // The centre path is written: compensation stays out; F and N as well.
      {DIALECT_STANDARD, "N10 G41 D03 G01 X2. Y30. F600", "", 3, 0, 0, 0},
      {DIALECT_STANDARD, "G04 X2.5", "G04P2500", 0, 0, 0, 0},
      {DIALECT_STANDARD, "G04 P500", "G04P500", 0, 0, 0, 0},
      {DIALECT_STANDARD, "G98 G81 X10. Y10. Z-5. R2. F100", "", 7, 0, 0, 1},
      {DIALECT_STANDARD, "(ROUGHING) M08", "(ROUGHING)M08", 0, 0, 0, 0},
      // Centres, shifts and rotation are no positions; G68 is applied to the moves.
      {DIALECT_STANDARD, "G68 X10. Y10. R30.", "", 0, 0, 0, 0},
      {DIALECT_STANDARD, "G51.1 X0", "", 0, 0, 0, 0},
      {DIALECT_STANDARD, "G52 X10. Y5.", "G52X10.0Y5.0Z0.0", 0, 0, 1, 0},
      {DIALECT_OSP, "G15 H2", "G15H2", 0, 0, 1, 0},
      {DIALECT_OSP, "G56 H3", "G56H3", 0, 1, 0, 0},
      {DIALECT_OSP, "G53", "G53", 0, 1, 0, 0},
      {DIALECT_OSP, "M53", "M53", 0, 0, 0, 0},
      {DIALECT_OSP, "M198 P10", "", 0, 0, 0, 0},
      {DIALECT_HEIDENHAIN, "M99", "", 0, 0, 0, 0},  // the cycle call
      {DIALECT_HEIDENHAIN, "M03", "M03", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetNcStateGlobals();
    ResetInterpreterState();
    gController.dialect = c.dialect;
    const OptNcLineNote n = Note(c.line);
    EXPECT_EQ(n.words, c.words);
    EXPECT_EQ(n.axesGiven, c.axes);
    EXPECT_EQ(n.lengthChanged, c.length);
    EXPECT_EQ(n.originChanged, c.origin);
    EXPECT_EQ(n.cycleWord, c.cycle);
  }
}

TEST_F(OptNcWordsTest, TheProgramNumberIsTheMainProgramsOnly) {
  EXPECT_EQ(Note("O1234 (PLATE)").programNumber, "O1234");
  EXPECT_EQ(Note("O1234 (PLATE)").words, "(PLATE)");
  gNcReader.level = 1;
  EXPECT_EQ(Note("O1000").programNumber, "");
}

// Offsets set by G10 are written as the values they left, for under G91 the
// machine would set what the line adds.
TEST_F(OptNcWordsTest, G10IsWrittenAsTheValuesItLeft) {
  EXPECT_EQ(Note("G10 L2 P1 X100. Y50.").words, "G10L2P1X100.0Y50.0");
  EXPECT_EQ(Note("G91 G10 L2 P1 X5.").words, "G10L2P1X105.0");
  EXPECT_EQ(Note("G90 G10 L20 P2 Z-7.5").words, "G10L20P2Z-7.5");  // G54.1 P2
  gController.offsetMemoryType = 3;                                // FANUC-C: L12 the radius
  EXPECT_EQ(Note("G10 L12 P3 R4.").words, "G10L12P3R4.0");
  EXPECT_EQ(Note("G91 G10 L12 P3 R0.5").words, "G10L12P3R4.5");
  EXPECT_EQ(Note("G90 G10 L12 P3 R4.").lengthChanged, 1);
}

}  // namespace
