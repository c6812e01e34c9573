#include "nc/nc_words.h"

#include <charconv>
#include <climits>
#include <cstring>

#include "definitions/controller_table.h"
#include "definitions/tool_table.h"
#include "nc/block_words.h"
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

// The characters that end a word's number text: a letter, "(", the line feed
// and the end of the line. One look-up a character: every word of every line
// is scanned through here.
struct WordEndTable {
  bool ends[256] = {};
  constexpr WordEndTable() {
    for (int c = 'A'; c <= 'Z'; ++c) ends[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) ends[c] = true;
    ends[static_cast<unsigned char>('(')] = true;
    ends[static_cast<unsigned char>('\n')] = true;
    ends[0] = true;
  }
};
constexpr WordEndTable kWordEnd;

bool EndsWordOrLine(char c) { return kWordEnd.ends[static_cast<unsigned char>(c)]; }

// Keeps a cursor that callers moved too far (or below 0) on the line of the
// given length.
int32_t ClampCursor(int32_t cursor, int32_t length) {
  if (cursor < 0) return 0;
  return cursor > length ? length : cursor;
}

int32_t ClampCursor(int32_t cursor, const char* line) {
  return ClampCursor(cursor, static_cast<int32_t>(std::strlen(line)));
}

// The number text from cursor to wordEnd, of which the first
// NC_NUMBER_TEXT_MAX characters are read.
NumberText NumberTextOf(const char* line, int32_t cursor, int32_t wordEnd, bool hasPoint) {
  NumberText t;
  t.text = line + cursor;
  t.wordEnd = wordEnd;
  t.length = wordEnd - cursor > NC_NUMBER_TEXT_MAX ? NC_NUMBER_TEXT_MAX : wordEnd - cursor;
  t.hasPoint = hasPoint;
  return t;
}

// One pass to the word end; the decimal point counts only within the part of
// the text that is read.
NumberText FindNumberText(int32_t cursor, const char* line) {
  const char* text = line + cursor;
  int32_t n = 0;
  bool point = false;
  for (; !EndsWordOrLine(text[n]); ++n)
    if (text[n] == '.' && n < NC_NUMBER_TEXT_MAX) point = true;
  return NumberTextOf(line, cursor, cursor + n, point);
}

