// Controller-definition lines whose value is one word, number or letter with
// a rule of its own: units, product, plane, block-skip switches, cycle
// clearances, axis letters and codes, the end-of-record character, the name.
#include <cstring>

#include "definitions/axis_mapping.h"
#include "definitions/controller_lines.h"
#include "definitions/controller_services.h"
#include "definitions/controller_table.h"
#include "definitions/reader_values.h"
#include "platform/os/c_locale_numbers.h"

namespace {

// The number text of a UNIT line: the first number character from the cursor on.
const char* UnitText(const char* line, int cursor) {
  // The number read here is thrown away; only the cursor it moves is used. Callers compare the
  // text itself, because "1/1000" read as a number would stop at the slash.
  float ignored = 0.0f;
  ReadFloat(cursor, line, ignored);
  return line + cursor;
}

bool StartsWith(const char* text, const char* word) { return MatchKeyword(text, word) != 0; }

// Answers -1 for a letter that names no axis, and callers must test for that before using the
// result as an index.
int AxisOfLetter(char c) {
  switch (c) {
    case 'X': case 'x': return AXIS_X;
    case 'Y': case 'y': return AXIS_Y;
    case 'Z': case 'z': return AXIS_Z;
    default: return -1;
  }
}

}  // namespace

// UNIT(SCALE) and UNIT(DEG): 1/100000 or 1/1000 in any of the written forms.
void ReadScaleUnit(const char* line, int cursor, int* unit) {
  const char* t = UnitText(line, cursor);
  // The test is by prefix, so the longer fraction has to come first: "1/100000" also begins with
  // "1/1000". Text that fits no form leaves *unit as it was.
  if (StartsWith(t, "1/100000") || StartsWith(t, "0.00001") || StartsWith(t, ".00001")) {
    *unit = 100000;
  } else if (StartsWith(t, "1/1000") || StartsWith(t, "0.001") || StartsWith(t, ".001")) {
    *unit = 1000;
  }
}

void ReadInputUnit(const char* line, int cursor) {
  ControllerSettings& c = gController;
  // Finest unit first, since "1/10000" begins with "1/1000" and that in turn with "1/100". The
  // unit and its tolerance are set together and must stay a pair.
  const char* t = UnitText(line, cursor);
  if (StartsWith(t, "1/10000") || StartsWith(t, "0.0001") || StartsWith(t, ".0001")) {
    c.inputUnit = 10000;
    c.unitTolerance = 0.00005;
  } else if (StartsWith(t, "1/1000") || StartsWith(t, "0.001") || StartsWith(t, ".001")) {
    c.inputUnit = 1000;
    c.unitTolerance = 0.0005;
  } else if (StartsWith(t, "1/100") || StartsWith(t, "0.01") || StartsWith(t, ".01")) {
    c.inputUnit = 100;
    c.unitTolerance = 0.0005;
  }
}

void ReadControllerName(const char* line) {
  const int cursor = ValueCursor(line, 12);
  // The name stops before the line break and is cut at a whole character. The limit counts
  // characters while nameLength counts bytes, so a multi-byte name can have a nameLength above
  // CONTROLLER_NAME_MAX.
  const size_t length =
      CharacterPrefixLength(line + cursor, std::strcspn(line + cursor, "\r\n"), CONTROLLER_NAME_MAX);
  gController.name.assign(line + cursor, length);
  gController.nameLength = static_cast<int>(length);
}

void ReadNameColor(const char* line) {
  int cursor = AdvanceCursor(line, 0, 11);
  // Six numbers in a row: the first three are the text colour, the last three the background. No
  // range is checked here.
  float v[6] = {};
  ReadFloat(cursor, line, v[0]);
  for (int i = 1; i < 6; ++i) ReadNextFloat(cursor, line, v[i]);
  for (int i = 0; i < 3; ++i) {
    gController.nameTextColor[i] = TruncateToInt(v[i]);
    gController.nameBackColor[i] = TruncateToInt(v[i + 3]);
  }
}

void ReadProduct(const char* line) {
  const int cursor = ValueCursor(line, 7);
  ControllerSettings& c = gController;
  if (MatchWordAt(line, cursor, "OSP")) {
    c.dialect = DIALECT_OSP;
    c.productOsp = 1;
    ControllerSetsExofsAlone();
  } else if (MatchWordAt(line, cursor, "SIEMENS")) {
    // Only the flag is set; the dialect stays as it is, unlike for the other two products.
    c.productSiemens = 1;
  } else if (MatchWordAt(line, cursor, "HEIDENHAIN")) {
    c.productHeidenhain = 1;
    c.dialect = DIALECT_HEIDENHAIN;
  }
}

void ReadPreRead(const char* line) {
  const int cursor = AdvanceCursor(line, 0, 8);
  // A digit anywhere in the rest of the line wins over the word NEW. The search starts at the
  // digit, so a minus sign is skipped and "-3" gives 3.
  const char* digit = std::strpbrk(line + cursor, "0123456789");
  if (digit != nullptr) {
    gController.preRead = CAtoi(digit);
  } else if (MatchWordAt(line, ValueCursor(line, 8), "NEW")) {
    gController.preRead = PRE_READ_NEW;
  }
}

