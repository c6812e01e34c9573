// Controller-definition lines that carry texts: REPLACE pairs, STOP CHARACTER
// strings, WAIT M-CODE entries and the words of CHECK RADIUS OFFSET.
#include <cstring>
#include <string>

#include "definitions/controller_lines.h"
#include "definitions/controller_table.h"
#include "definitions/reader_values.h"
#include "platform/os/c_locale_numbers.h"

namespace {

bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

// Marker files are written and deleted in the current folder; a name that
// reaches into another folder would let a definition file delete any file, so
// such a name is refused and the entry keeps its default marker.
bool IsPlainFileName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

}  // namespace

int ReadReplaceLine(const char* line, int cursor) {
  const char* p = line + cursor;
  const char* q1 = std::strpbrk(p, "\"'");
  if (q1 == nullptr) return 0;
  const char quote = *q1;
  const char* q2 = std::strchr(q1 + 1, quote);
  if (q2 == nullptr || q2 == q1 + 1) return 0;  // the from-text must not be empty
  const char* q3 = std::strchr(q2 + 1, quote);
  if (q3 == nullptr) return 0;
  const char* q4 = std::strchr(q3 + 1, quote);
  if (q4 == nullptr) return 0;
  gReplaceTable.push_back(ReplacePair{std::string(q1 + 1, q2), std::string(q3 + 1, q4)});
  return 1;
}

void ReadStopCharacterLine(const char* line, int cursor) {
  const char* eq = std::strchr(line + cursor, '=');
  if (eq == nullptr) return;
  const char* p = eq + 1;
  while (!IsLineEnd(*p)) {
    if (*p == ' ' || *p == '\t' || *p == ',') {
      ++p;
      continue;
    }
    const char* start = p;
    while (!IsLineEnd(*p) && *p != ' ' && *p != '\t' && *p != ',') ++p;
    if (static_cast<int>(gStopStrings.size()) < STOP_STRING_MAX) {
      const size_t length =
          CharacterPrefixLength(start, static_cast<size_t>(p - start), STOP_STRING_LENGTH_MAX);
      gStopStrings.emplace_back(start, length);
    }
  }
}

void ReadWaitMCodeLine(const char* line, int cursor) {
  const char* p = line + cursor;
  while (true) {
    const char* tokenEnd = std::strchr(p, ',');
    if (tokenEnd == nullptr) tokenEnd = p + std::strlen(p);
    const char* t = p;
    while (t < tokenEnd && (*t == ' ' || *t == '\t' || *t == '=')) ++t;
    if (t < tokenEnd && std::strchr("1234567890-.", *t) != nullptr) {
      if (static_cast<int>(gWaitMCodes.size()) < WAIT_MCODE_MAX) {
        gWaitMCodes.push_back(WaitMCode{CAtoi(t), "waitfile"});
      }
    } else if (t < tokenEnd && ((*t >= 'A' && *t <= 'Z') || (*t >= 'a' && *t <= 'z'))) {
      // A name belongs to the M number before it; one before any number is ignored.
      const char* e = tokenEnd;
      while (e > t && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\n' || e[-1] == '\r')) --e;
      std::string name(t, CharacterPrefixLength(t, static_cast<size_t>(e - t), WAIT_FILE_NAME_MAX));
      if (!gWaitMCodes.empty() && IsPlainFileName(name)) gWaitMCodes.back().fileName = name;
    }
    if (*tokenEnd == '\0') break;
    p = tokenEnd + 1;
  }
}

void ReadCheckRadiusOffsetLine(const char* line, int cursor) {
  ControllerSettings& c = gController;
  const int last = static_cast<int>(std::strlen(line)) - 1;  // the line's last character
  int at = cursor;
  while (at < last) {
    int matched = 0;
    if (MatchWordAt(line, at, "STOP")) {
      c.radiusOffsetStop = 1;
      matched = 1;
    } else if (MatchWordAt(line, at, "LIST")) {
      c.radiusOffsetLog = 1;
      matched = 1;
    } else if (MatchWordAt(line, at, "OPEN")) {
      c.radiusOffsetLog = 2;
      matched = 1;
    } else if (MatchWordAt(line, at, "PENKI")) {
      c.radiusOffsetPenki = 1;
      matched = 1;
    }
    if (!matched) {
      ++at;
      continue;
    }
    // After a word only a "+" lets the scan go on.
    const char* plus = std::strchr(line + at, '+');
    if (plus == nullptr) break;
    at = static_cast<int>(plus - line) + 1;
  }
  if (c.radiusOffsetStop || c.radiusOffsetLog || c.radiusOffsetPenki) c.radiusOffsetCheck = 1;
}
