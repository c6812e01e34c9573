#include "nc/nc_words.h"

#include <charconv>
#include <climits>
#include <cstring>

#include "definitions/controller_table.h"
#include "definitions/tool_table.h"
#include "nc/nc_state.h"
#include "nc/reading_warnings.h"

namespace {

// The number text of a word: where it starts, how much of it is read, and where
// the word ends.
struct NumberText {
  const char* text;
  int32_t length;   // at most NC_NUMBER_TEXT_MAX
  int32_t wordEnd;  // index of the first letter, "(" or "\n" at or after the cursor
  bool hasPoint;
};

bool EndsWord(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '(' || c == '\n';
}

// Keeps a cursor that callers moved too far (or below 0) on the line.
int32_t ClampCursor(int32_t cursor, const char* line) {
  const int32_t length = static_cast<int32_t>(std::strlen(line));
  if (cursor < 0) return 0;
  return cursor > length ? length : cursor;
}

NumberText FindNumberText(int32_t cursor, const char* line) {
  int32_t end = cursor;
  while (line[end] != '\0' && !EndsWord(line[end])) ++end;
  NumberText t;
  t.text = line + cursor;
  t.wordEnd = end;
  t.length = end - cursor > NC_NUMBER_TEXT_MAX ? NC_NUMBER_TEXT_MAX : end - cursor;
  t.hasPoint = std::memchr(t.text, '.', static_cast<size_t>(t.length)) != nullptr;
  return t;
}

// Blanks as the C library's number conversions pass them over ("\n" never
// reaches here: it ends the word).
bool IsLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// Leading blanks, an optional sign, decimal digits; held at the int32 limits.
int32_t ConvertInteger(const NumberText& t) {
  int32_t i = 0;
  while (i < t.length && IsLeadingBlank(t.text[i])) ++i;
  bool negative = false;
  if (i < t.length && (t.text[i] == '+' || t.text[i] == '-')) negative = t.text[i++] == '-';
  int64_t v = 0;
  for (; i < t.length && t.text[i] >= '0' && t.text[i] <= '9'; ++i) {
    v = v * 10 + (t.text[i] - '0');
    if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

// Leading blanks, an optional sign, digits with at most one decimal point;
// independent of the process locale.
double ConvertDecimal(const NumberText& t) {
  int32_t i = 0;
  while (i < t.length && IsLeadingBlank(t.text[i])) ++i;
  bool negative = false;
  if (i < t.length && (t.text[i] == '+' || t.text[i] == '-')) negative = t.text[i++] == '-';
  if (i >= t.length || !((t.text[i] >= '0' && t.text[i] <= '9') || t.text[i] == '.')) return 0.0;
  double v = 0.0;
  const auto r = std::from_chars(t.text + i, t.text + t.length, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0.0;
  return negative ? -v : v;
}

// What may stand after an address letter: nothing (the letter alone reads
// 0), or blanks, a sign and digits with a decimal point, followed only by
// blanks and the block-end marks. Variables, expressions and names ("#1",
// "#<safe>", "[.5*SQRT[2]]", "<name>") are no number of any dialect read here.
bool IsReadableNumberText(const NumberText& t) {
  int32_t i = 0;
  while (i < t.length && IsLeadingBlank(t.text[i])) ++i;
  if (i >= t.length) return true;
  const char first = t.text[i];
  if (first == ';' || first == '/' || first == '%') return true;
  if (first == '+' || first == '-') ++i;
  bool digits = false;
  for (; i < t.length && ((t.text[i] >= '0' && t.text[i] <= '9') || t.text[i] == '.'); ++i) digits = true;
  if (!digits) return false;
  for (; i < t.length; ++i)
    if (std::strchr("#[]*=", t.text[i]) != nullptr) return false;
  return true;
}

// Digits before anything else but blanks and a sign: the text holds a number.
bool StartsWithNumber(const NumberText& t) {
  int32_t i = 0;
  while (i < t.length && IsLeadingBlank(t.text[i])) ++i;
  if (i < t.length && (t.text[i] == '+' || t.text[i] == '-')) ++i;
  for (; i < t.length && ((t.text[i] >= '0' && t.text[i] <= '9') || t.text[i] == '.'); ++i)
    if (t.text[i] != '.') return true;
  return false;
}

// The NC error of a word the readers cannot take, at the column of its letter;
// a letter without a number is read as 0 and counted.
void CheckNumberText(const NumberText& t, int32_t cursor, const char* line) {
  NcReaderState& r = gNcReader;
  if (!IsReadableNumberText(t)) {
    if (r.errorCode == NC_ERROR_NONE) {
      r.errorCode = NC_ERROR_INVALID_WORD;
      r.errorColumn = cursor;
      r.errorChar = cursor > 0 ? line[cursor - 1] : line[0];
    }
    return;
  }
  // Counted for the interpreter, which names the line where the 0 changed
  // what the block does.
  if (!StartsWithNumber(t) && gNcReadingWarnings.quiet == 0) ++gNcReadingWarnings.bareLetters;
}

NumberText ReadNumberText(int32_t cursor, const char* line) {
  const NumberText t = FindNumberText(cursor, line);
  CheckNumberText(t, cursor, line);
  return t;
}

// Tool names compare with ASCII case folding only: other bytes (UTF-8 or
// Shift-JIS names) must match exactly, whatever the process locale.
bool EqualIgnoringCase(const char* a, const char* b, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool NumberFollows(int32_t cursor, const char* line) {
  return StartsWithNumber(FindNumberText(ClampCursor(cursor, line), line));
}

void ParseIntWord(int32_t& cursor, const char* line, int32_t& value) {
  cursor = ClampCursor(cursor, line);
  const NumberText t = ReadNumberText(cursor, line);
  value = ConvertInteger(t);
  // A letter with no number at all: the rest of the line is not read.
  cursor = t.wordEnd == cursor ? static_cast<int32_t>(std::strlen(line)) : t.wordEnd;
}

void ParseRealWord(int32_t& cursor, const char* line, double& value) {
  cursor = ClampCursor(cursor, line);
  const NumberText t = ReadNumberText(cursor, line);
  value = ConvertDecimal(t);
  cursor = t.wordEnd;
}

void ParseCoordinateWord(int32_t& cursor, const char* line, double& value) {
  cursor = ClampCursor(cursor, line);
  const NumberText t = ReadNumberText(cursor, line);
  if (gNcReader.decimalStyle != DECIMAL_STYLE_NORMAL)
    gNcReader.decimalStyle = t.hasPoint ? DECIMAL_STYLE_LAST_DECIMAL : DECIMAL_STYLE_LAST_INTEGER;
  const double v = ConvertDecimal(t);
  value = gNcReader.decimalStyle == DECIMAL_STYLE_LAST_INTEGER
              ? v / static_cast<double>(gController.inputUnit)
              : v;
  cursor = t.wordEnd;
}

void ParseMilliWord(int32_t& cursor, const char* line, double& value) {
  cursor = ClampCursor(cursor, line);
  const NumberText t = ReadNumberText(cursor, line);
  const double v = ConvertDecimal(t);
  value = t.hasPoint ? v : v * 0.001;
}

void ParseMilliWordByMode(int32_t& cursor, const char* line, double& value) {
  cursor = ClampCursor(cursor, line);
  const NumberText t = ReadNumberText(cursor, line);
  const double v = ConvertDecimal(t);
  value = t.hasPoint || gNcReader.decimalStyle == DECIMAL_STYLE_NORMAL ? v : v * 0.001;
}

void ParseWordDivided(int32_t& cursor, const char* line, double& value, int32_t divisor) {
  cursor = ClampCursor(cursor, line);
  const NumberText t = ReadNumberText(cursor, line);
  const double v = ConvertDecimal(t);
  value = t.hasPoint ? v : v / static_cast<double>(divisor);
}

void ParseNumberedParameterWord(int32_t& cursor, const char* line) {
  cursor = ClampCursor(cursor, line);
  if (line[cursor] == '0') ++cursor;
  const char digit = line[cursor];
  if (digit < '0' || digit > '9') return;
  ++cursor;
  // G73 and G83 carry a third depth parameter, which shifts dwell and feed by one.
  const bool deepHole = gNcModal.lastCycleCode == 73 || gNcModal.lastCycleCode == 83;
  switch (digit) {
    case '1':
      ParseMilliWordByMode(cursor, line, gNcModal.cycleP1);
      break;
    case '2':
      gNcModal.axisWordGiven = 1;
      ParseCoordinateWord(cursor, line, gNcModal.cycleP2);
      break;
    case '3':
      if (deepHole)
        ParseCoordinateWord(cursor, line, gNcModal.cycleP3);
      else
        ParseMilliWord(cursor, line, gNcModal.cycleDwell);
      break;
    case '4':
      if (deepHole)
        ParseMilliWord(cursor, line, gNcModal.cycleDwell);
      else
        ParseRealWord(cursor, line, gNcModal.cycleFeed);
      break;
    case '5':
      if (deepHole) ParseRealWord(cursor, line, gNcModal.cycleFeed);
      break;
    default:
      break;
  }
}

QuietWordErrors::QuietWordErrors()
    : code_(gNcReader.errorCode), column_(gNcReader.errorColumn), character_(gNcReader.errorChar) {
  ++gNcReadingWarnings.quiet;
}

QuietWordErrors::~QuietWordErrors() {
  --gNcReadingWarnings.quiet;
  gNcReader.errorCode = code_;
  gNcReader.errorColumn = column_;
  gNcReader.errorChar = character_;
}

void SkipComment(int32_t& cursor, const char* line) {
  cursor = ClampCursor(cursor, line);
  const int32_t length = static_cast<int32_t>(std::strlen(line));
  if (cursor >= length) return;
  const char* close = std::strchr(line + cursor + 1, ')');
  cursor = close ? static_cast<int32_t>(close - line) + 1 : length;
}

const char* SkipBlanksExpect(const char* position, char expected) {
  if (position == nullptr || *position == '\0') return nullptr;
  const char* p = position + 1;
  while (*p == ' ' || *p == '\t') ++p;
  return *p == expected && *p != '\0' ? p : nullptr;
}

int32_t FindToolByName(const char* name, int32_t length) {
  if (name == nullptr || length < 0) return 0;
  const ToolTable& table = gToolTable;
  for (int pot = 1; pot <= table.maxMagazine && pot < static_cast<int>(table.tools.size()); ++pot) {
    const ToolRecord& tool = table.tools[static_cast<size_t>(pot)];
    if (!tool.defined || !tool.name || tool.name->size() != static_cast<size_t>(length)) continue;
    if (EqualIgnoringCase(tool.name->data(), name, length)) return pot;
  }
  return 0;
}