void ReadInitialPlane(const char* line) {
  static const WordCode kPlanes[] = {{"XY", 17}, {"G17", 17}, {"ZX", 18},
                                     {"G18", 18}, {"YZ", 19}, {"G19", 19}};
  // 0 is no plane code, so it marks a word missing from the table, and the initial plane is then
  // left alone.
  int plane = 0;
  ReadWordValue(line, ValueCursor(line, 13), kPlanes, &plane);
  if (plane != 0) ControllerSetsInitialPlane(plane);
}

void ReadBlockSkip(const char* line) {
  ControllerSettings& c = gController;
  int cursor = AdvanceCursor(line, 0, 19);
  float v = 0.0f;
  ReadFloat(cursor, line, v);
  while (true) {
    // The range is tested before the cast because v becomes an array index. Fractions are cut off,
    // so 3.7 sets switch 3. Switches are only ever turned on here, so several lines add up.
    if (v >= 0.0f && v < static_cast<float>(BLOCK_SKIP_SWITCH_COUNT)) {
      c.blockSkipSwitches[static_cast<int>(v)] = 1;
      c.blockSkipEnabled = 1;
    }
    // Step past the comma itself: a comma with no number after it (the end of
    // the last line) would leave the cursor on it and the scan would never end.
    const char* comma = std::strchr(line + cursor, ',');
    if (comma == nullptr) break;
    cursor = static_cast<int>(comma - line) + 1;
    ReadFloat(cursor, line, v);
  }
}

void ReadCycleClearance(const char* line) {
  // The number follows the G: "G83 CLEARANCE" gives 83 and fills index 13. That text is 13
  // characters long, which is why the value is looked for from position 13.
  const int number = CAtoi(line + 1);
  if (number < 70 || number > 89) return;
  gController.cycleClearance[number - 70] = ReadDoubleAt(line, 13);
}

void ReadScaleEffect(const char* line) {
  const int axis = AxisOfLetter(line[std::strlen("SCALE EFFECT(")]);
  if (axis < 0) return;
  // Only OFF has an effect; other words leave the axis setting unchanged.
  if (MatchWordAt(line, ValueCursor(line, 15), "OFF")) gController.scaleEffect[axis] = 0;
}

void ReadCharLetter(const char* line, int axis) {
  const int cursor = ValueCursor(line, 7);
  // Unsigned, so that bytes from 0x80 up do not turn negative and get rejected as control
  // characters.
  const unsigned char c = static_cast<unsigned char>(line[cursor]);
  if (c <= ' ') return;  // no letter before the line end
  gAxisMapping.axisLetters[axis] = static_cast<char>(c);
  gAxisMapping.charLetters[axis] = static_cast<char>(c);
}

// X-CODE, Y-CODE, Z-CODE: the NC letter L drives the machine axis named by the value.
void ReadAxisCode(const char* line, int letterAxis) {
  static const char kLetters[3] = {'X', 'Y', 'Z'};
  static const char kArcLetters[3] = {'I', 'J', 'K'};
  int cursor = ValueCursor(line, 6);
  // The sign is cleared before the letter is checked, so a line with an unusable letter still
  // removes an earlier minus.
  gAxisMapping.signFlags[letterAxis] = 0;
  bool negative = false;
  if (line[cursor] == '-') {
    negative = true;
    ++cursor;
  }
  const int machineAxis = AxisOfLetter(line[cursor]);
  if (machineAxis < 0) return;
  // The sign is filed under the NC letter, the letters under the machine axis. X-CODE with the
  // value -Y sets signFlags[0] to 1 and gives machine axis Y the letters X and I.
  if (negative) gAxisMapping.signFlags[letterAxis] = 1;
  gAxisMapping.axisLetters[machineAxis] = kLetters[letterAxis];
  gAxisMapping.arcLetters[machineAxis] = kArcLetters[letterAxis];
}

void ReadEor(const char* line) {
  int cursor = AdvanceCursor(line, 0, 3);
  while (line[cursor] == ' ' || line[cursor] == '\t') ++cursor;
  // Without an equals sign the line changes nothing. Blanks around it are skipped, so a space or
  // tab cannot be chosen, and only the first character of the value counts.
  if (line[cursor] != '=') return;
  ++cursor;
  while (line[cursor] == ' ' || line[cursor] == '\t') ++cursor;
  const char c = line[cursor];
  if (c == '\0' || c == '\n' || c == '\r') return;
  gController.eorChar = c;
}

bool IsCycleClearanceLine(const char* line) {
  // The length test must precede the look at line + 3, and it also keeps position 13 within the
  // string for ReadCycleClearance.
  return (MatchKeyword(line, "G7") || MatchKeyword(line, "G8")) && std::strlen(line) >= 13 &&
         MatchKeyword(line + 3, " CLEARANCE");
}