// Blanks as the C library's number conversions pass them over ("\n" never
// reaches here: it ends the word).
bool IsLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks, an optional sign, decimal digits; held at the int32 limits.
int32_t ConvertInteger(const NumberText& t) {
  int32_t i = 0;
  while (i < t.length && IsLeadingBlank(t.text[i])) ++i;
  bool negative = false;
  if (i < t.length && (t.text[i] == '+' || t.text[i] == '-')) negative = t.text[i++] == '-';
  int64_t v = 0;
  for (; i < t.length && IsDigit(t.text[i]); ++i) {
    v = v * 10 + (t.text[i] - '0');
    if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

// Digits with at most one point, at most 2^53 as an integer and at most 22
// digits after the point: the integer and the power of ten are both exact
// doubles, so their quotient is the correctly rounded value, as the general
// conversion gives it. False for any other text, which takes the general way.
bool ConvertShortDecimal(const char* p, const char* end, double& value) {
  constexpr uint64_t kExactLimit = uint64_t{1} << 53;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  uint64_t m = 0;
  bool digits = false;
  for (; p < end && IsDigit(*p); ++p) {
    m = m * 10 + static_cast<uint64_t>(*p - '0');
    if (m > kExactLimit) return false;
    digits = true;
  }
  int32_t fraction = 0;
  if (p < end && *p == '.') {
    for (++p; p < end && IsDigit(*p); ++p) {
      m = m * 10 + static_cast<uint64_t>(*p - '0');
      if (m > kExactLimit || ++fraction > 22) return false;
      digits = true;
    }
  }
  if (!digits) return false;  // "." alone: the general way refuses it
  value = static_cast<double>(m) / kPowers[fraction];
  return true;
}

// Leading blanks, an optional sign, digits with at most one decimal point;
// independent of the process locale.
double ConvertDecimal(const NumberText& t) {
  int32_t i = 0;
  while (i < t.length && IsLeadingBlank(t.text[i])) ++i;
  bool negative = false;
  if (i < t.length && (t.text[i] == '+' || t.text[i] == '-')) negative = t.text[i++] == '-';
  if (i >= t.length || !(IsDigit(t.text[i]) || t.text[i] == '.')) return 0.0;
  double v = 0.0;
  if (!ConvertShortDecimal(t.text + i, t.text + t.length, v)) {
    const auto r = std::from_chars(t.text + i, t.text + t.length, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return 0.0;
  }
  return negative ? -v : v;
}

// What a number text holds, found in one pass.
struct NumberTextKind {
  // Nothing (the letter alone reads 0), or blanks, a sign and digits with a
  // decimal point, followed only by blanks and the block-end marks. Variables,
  // expressions and names ("#1", "#<safe>", "[.5*SQRT[2]]", "<name>") are no
  // number of any dialect read here.
  bool readable;
  // Digits before anything else but blanks and a sign: the text holds a number.
  bool startsWithNumber;
};

bool IsExpressionMark(char c) { return c == '#' || c == '[' || c == ']' || c == '*' || c == '='; }

NumberTextKind ClassifyNumberText(const NumberText& t) {
  int32_t i = 0;
  while (i < t.length && IsLeadingBlank(t.text[i])) ++i;
  if (i >= t.length) return {true, false};
  const char first = t.text[i];
  if (first == ';' || first == '/' || first == '%') return {true, false};
  if (first == '+' || first == '-') ++i;
  bool digits = false, number = false;
  for (; i < t.length && (IsDigit(t.text[i]) || t.text[i] == '.'); ++i) {
    digits = true;
    if (t.text[i] != '.') number = true;
  }
  if (!digits) return {false, false};
  for (; i < t.length; ++i)
    if (IsExpressionMark(t.text[i])) return {false, number};
  return {true, number};
}

// The NC error of a word the readers cannot take, at the column of its letter;
// a letter without a number is read as 0 and counted.
void CheckNumberText(const NumberTextKind& kind, int32_t cursor, const char* line) {
  NcReaderState& r = gNcReader;
  if (!kind.readable) {
    if (r.errorCode == NC_ERROR_NONE) {
      r.errorCode = NC_ERROR_INVALID_WORD;
      r.errorColumn = cursor;
      r.errorChar = cursor > 0 ? line[cursor - 1] : line[0];
    }
    return;
  }
  // Counted for the interpreter, which names the line where the 0 changed
  // what the block does.
  if (!kind.startsWithNumber && gNcReadingWarnings.quiet == 0) ++gNcReadingWarnings.bareLetters;
}

using ScannedNumber = NcLineWords::ScannedNumber;

// The number text at the cursor, checked; the one the interpreter kept, when
// it kept the text at this cursor. What was kept is taken either way.
NumberText ReadNumberText(int32_t cursor, const char* line, ScannedNumber* kept) {
  if (kept != nullptr && kept->at == cursor && cursor > 0) {
    kept->at = 0;
    CheckNumberText({kept->readable, kept->startsWithNumber}, cursor, line);
    return NumberTextOf(line, cursor, kept->wordEnd, kept->hasPoint);
  }
  if (kept != nullptr) kept->at = 0;
  const NumberText t = FindNumberText(cursor, line);
  CheckNumberText(ClassifyNumberText(t), cursor, line);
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

namespace {

// The readers on a line of known length (its strlen): the public forms below
// measure the line, the forms on NcLineWords take the length the interpreter
// measured once for the line.
bool NumberFollowsIn(int32_t cursor, const char* line, int32_t length, ScannedNumber* keep) {
  cursor = ClampCursor(cursor, length);
  const NumberText t = FindNumberText(cursor, line);
  const NumberTextKind kind = ClassifyNumberText(t);
  if (keep != nullptr) *keep = {cursor, t.wordEnd, t.hasPoint, kind.readable, kind.startsWithNumber};
  return kind.startsWithNumber;
}

void ParseIntWordIn(int32_t& cursor, const char* line, int32_t length, ScannedNumber* kept, int32_t& value) {
  cursor = ClampCursor(cursor, length);
  const NumberText t = ReadNumberText(cursor, line, kept);
  value = ConvertInteger(t);
  // A letter with no number at all: the rest of the line is not read.
  cursor = t.wordEnd == cursor ? length : t.wordEnd;
}

void ParseRealWordIn(int32_t& cursor, const char* line, int32_t length, ScannedNumber* kept, double& value) {
  cursor = ClampCursor(cursor, length);
  const NumberText t = ReadNumberText(cursor, line, kept);
  value = ConvertDecimal(t);
  cursor = t.wordEnd;
}

void ParseCoordinateWordIn(int32_t& cursor, const char* line, int32_t length, ScannedNumber* kept, double& value) {
  cursor = ClampCursor(cursor, length);
  const NumberText t = ReadNumberText(cursor, line, kept);
  if (gNcReader.decimalStyle != DECIMAL_STYLE_NORMAL)
    gNcReader.decimalStyle = t.hasPoint ? DECIMAL_STYLE_LAST_DECIMAL : DECIMAL_STYLE_LAST_INTEGER;
  const double v = ConvertDecimal(t);
  value = gNcReader.decimalStyle == DECIMAL_STYLE_LAST_INTEGER
              ? v / static_cast<double>(gController.inputUnit)
              : v;
  cursor = t.wordEnd;
}

void ParseMilliWordIn(int32_t& cursor, const char* line, int32_t length, ScannedNumber* kept, double& value) {
  cursor = ClampCursor(cursor, length);
  const NumberText t = ReadNumberText(cursor, line, kept);
  const double v = ConvertDecimal(t);
  value = t.hasPoint ? v : v * 0.001;
}

void ParseMilliWordByModeIn(int32_t& cursor, const char* line, int32_t length, ScannedNumber* kept, double& value) {
  cursor = ClampCursor(cursor, length);
  const NumberText t = ReadNumberText(cursor, line, kept);
  const double v = ConvertDecimal(t);
  value = t.hasPoint || gNcReader.decimalStyle == DECIMAL_STYLE_NORMAL ? v : v * 0.001;
}

void ParseWordDividedIn(int32_t& cursor, const char* line, int32_t length, ScannedNumber* kept, double& value,
                        int32_t divisor) {
  cursor = ClampCursor(cursor, length);
  const NumberText t = ReadNumberText(cursor, line, kept);
  const double v = ConvertDecimal(t);
  value = t.hasPoint ? v : v / static_cast<double>(divisor);
}

int32_t LengthOf(const char* line) { return static_cast<int32_t>(std::strlen(line)); }

}  // namespace

bool NumberFollows(int32_t cursor, const char* line) { return NumberFollowsIn(cursor, line, LengthOf(line), nullptr); }

void ParseIntWord(int32_t& cursor, const char* line, int32_t& value) {
  ParseIntWordIn(cursor, line, LengthOf(line), nullptr, value);
}

void ParseRealWord(int32_t& cursor, const char* line, double& value) {
  ParseRealWordIn(cursor, line, LengthOf(line), nullptr, value);
}

void ParseCoordinateWord(int32_t& cursor, const char* line, double& value) {
  ParseCoordinateWordIn(cursor, line, LengthOf(line), nullptr, value);
}

void ParseMilliWord(int32_t& cursor, const char* line, double& value) {
  ParseMilliWordIn(cursor, line, LengthOf(line), nullptr, value);
}

void ParseMilliWordByMode(int32_t& cursor, const char* line, double& value) {
  ParseMilliWordByModeIn(cursor, line, LengthOf(line), nullptr, value);
}

void ParseWordDivided(int32_t& cursor, const char* line, double& value, int32_t divisor) {
  ParseWordDividedIn(cursor, line, LengthOf(line), nullptr, value, divisor);
}

bool NumberFollows(NcLineWords& w, int32_t cursor) { return NumberFollowsIn(cursor, w.line, w.length, &w.scanned); }

void ParseIntWord(NcLineWords& w, int32_t& value) { ParseIntWordIn(w.cursor, w.line, w.length, &w.scanned, value); }

void ParseRealWord(NcLineWords& w, double& value) { ParseRealWordIn(w.cursor, w.line, w.length, &w.scanned, value); }

void ParseCoordinateWord(NcLineWords& w, double& value) {
  ParseCoordinateWordIn(w.cursor, w.line, w.length, &w.scanned, value);
}

void ParseMilliWord(NcLineWords& w, double& value) { ParseMilliWordIn(w.cursor, w.line, w.length, &w.scanned, value); }

void ParseMilliWordByMode(NcLineWords& w, double& value) {
  ParseMilliWordByModeIn(w.cursor, w.line, w.length, &w.scanned, value);
}

void ParseWordDivided(NcLineWords& w, double& value, int32_t divisor) {
  ParseWordDividedIn(w.cursor, w.line, w.length, &w.scanned, value, divisor);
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
