/*
 * Checks the readers that turn the text after an address letter into a number. A reader gets the
 * line and a cursor just behind the letter; the coordinate, real and integer readers move the
 * cursor past the number, while the milli and divided readers leave it to the caller. Coordinate
 * words also read and update gNcReader.decimalStyle, so a test sets the style before the cases
 * that depend on it. Further tests hold the readers against a general conversion and against their
 * NcLineWords forms, and cover comments, expected characters and tool names.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/tool_table.h"
#include "definitions/offset_memory.h"
#include "nc/block_words.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"
#include "nc/reading_warnings.h"
#include "nc/nc_test_reset.h"

namespace {

class NcWords : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNcTestState();
    gController.inputUnit = 1000;
    gController.decimalPoint = 1;
    gController.dialect = DIALECT_STANDARD;
    // The coordinate reader goes by this style, so the tests vary it and leave the controller's
    // decimalPoint at 1.
    gNcReader.decimalStyle = gController.decimalPoint;
  }
};

// Without a point the number is divided by the input unit, 10 / 1000 = 0.01, and the style becomes
// 1. With a point it is taken as written and the style becomes 2. Style 3 takes both forms as
// written and stays 3. The cursor ends on the first character behind the number, as in "X10.0Y",
// where 5 is the Y.
struct CoordinateCase {
  int decimalPoint;  // DECIMAL POINT code: NO 0, YES 1, CALC 2, NORMAL 3
  const char* line;  // cursor starts after the letter
  double value;
  int styleAfter;
  int cursorAfter;
};

TEST_F(NcWords, CoordinateWordsFollowUnitAndDecimalPoint) {
  const CoordinateCase cases[] = {
      {1, "X10\n", 0.01, 1, 3},     {1, "X10.\n", 10.0, 2, 4},   {1, "X10.0Y", 10.0, 2, 5},
      {1, "X-.5\n", -0.5, 2, 4},    {1, "X+25Z", 0.025, 1, 4},   {1, "X-1234", -1.234, 1, 6},
      {0, "X10\n", 0.01, 1, 3},     {0, "X10.\n", 10.0, 2, 4},   {2, "X10\n", 0.01, 1, 3},
      {2, "X2.5(c)", 2.5, 2, 4},    {3, "X10\n", 10.0, 3, 3},    {3, "X10.5\n", 10.5, 3, 5},
      {3, "X-7 Y1", -7.0, 3, 4},    {1, "X\n", 0.0, 1, 1},       {1, "X.\n", 0.0, 2, 2},
      {1, "X 12\n", 0.012, 1, 4},
  };
  for (const CoordinateCase& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " code " + std::to_string(c.decimalPoint));
    gNcReader.decimalStyle = c.decimalPoint;
    int32_t cursor = 1;
    // A value no case expects, so a bare "X" must really store 0.0 to pass.
    double v = -99.0;
    ParseCoordinateWord(cursor, c.line, v);
    EXPECT_DOUBLE_EQ(v, c.value);
    EXPECT_EQ(gNcReader.decimalStyle, c.styleAfter);
    EXPECT_EQ(cursor, c.cursorAfter);
  }
}

TEST_F(NcWords, DecimalStyleFollowsTheLastCoordinateWord) {
  const char* line = "X10.Y5Z7.\n";
  int32_t cursor = 1;
  double x = 0, y = 0, z = 0;
  ParseCoordinateWord(cursor, line, x);
  // The reader stopped on the next letter; this steps over it. The point in "X10." has no effect
  // on "Y5", which is still scaled: 5 / 1000 = 0.005.
  ++cursor;
  ParseCoordinateWord(cursor, line, y);
  EXPECT_EQ(gNcReader.decimalStyle, DECIMAL_STYLE_LAST_INTEGER);
  ++cursor;
  ParseCoordinateWord(cursor, line, z);
  EXPECT_DOUBLE_EQ(x, 10.0);
  EXPECT_DOUBLE_EQ(y, 0.005);
  EXPECT_DOUBLE_EQ(z, 7.0);
  EXPECT_EQ(gNcReader.decimalStyle, DECIMAL_STYLE_LAST_DECIMAL);

  // The unit is looked up at each read: 125 / 10000 = 0.0125. The style left by "Z7." does not
  // spare the integer from scaling.
  gController.inputUnit = 10000;
  cursor = 1;
  ParseCoordinateWord(cursor, "X125\n", x);
  EXPECT_DOUBLE_EQ(x, 0.0125);
}

struct IntCase {
  const char* line;
  int32_t value;
  int32_t cursorAfter;  // -1: the end of the line
};

// A letter with no number behind it gives 0 and uses up the rest of the line, so the X10 of "GX10"
// is not read as a word. "D#5X" also gives 0 but stops on the X. A fraction is dropped yet passed
// over, as in "G01.1X5", and values beyond 32 bits are held at the nearest limit.
TEST_F(NcWords, IntegerWordsAndTheLetterThatEndsTheLine) {
  const IntCase cases[] = {
      {"G01X10\n", 1, 3},          {"GX10\n", 0, -1},        {"G(note)X1\n", 0, -1},
      {"G\n", 0, -1},              {"G", 0, -1},             {"M3S1000\n", 3, 2},
      {"G01.1X5\n", 1, 5},         {"N 12 X1\n", 12, 5},     {"G-5X\n", -5, 3},
      {"T12", 12, 3},              {"G99999999999X", INT32_MAX, 12},
      {"G-99999999999X", INT32_MIN, 13},                     {"D#5X", 0, 3},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.line);
    int32_t cursor = 1;
    int32_t v = -99;
    ParseIntWord(cursor, c.line, v);
    EXPECT_EQ(v, c.value);
    const int32_t expected = c.cursorAfter < 0 ? static_cast<int32_t>(std::strlen(c.line)) : c.cursorAfter;
    EXPECT_EQ(cursor, expected);
  }
}

TEST_F(NcWords, NumberTextsLongerThanTheBufferAreCut) {
  // 79 characters are read: the digit in the 79th place counts, one beyond does not.
  const std::string inside = "X" + std::string(78, '0') + "5\n";
  const std::string beyond = "X" + std::string(79, '0') + "5\n";
  // Two hundred ones exceed 32 bits, so the value is held at the maximum. The cursor still passes
  // all of them to the X at 201; stopping earlier would leave digits in front of the next word.
  const std::string longInt = "G" + std::string(200, '1') + "X1\n";
  int32_t cursor = 1;
  double v = -1.0;
  ParseCoordinateWord(cursor, inside.c_str(), v);
  EXPECT_DOUBLE_EQ(v, 0.005);
  EXPECT_EQ(cursor, 80);
  cursor = 1;
  ParseCoordinateWord(cursor, beyond.c_str(), v);
  EXPECT_DOUBLE_EQ(v, 0.0);
  EXPECT_EQ(cursor, 81);  // the word still ends where its text ends
  cursor = 1;
  int32_t n = 0;
  ParseIntWord(cursor, longInt.c_str(), n);
  EXPECT_EQ(n, INT32_MAX);
  EXPECT_EQ(cursor, 201);
}

TEST_F(NcWords, MilliRealAndDividedWords) {
  int32_t cursor = 1;
  double v = 0;
  ParseMilliWord(cursor, "P1500\n", v);
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_EQ(cursor, 1);  // the caller passes over the digits
  // A point means the value is taken as written; without one it counts in thousandths, so 1500
  // gives 1.5.
  ParseMilliWord(cursor, "P1.5\n", v);
  EXPECT_DOUBLE_EQ(v, 1.5);

  // Here the style decides about an integer: 5 becomes 0.005 after an integer word but stays 5.0
  // in the normal style.
  gNcReader.decimalStyle = DECIMAL_STYLE_LAST_INTEGER;
  ParseMilliWordByMode(cursor, "P5\n", v);
  EXPECT_DOUBLE_EQ(v, 0.005);
  gNcReader.decimalStyle = DECIMAL_STYLE_NORMAL;
  ParseMilliWordByMode(cursor, "P5\n", v);
  EXPECT_DOUBLE_EQ(v, 5.0);

  // The divisor comes from the caller and applies only without a point: 1500 / 1000 = 1.5, while
  // "45." ignores the 100000.
  ParseWordDivided(cursor, "P1500\n", v, 1000);
  EXPECT_DOUBLE_EQ(v, 1.5);
  ParseWordDivided(cursor, "R45.\n", v, 100000);
  EXPECT_DOUBLE_EQ(v, 45.0);
  EXPECT_EQ(cursor, 1);

  // Unlike the readers above, this one moves the cursor, here to the X at 7, so it is set back to
  // 1 before each further call.
  ParseRealWord(cursor, "F1200.5X1\n", v);
  EXPECT_DOUBLE_EQ(v, 1200.5);
  EXPECT_EQ(cursor, 7);
  cursor = 1;
  ParseRealWord(cursor, "F300\n", v);  // taken as written, never scaled
  EXPECT_DOUBLE_EQ(v, 300.0);
  cursor = 1;
  ParseRealWord(cursor, "F--3\n", v);
  EXPECT_DOUBLE_EQ(v, 0.0);
}

// The value the general conversion gives the text (blanks and sign as the
// readers take them off; digits or a point must follow), 0 where it refuses
// the text.
double GeneralDecimal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is taken off by hand because from_chars accepts no leading plus. A second sign or a
  // blank after it then fails the next check, so "+-5" and "- 5" give 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) return 0.0;
  double v = 0.0;
  // The fixed format reads no exponent, and the conversion ends at the first character that does
  // not fit: "1.2.3" gives 1.2. A lone point is refused.
  const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0.0;
  // Negating keeps the sign of zero: "-0" gives -0.0, whereas a refused text such as "-" gives
  // plain 0.0.
  return negative ? -v : v;
}

// Comparing bytes tells -0.0 from 0.0 and shows a difference in the last bit, which
// EXPECT_DOUBLE_EQ would let pass.
void ExpectSameBits(double got, double want) {
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " against " << want;
}

TEST_F(NcWords, DecimalTextsReadAsTheGeneralConversionReadsThem) {
  std::vector<std::string> texts = {
      "0", "-0", "+0.0", "5.", ".5", "-.5", "1.2.3", "-", "-.", ".", "..5", "-..5", "1..5", "-1.2.3", " 7.5",
      "\t-2.25", "- 5", "+-5", "0.1", "0.3", "2.675", "-3.7136", "12.250",
      "9007199254740992", "9007199254740993", "9007199254740993.0", "900719925474099.3",
      "123456789012345678901234567890", "0.0000000000000000000001", "0.00000000000000000000001",
      "1.0000000000000000000001", "4503599627370496.5", "0.30000000000000004", "00000000000000000000000012.5",
      "179769313486231570000000000000000000000000000000000000000000000000000000000000"};
  // Path coordinates and feeds as programs write them, and longer digit runs
  // on both sides of 2^53 and of 22 places after the point.
  std::mt19937_64 random(12345);
  for (int k = 0; k < 20000; ++k) {
    const int digits = 1 + static_cast<int>(random() % 24);
    std::string t = random() % 3 == 0 ? "-" : "";
    // The place may equal the digit count, which the loop below does not reach, so some texts get
    // no point. Place 0 puts the point first. The fixed seed gives the same texts on every run.
    const int point = static_cast<int>(random() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) t += '.';
      t += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    const std::string line = "F" + t + "\n";
    int32_t cursor = 1;
    double v = -99.0;
    ParseRealWord(cursor, line.c_str(), v);
    // The reference text is cut to the length the readers convert, so both sides see the same
    // digits.
    ExpectSameBits(v, GeneralDecimal(t.substr(0, NC_NUMBER_TEXT_MAX)));
  }
}

// The readers on the interpreter's line (its measured length, the number text
// NumberFollows kept) and the readers that measure the line give the same value,
// cursor, error and count of bare letters.
TEST_F(NcWords, ReadersOnTheInterpretersLineReadAsThePlainReaders) {
  const char* lines[] = {"X12.250 Z-3.7136\n", "X#1\n", "X\n", "XY1\n", "X 12 ;c\n", "X[.5*2]\n",
                         "X.\n", "X-\n", "X1.5=\n", "X;\n", "X", "X7(c)\n", "X-..5\n", "X1..5\n",
                         "X-12345678901234567890.5\n", "X0.00000000000000000000000123\n"};
  struct Read {
    double value;
    int32_t cursor, error, column, bare;
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    for (int kind = 0; kind < 3; ++kind) {
      Read plain{}, words{};
      for (int form = 0; form < 2; ++form) {
        // Both forms start from the same state; otherwise the error and the count of bare letters
        // from the first form would show up in the second.
        ResetNcTestState();
        ResetReadingWarningsGlobals();
        gNcReader.decimalStyle = DECIMAL_STYLE_LAST_DECIMAL;
        gController.inputUnit = 1000;
        Read& r = form == 0 ? plain : words;
        NcLineWords w{};
        w.line = line;
        w.length = static_cast<int32_t>(std::strlen(line));
        w.cursor = 1;
        // Must come before the read: the NcLineWords form keeps the number text it finds, and the
        // reader called below at the same cursor can use it.
        const bool follows = form == 0 ? NumberFollows(1, line) : NumberFollows(w, 1);
        EXPECT_EQ(follows, NumberFollows(1, line));
        int32_t n = 0;
        if (kind == 0) form == 0 ? ParseCoordinateWord(w.cursor, line, r.value) : ParseCoordinateWord(w, r.value);
        if (kind == 1) form == 0 ? ParseRealWord(w.cursor, line, r.value) : ParseRealWord(w, r.value);
        if (kind == 2) form == 0 ? ParseIntWord(w.cursor, line, n) : ParseIntWord(w, n);
        // An int32_t fits a double exactly, so one comparison of bits serves all three kinds.
        if (kind == 2) r.value = n;
        r.cursor = w.cursor;
        r.error = gNcReader.errorCode;
        r.column = gNcReader.errorColumn;
        r.bare = static_cast<int32_t>(gNcReadingWarnings.bareLetters);
      }
      ExpectSameBits(words.value, plain.value);
      EXPECT_EQ(words.cursor, plain.cursor);
      EXPECT_EQ(words.error, plain.error);
      EXPECT_EQ(words.column, plain.column);
      EXPECT_EQ(words.bare, plain.bare);
    }
  }
  // A kept text serves only its own cursor, and only once.
  ResetNcTestState();
  NcLineWords w{};
  w.line = "X1.5Y2.5\n";
  w.length = 9;
  EXPECT_TRUE(NumberFollows(w, 1));
  // The text kept for cursor 1 is "1.5". Using it here, behind the Y, would give 1.5 instead of
  // 2.5.
  w.cursor = 5;
  double y = 0.0;
  ParseRealWord(w, y);
  EXPECT_EQ(y, 2.5);
  EXPECT_EQ(w.cursor, 8);
  w.cursor = 1;
  double x = 0.0;
  ParseRealWord(w, x);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(w.cursor, 4);
}

// The target is the field the word should set. The last cycle decides what a number means: P03 is
// the dwell after 81 but cycleP3 after 83, and P04 is the feed after 81 but the dwell after 83.
// Dwells without a point count in thousandths, 500 giving 0.5; feeds are taken as written.
struct ParameterCase {
  int lastCycle;
  int decimalPoint;
  const char* line;
  double NcModalState::*target;
  double value;
};

TEST_F(NcWords, NumberedParametersOfTheHeidenhainDialect) {
  const ParameterCase cases[] = {
      {81, 3, "P01 5\n", &NcModalState::cycleP1, 5.0},
      {81, 1, "P01 5\n", &NcModalState::cycleP1, 0.005},
      {81, 1, "P02 -20.\n", &NcModalState::cycleP2, -20.0},
      {81, 1, "P03 500\n", &NcModalState::cycleDwell, 0.5},
      {81, 1, "P04 250\n", &NcModalState::cycleFeed, 250.0},
      {83, 1, "P03 3.\n", &NcModalState::cycleP3, 3.0},
      {83, 1, "P04 1500\n", &NcModalState::cycleDwell, 1.5},
      {73, 1, "P05 120\n", &NcModalState::cycleFeed, 120.0},
      {81, 1, "P5 120\n", &NcModalState::cycleFeed, -1.0},  // P5 outside G73/G83 sets nothing
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " cycle " + std::to_string(c.lastCycle));
    gNcModal = NcModalState{};
    // The value -1.0 marks a field as untouched, which is what the last case expects of cycleFeed.
    gNcModal.cycleP1 = gNcModal.cycleP2 = gNcModal.cycleP3 = -1.0;
    gNcModal.cycleDwell = gNcModal.cycleFeed = -1.0;
    gNcModal.lastCycleCode = c.lastCycle;
    gNcReader.decimalStyle = c.decimalPoint;
    int32_t cursor = 1;
    ParseNumberedParameterWord(cursor, c.line);
    EXPECT_DOUBLE_EQ(gNcModal.*c.target, c.value);
    // Among these cases only the P02 word counts as an axis word.
    EXPECT_EQ(gNcModal.axisWordGiven, c.target == &NcModalState::cycleP2 ? 1 : 0);
  }
  int32_t cursor = 1;
  ParseNumberedParameterWord(cursor, "P0\n");  // no digit after the "0"
  EXPECT_EQ(cursor, 2);
}

TEST_F(NcWords, CommentsAndExpectedCharacters) {
  // The cursor starts on the opening parenthesis and ends behind the closing one, on the X at 8.
  // Without a closing one it goes to the end of the string, 13, and the X1 is lost in the comment.
  int32_t cursor = 2;
  SkipComment(cursor, "G0(move)X1\n");
  EXPECT_EQ(cursor, 8);
  cursor = 2;
  SkipComment(cursor, "G0(no end X1\n");
  EXPECT_EQ(cursor, 13);

  const char* text = "A \t=5";
  // The search begins behind the character pointed to, skips the blank and the tab and finds '='
  // at 3. Only the first character that is not blank counts, so asking for '5' gives null.
  EXPECT_EQ(SkipBlanksExpect(text, '='), text + 3);
  EXPECT_EQ(SkipBlanksExpect(text, '5'), nullptr);
  EXPECT_EQ(SkipBlanksExpect(text + 5, '\0'), nullptr);  // never past the end
}

TEST_F(NcWords, ToolsFoundByNameIgnoringCase) {
  // The fixture's reset does not cover the tool table, so this test resets it here and frees the
  // arrays itself at the end.
  ResetToolTableGlobals();
  gToolTable.maxMagazine = 12;
  ASSERT_EQ(AllocToolArrays(), 1);
  auto name = [](int pot, const char* text, int defined) {
    gToolTable.tools[static_cast<size_t>(pot)].name = std::string(text);
    gToolTable.tools[static_cast<size_t>(pot)].defined = defined;
  };
  name(0, "ENDMILL", 1);   // pot 0 is never searched
  name(2, "ENDMILL", 0);   // not defined
  name(3, "ENDMILL2", 1);
  name(5, "EndMill", 1);
  name(8, "ENDMILL", 1);
  name(9, "\xC3\xA9" "BAUCHE", 1);  // only ASCII letters fold
  name(12, "DRILL", 1);
  // Pots 5 and 8 both match and the lower one wins. A result of 0 can mean "not found" because pot
  // 0 is not searched.
  EXPECT_EQ(FindToolByName("endmill", 7), 5);
  EXPECT_EQ(FindToolByName("endmill2(", 8), 3);  // the length decides, not a terminator
  EXPECT_EQ(FindToolByName("ENDMIL", 6), 0);
  EXPECT_EQ(FindToolByName("drill", 5), 12);
  EXPECT_EQ(FindToolByName("\xC3\xA9" "bauche", 8), 9);
  // The capital accented letter differs in its second byte, which is not folded, so nothing
  // matches.
  EXPECT_EQ(FindToolByName("\xC3\x89" "BAUCHE", 8), 0);
  EXPECT_EQ(FindToolByName("x", -1), 0);
  gToolTable.maxMagazine = 11;  // the pots the table searches end at MAX MAGAZINE
  EXPECT_EQ(FindToolByName("drill", 5), 0);
  FreeToolArrays();
}

}  // namespace
