#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "definitions/line_grammar.h"

namespace {

struct NumberCase {
  const char* line;
  int cursor;
  double value;
  int cursorAfter;
};

TEST(LineGrammar, ReadDoubleAndFloat) {
  const NumberCase cases[] = {
      {"RAPID(X) = 12000\n", 8, 12000, 11},
      {"RAPID(X)=+12000\n", 8, 12000, 10},  // a plus sign is passed over
      {"NAME abc\n", 5, 0, 8},              // only letters: stops on the line feed
      {"NAME abc", 5, 0, 5},                // last line without line feed: cursor stays
      {"X -1.5e2,", 0, -150, 2},
      {"X .25", 0, 0.25, 2},
      {"X 0x1A", 0, 0, 2},                  // no hexadecimal numbers
      {"X -INF", 0, 0, 2},
      {"X 7", 99, 0, 99},                   // a cursor past the end reads nothing
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.line);
    int cursor = c.cursor;
    double d = -1;
    ReadDouble(cursor, c.line, d);
    EXPECT_DOUBLE_EQ(d, c.value);
    EXPECT_EQ(cursor, c.cursorAfter);
    cursor = c.cursor;
    float f = -1;
    ReadFloat(cursor, c.line, f);
    EXPECT_FLOAT_EQ(f, static_cast<float>(c.value));
  }
  int cursor = 0;
  float f = 0;
  ReadFloat(cursor, "X 1e300", f);
  EXPECT_TRUE(std::isinf(f));
}

TEST(LineGrammar, ListsAndSemicolons) {
  const char* line = "POS (1.5, ,-3)\n";
  int cursor = 4;
  float a, b, c, d;
  ReadFloat(cursor, line, a);
  ReadNextFloat(cursor, line, b);  // an empty item reads as the next number character
  ReadNextFloat(cursor, line, c);
  EXPECT_FLOAT_EQ(a, 1.5f);
  EXPECT_FLOAT_EQ(b, -3.0f);
  EXPECT_FLOAT_EQ(c, 0.0f);  // no further comma
  cursor = 0;
  ReadNextFloat(cursor, "5", d);
  EXPECT_FLOAT_EQ(d, 0.0f);
  EXPECT_EQ(cursor, 0);

  struct SemicolonCase {
    const char* line;
    float value;
    int cursorAfter;
  } cases[] = {{"10;2,5", 2, 3}, {"10,5;2", 0, 0}, {"10;x\n", 0, 0}, {"10", 0, 0}};
  for (const SemicolonCase& s : cases) {
    SCOPED_TRACE(s.line);
    int cur = 0;
    float v = -1;
    ReadFloatAfterSemicolon(cur, s.line, v);
    EXPECT_FLOAT_EQ(v, s.value);
    EXPECT_EQ(cur, s.cursorAfter);
  }
  double e = -1;
  cursor = 0;
  ReadNextDouble(cursor, "(1,2.25)", e);
  EXPECT_DOUBLE_EQ(e, 2.25);
}

TEST(LineGrammar, QuotedStrings) {
  struct QuoteCase {
    const char* line;
    int found;
    const char* text;
    int cursorAfter;
  } cases[] = {
      {"ARBOR \"BT 40\" 5", 1, "BT 40", 12},
      {"ARBOR BT 40", 0, "", 8},        // without quotes: stops on the blank in the name
      {"ARBOR \"BT 40", 0, "", 9},      // no closing quote: next blank after the opening one
      {"ARBOR BT40", 0, "", 10},        // no blank: the end of the line
      {"ARBOR \"\"", 1, "", 7},
  };
  for (const QuoteCase& q : cases) {
    SCOPED_TRACE(q.line);
    int cursor = 6;
    std::string text = "old";
    EXPECT_EQ(ReadQuotedString(cursor, q.line, text), q.found);
    EXPECT_EQ(text, q.text);
    EXPECT_EQ(cursor, q.cursorAfter);
  }
}

TEST(LineGrammar, KeywordsAndSeparators) {
  struct KeywordCase {
    const char* line;
    const char* keyword;
    int match;
  } cases[] = {
      {"maximum feedrate(x) 100", "MAXIMUM FEEDRATE(X)", 1},
      {"MAXIMUM FEEDRATE(X) 100", "MAXIMUM FEEDRATE", 1},  // a prefix matches: order matters
      {" NAME x", "NAME", 0},                              // only at the very start
      {"NAM", "NAME", 0},
      {"LENGTH2A 5", "LENGTH2A", 1},
  };
  for (const KeywordCase& k : cases) {
    SCOPED_TRACE(k.line);
    EXPECT_EQ(MatchKeyword(k.line, k.keyword), k.match);
  }
  EXPECT_EQ(CursorAfterKeyword("NAME=x", "NAME"), 5);
  EXPECT_EQ(CursorAfterKeyword("NAME", "NAME"), 4);  // never past the terminator

  int cursor = 0;
  SkipBlanksAndEquals(cursor, " = =\tX");
  EXPECT_EQ(cursor, 4);
  const char separated[] = {'\t', ' ', '=', '\x81', '\x40', '\x81', 'Y', 0};
  cursor = 0;
  SkipSeparators(cursor, separated);
  EXPECT_EQ(cursor, 5);  // a lone lead byte is not a blank
}

}  // namespace
