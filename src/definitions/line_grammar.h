// The line grammar shared by the definition-file readers (tool table, arbor file,
// controller and machine definition): a keyword at the very start of a line, then
// values picked out of the rest of the line by scanners that move a cursor through
// it. The scanners never fail: a missing number, comma, semicolon or quote gives 0 or
// none and leaves the cursor where each function says. They keep no state.
#pragma once
#include <string>

// Each reader reads its file in pieces of at most 1023 bytes (ReadLinePiece of
// platform/os/text_file.h); a longer line is treated as several lines.
constexpr int LINE_BUFFER_SIZE = 1024;

// 1 when the line begins with the keyword, compared without regard to ASCII letter
// case over the keyword's own length (so a keyword also matches a longer word that
// begins with it: readers test the longer keyword first).
int MatchKeyword(const char* line, const char* keyword);

// Where the values of a matched keyword begin: past the keyword and the one
// character after it, but never past the end of the line.
int CursorAfterKeyword(const char* line, const char* keyword);

// Moves the cursor over blanks and "=".
void SkipBlanksAndEquals(int& cursor, const char* line);
// Moves the cursor over TAB, blank, "=" and the two-byte full-width blank 0x81 0x40.
void SkipSeparators(int& cursor, const char* line);

// The number at or after the cursor: the first of "1234567890-.\n" found there, read
// in the C locale up to the first byte that cannot continue it (so a "+" before a
// number is passed over, and a line end met first gives 0). The cursor is set to
// that first character; with none in the rest of the line out = 0, cursor unchanged.
void ReadFloat(int& cursor, const char* line, float& out);
// A value as a float: beyond the float range infinite (of its sign) rather
// than undefined.
float ToFloat(double value);
void ReadDouble(int& cursor, const char* line, double& out);

// The number after the next comma at or after the cursor; out = 0 and the cursor
// unchanged when there is no comma. Reads the items 2, 3, ... of a list "(a,b,c)".
void ReadNextFloat(int& cursor, const char* line, float& out);
void ReadNextDouble(int& cursor, const char* line, double& out);

// The number after the next ";", only when no comma lies between the cursor and that
// number; else 0 with the cursor unchanged.
void ReadFloatAfterSemicolon(int& cursor, const char* line, float& out);

// The text between the next pair of double quotes: 1, text = it, the cursor on the
// closing quote. Without such a pair: 0, text cleared, the cursor on the next blank
// or TAB (after the opening quote when there is one) or at the end of the line.
int ReadQuotedString(int& cursor, const char* line, std::string& text);
