// Readers of one NC word: the number after an address letter, taken out of a
// zero-terminated NC line.
//
// Each reader gets the cursor standing on the first character after the letter.
// The number ends at the first letter, "(" or line feed at or after the cursor
// (or at the end of the line); of that text at most NC_NUMBER_TEXT_MAX characters
// are read, a longer text is cut there. Texts with a decimal point anywhere in
// them are taken as written; a text that holds no number reads as 0, and is
// counted (NcReadingWarnings.bareLetters) for the interpreter to judge. A text that is no
// number at all (a variable, an expression, a name) sets the NC error of an
// invalid word with the column of its letter.
#pragma once
#include <cstdint>

constexpr int NC_NUMBER_TEXT_MAX = 79;

// Keeps the NC error as it was, and names no line with a reading warning, for
// its lifetime: for scans of a line that read words without interpreting it
// (the stop check, the program store).
class QuietWordErrors {
 public:
  QuietWordErrors();
  ~QuietWordErrors();
  QuietWordErrors(const QuietWordErrors&) = delete;
  QuietWordErrors& operator=(const QuietWordErrors&) = delete;

 private:
  int32_t code_, column_;
  char character_;
};

// The text after the letter (the cursor stands after it) begins with a number.
bool NumberFollows(int32_t cursor, const char* line);

// Integer word (G, M, T, D, H, N, O, S, L, K, P numbers): blanks, sign, digits;
// "01.1" reads 1. Values beyond 32 bits are held at the int32 limits. The cursor
// goes to the word end; a letter followed at once by a letter, "(" or the line
// feed sends the cursor to the end of the line, so the rest is not read.
void ParseIntWord(int32_t& cursor, const char* line, int32_t& value);

// Decimal word taken as written (F, rigid-tap S, P without cycle or G04).
// The cursor goes to the word end.
void ParseRealWord(int32_t& cursor, const char* line, double& value);

// Coordinate word (X/Y/Z, I/J/K, R, Q, G10 and G52 values): without a decimal
// point divided by UNIT unless DECIMAL POINT is NORMAL. Updates the decimal
// style of gNcReader. The cursor goes to the word end.
void ParseCoordinateWord(int32_t& cursor, const char* line, double& value);

// Milliseconds without a decimal point (G04 dwell, cycle P): x 0.001.
// The cursor stays; the caller passes over the digits.
void ParseMilliWord(int32_t& cursor, const char* line, double& value);

// As ParseMilliWord, but taken as written while DECIMAL POINT is NORMAL.
void ParseMilliWordByMode(int32_t& cursor, const char* line, double& value);

// Without a decimal point divided by divisor (G51 factors, G68 angle).
// The cursor stays.
void ParseWordDivided(int32_t& cursor, const char* line, double& value, int32_t divisor);

// The same readers on a line of the block interpreter, at its cursor: the
// line's length is the one the interpreter measured, and the number text
// NumberFollows looked at is read from what it kept.
struct NcLineWords;
bool NumberFollows(NcLineWords& w, int32_t cursor);
void ParseIntWord(NcLineWords& w, int32_t& value);
void ParseRealWord(NcLineWords& w, double& value);
void ParseCoordinateWord(NcLineWords& w, double& value);
void ParseMilliWord(NcLineWords& w, double& value);
void ParseMilliWordByMode(NcLineWords& w, double& value);
void ParseWordDivided(NcLineWords& w, double& value, int32_t divisor);

// HEIDENHAIN P01..P05 (cursor after the P): the digit after an optional "0"
// chooses the cycle parameter of gNcModal and its reader.
void ParseNumberedParameterWord(int32_t& cursor, const char* line);

// The cursor stands on "(": moves past the next ")", or to the end of the line.
void SkipComment(int32_t& cursor, const char* line);

// Passes blanks and TABs after position; the next character when it is
// expected, else nullptr.
const char* SkipBlanksExpect(const char* position, char expected);

// Lowest pot 1..MAX MAGAZINE holding a defined tool named exactly name[0..length)
// ignoring case; 0 when none.
int32_t FindToolByName(const char* name, int32_t length);
