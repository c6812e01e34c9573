// MEMORY lines of the controller definition: D/H/F tool offsets, EXOFS, work
// offsets (WK n, G54..G59) and reference points.
#include <cstring>

#include "definitions/controller_lines.h"
#include "definitions/offset_memory.h"
#include "definitions/reader_values.h"
#include "platform/os/c_locale_numbers.h"

namespace {

// The entry number at or after the cursor. On success the cursor stands just
// past the whole number, so that the value is read after it whatever its number
// of digits ("D100 5", "WK150= (...)", "F007 300"). Fails when the rest of the
// line holds no number or the number does not fit the table.
bool ReadEntryNumber(int& cursor, const char* line, int count, int* n, int* start) {
  double value = 0.0;
  ReadDouble(cursor, line, value);
  if (line[cursor] == '\0' || line[cursor] == '\n') return false;
  const char* end = nullptr;
  value = CStrToDouble(line + cursor, &end);
  if (end == line + cursor) return false;  // a lone "-" or "."
  if (!(value > -1.0 && value < static_cast<double>(count))) return false;
  const int number = TruncateToInt(value);
  if (number < 0) return false;
  *start = cursor;
  cursor = static_cast<int>(end - line);
  *n = number;
  return true;
}

// D and H lines: value, then a wear after a blank or TAB that follows the value.
void ReadOffsetWithWear(int cursor, const char* line, int n, float* value, float* wear) {
  float v = 0.0f;
  ReadFloat(cursor, line, v);
  value[n] = v;
  const char* gap = std::strpbrk(line + cursor, " \t");
  float w = 0.0f;
  if (gap != nullptr) {
    int at = static_cast<int>(gap - line);
    ReadFloat(at, line, w);
  }
  wear[n] = w;
}

void ReadPoint(int cursor, const char* line, double* xyz) {
  ReadDouble(cursor, line, xyz[0]);
  ReadNextDouble(cursor, line, xyz[1]);
  ReadNextDouble(cursor, line, xyz[2]);
}

}  // namespace

void ReadOffsetMemoryLine(const char* line, int cursor, bool bare) {
  if (!bare) SkipBlanksAndEquals(cursor, line);
  const int letterAt = cursor;
  int n = 0;
  int start = 0;

  const bool isD = MatchWordAt(line, letterAt, "D");
  const bool isH = !isD && MatchWordAt(line, letterAt, "H");
  if (isD || isH || MatchWordAt(line, letterAt, "F")) {
    cursor = AdvanceCursor(line, cursor, 1);
    if (!ReadEntryNumber(cursor, line, TOOL_OFFSET_COUNT, &n, &start)) return;
    // A bare "D", "H" or "F" line is an offset only when its number follows the
    // letter at once; "DECIMAL POINT" or "FEEDRATE" never get this far, but
    // "D =5" or "Hx 2" are not offsets either.
    if (bare && start != letterAt + 1) return;
    if (isD) {
      ReadOffsetWithWear(cursor, line, n, gToolOffsets.dRadius.data(), gToolOffsets.dWear.data());
    } else if (isH) {
      ReadOffsetWithWear(cursor, line, n, gToolOffsets.hLength.data(), gToolOffsets.hWear.data());
    } else {
      float v = 0.0f;
      ReadFloat(cursor, line, v);
      gToolOffsets.fValue[n] = v;
    }
    return;
  }
  if (bare) return;

  if (MatchWordAt(line, cursor, "EXOFS")) {
    ReadPoint(AdvanceCursor(line, cursor, 5), line, gWorkOffsets.entries[WORK_OFFSET_EXOFS]);
  } else if (MatchWordAt(line, cursor, "WK")) {
    cursor = AdvanceCursor(line, cursor, 2);
    if (!ReadEntryNumber(cursor, line, WORK_OFFSET_COUNT, &n, &start)) return;
    ReadPoint(cursor, line, gWorkOffsets.entries[n]);
  } else if (MatchWordAt(line, cursor, "G5")) {
    cursor = AdvanceCursor(line, cursor, 2);
    if (!ReadEntryNumber(cursor, line, 10, &n, &start) || n < 4) return;  // G54..G59
    ReadPoint(cursor, line, gWorkOffsets.entries[n - 3]);
  } else if (MatchWordAt(line, cursor, "REF-PT")) {
    cursor = AdvanceCursor(line, cursor, 6);
    int point = 0;
    const char c = line[cursor];
    if (c >= '1' && c <= '4') {
      point = c - '1';
      cursor = AdvanceCursor(line, cursor, 1);
    }
    gWorkOffsets.refPointDefined[point] = 1;
    float* xyz = gWorkOffsets.refPoints[point];
    ReadFloat(cursor, line, xyz[0]);
    ReadNextFloat(cursor, line, xyz[1]);
    ReadNextFloat(cursor, line, xyz[2]);
  }
}
