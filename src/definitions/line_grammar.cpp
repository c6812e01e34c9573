/*
 * Picks keywords, numbers and quoted text out of one line of a definition file. The caller matches
 * a keyword, takes the cursor behind it and hands that cursor from scanner to scanner. A number
 * scanner leaves the cursor on the first character of its number, not behind it, so the next item
 * is reached by searching for the following comma.
 */
#include "definitions/line_grammar.h"

#include <cfloat>
#include <cstring>
#include <limits>

#include "platform/os/c_locale_numbers.h"
#include "platform/os/text_file.h"

namespace {

// A cursor outside the line reads as the end of the line, so no scanner reads past it.
int Clamp(int cursor, const char* line) {
  int length = static_cast<int>(std::strlen(line));
  if (cursor < 0) return 0;
  return cursor > length ? length : cursor;
}

int FindNumberStart(int from, const char* line) {
  for (int i = Clamp(from, line); line[i] != '\0'; ++i) {
    if (std::strchr("1234567890-.\n", line[i]) != nullptr) return i;
  }
  return -1;
}

int FindChar(int from, const char* line, char c) {
  const char* p = std::strchr(line + Clamp(from, line), c);
  // strchr also finds the terminator, so a search for '\0' is turned into "absent" here.
  return (p && c != '\0') ? static_cast<int>(p - line) : -1;
}

}  // namespace

float ToFloat(double value) {
  // Converting a double outside the float range is undefined in C++, hence the tests before the
  // cast; a NaN fails both and passes through it.
  if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
  if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

int MatchKeyword(const char* line, const char* keyword) {
  std::size_t n = std::strlen(keyword);
  return std::strlen(line) >= n && AsciiCompareNoCase(line, keyword, n) == 0 ? 1 : 0;
}

int CursorAfterKeyword(const char* line, const char* keyword) {
  // "NAME" gives 5 on a longer line, but 4 when the line holds nothing else.
  return Clamp(static_cast<int>(std::strlen(keyword)) + 1, line);
}

void SkipBlanksAndEquals(int& cursor, const char* line) {
  cursor = Clamp(cursor, line);
  while (line[cursor] == ' ' || line[cursor] == '=') ++cursor;
}

void SkipSeparators(int& cursor, const char* line) {
  cursor = Clamp(cursor, line);
  for (;;) {
    // Looking one byte ahead stays inside the string: the byte at the cursor is 0x81 there, so the
    // next is at worst the terminator.
    char c = line[cursor];
    if (c == '\t' || c == ' ' || c == '=') {
      ++cursor;
    } else if (static_cast<unsigned char>(c) == 0x81 && static_cast<unsigned char>(line[cursor + 1]) == 0x40) {
      cursor += 2;
    } else {
      return;
    }
  }
}

void ReadDouble(int& cursor, const char* line, double& out) {
  int start = FindNumberStart(cursor, line);
  if (start < 0) {
    out = 0.0;
    return;
  }
  cursor = start;
  out = line[start] == '\n' ? 0.0 : CAtof(line + start);
}

void ReadFloat(int& cursor, const char* line, float& out) {
  double value;
  ReadDouble(cursor, line, value);
  out = ToFloat(value);
}

void ReadNextDouble(int& cursor, const char* line, double& out) {
  int comma = FindChar(cursor, line, ',');
  if (comma < 0) {
    out = 0.0;
    return;
  }
  // In "(1.5,2.5)" with the cursor at 1, the comma is at 4 and ReadDouble moves on to 5. If no
  // number follows, the cursor stays on the comma.
  cursor = comma;
  ReadDouble(cursor, line, out);
}

void ReadNextFloat(int& cursor, const char* line, float& out) {
  double value;
  ReadNextDouble(cursor, line, value);
  out = ToFloat(value);
}

void ReadFloatAfterSemicolon(int& cursor, const char* line, float& out) {
  out = 0.0f;
  int semicolon = FindChar(cursor, line, ';');
  if (semicolon < 0) return;
  int start = FindNumberStart(semicolon + 1, line);
  if (start < 0 || line[start] == '\n') return;
  // A comma in this stretch means the semicolon belongs to a later item. From the start of "5;3,7"
  // the result is 3; from the start of "5,7;3" it is 0.
  for (int i = Clamp(cursor, line); i < start; ++i) {
    if (line[i] == ',') return;
  }
  cursor = start;
  out = ToFloat(CAtof(line + start));
}

int ReadQuotedString(int& cursor, const char* line, std::string& text) {
  text.clear();
  cursor = Clamp(cursor, line);
  int open = FindChar(cursor, line, '"');
  if (open >= 0) {
    cursor = open + 1;
    int close = FindChar(cursor, line, '"');
    if (close >= 0) {
      text.assign(line + cursor, close - cursor);
      // A caller reading a second string must first step past this quote, or it would be taken as
      // the next opening one.
      cursor = close;
      return 1;
    }
  }
  std::size_t gap = std::strcspn(line + cursor, " \t");
  cursor += static_cast<int>(gap);
  return 0;
}
