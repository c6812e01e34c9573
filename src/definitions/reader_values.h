// Small value helpers shared by the controller and machine readers: moving the
// cursor a fixed distance without leaving the line, matching a word value at
// the cursor, and turning scanned numbers into integers without overflow.
#pragma once
#include <climits>
#include <cmath>
#include <cstring>

#include "definitions/line_grammar.h"

// cursor + n, but never past the end of the line: a keyword at the very end of
// the last line (no line feed) must not send the scanners beyond the text.
inline int AdvanceCursor(const char* line, int cursor, int n) {
  const int length = static_cast<int>(std::strlen(line));
  const int to = cursor + n;
  return to < length ? to : length;
}

// The cursor n characters past the start of the line, then over blanks and "=".
inline int ValueCursor(const char* line, int n) {
  int cursor = AdvanceCursor(line, 0, n);
  SkipBlanksAndEquals(cursor, line);
  return cursor;
}

// The number at or after n characters past the start of the line (0 when none).
inline float ReadFloatAt(const char* line, int n) {
  int cursor = AdvanceCursor(line, 0, n);
  float v = 0.0f;
  ReadFloat(cursor, line, v);
  return v;
}
inline double ReadDoubleAt(const char* line, int n) {
  int cursor = AdvanceCursor(line, 0, n);
  double v = 0.0;
  ReadDouble(cursor, line, v);
  return v;
}

// 1 when the text at the cursor begins with the word, letter case ignored.
inline int MatchWordAt(const char* line, int cursor, const char* word) {
  return MatchKeyword(line + cursor, word);
}

// Truncation toward zero, saturated at the int range (NaN gives 0), so that a
// number too large for an int cannot become undefined behaviour.
inline int TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Byte length of at most maxChars characters of the text (length bytes long).
// Names and texts are UTF-8 here, so a limit is counted in characters and never
// cuts a character in two; a byte that is no UTF-8 continuation byte starts one.
inline size_t CharacterPrefixLength(const char* text, size_t length, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < length; ++i) {
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (!continuation && chars++ == maxChars) return i;
  }
  return length;
}
