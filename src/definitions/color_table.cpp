/*
 * Holds the program's colours in gColors and a reordered working copy in gColorEditTable.
 * Defaults, settings keys and colour-file lines all pass through ParseColorValue, which packs the
 * text into one integer. A colour file changes only the working copy, so its colours reach gColors
 * when CopyEditTableToColors runs. The tool-top colour in use stays outside that exchange: a reset
 * sets it from the tool-top default, and the copies between the tables pass it by.
 */
#include "definitions/color_table.h"

#include <cstring>

#include "definitions/file_helpers.h"
#include "definitions/line_grammar.h"
#include "definitions/settings.h"
#include "definitions/settings_reader.h"
#include "platform/os/profile_file.h"
#include "platform/os/text_file.h"

int gColors[kColorCount];
int gColorEditTable[kColorEditCount];

// Rows are looked up by ColorIndex, so their order must follow that enum, with the null row at 14.
// The two key columns differ only for the background.
const ColorKeyInfo kColorKeys[kColorCount] = {
    {"WORK COLOR", "WORK COLOR", "(127,127,255)"},
    {"PEN1 COLOR", "PEN1 COLOR", "(0,255,0)"},
    {"PEN2 COLOR", "PEN2 COLOR", "(255,255,0)"},
    {"PEN3 COLOR", "PEN3 COLOR", "(192,192,192)"},
    {"PEN4 COLOR", "PEN4 COLOR", "(191,191,0)"},
    {"PEN5 COLOR", "PEN5 COLOR", "(191,0,191)"},
    {"PEN6 COLOR", "PEN6 COLOR", "(0,191,191)"},
    {"PEN7 COLOR", "PEN7 COLOR", "(255,0,127)"},
    {"VERTICAL-CUT COLOR", "VERTICAL-CUT COLOR", "(127,0,255)"},
    {"UP-CUT COLOR", "UP-CUT COLOR", "(106,181,181)"},
    {"DOWN-CUT COLOR", "DOWN-CUT COLOR", "(0,127,255)"},
    {"PENKI COLOR", "PENKI COLOR", "(255,127,0)"},
    {"WORK COLOR2", "WORK COLOR2", "(255,128,255)"},
    {"TOOL-TOP COLOR", "TOOL-TOP COLOR", "(255,0,128)"},
    {nullptr, nullptr, nullptr},
    {"TOOL-SIDE COLOR", "TOOL-SIDE COLOR", "(128,128,192)"},
    {"ARBOR COLOR", "ARBOR COLOR", "(0,128,0)"},
    {"ATTACHMENT COLOR", "ATTACHMENT COLOR", "(0,128,128)"},
    {"TOP-PATH COLOR", "TOP-PATH COLOR", "(255,0,0)"},
    {"CONTROL-PATH COLOR", "CONTROL-PATH COLOR", "(255,128,0)"},
    {"CUT-PATH COLOR", "CUT-PATH COLOR", "(255,0,255)"},
    {"CONSTRUCTION COLOR", "CONSTRUCTION COLOR", "(255,255,0)"},
    {"PLUS COLOR", "PLUS COLOR", "(255,255,0)"},
    {"MINUS COLOR", "MINUS COLOR", "(255,0,0)"},
    {"BACKGROUND", "BACKGROUND COLOR", "(255,255,255)"},
};

namespace {

// Colour-file keys in test order: "WORK COLOR2" before the "WORK COLOR" it begins with.
constexpr int kColorFileOrder[kColorEditCount] = {
    COLOR_WORK2,      COLOR_WORK,     COLOR_UP_CUT,   COLOR_DOWN_CUT,     COLOR_VERTICAL_CUT, COLOR_PENKI,
    COLOR_TOOL_TOP,   COLOR_TOOL_SIDE, COLOR_ARBOR,   COLOR_ATTACHMENT,   COLOR_TOP_PATH,     COLOR_CUT_PATH,
    COLOR_CONTROL_PATH, COLOR_CONSTRUCTION, COLOR_PLUS, COLOR_MINUS,      COLOR_BACKGROUND,   COLOR_PEN7,
    COLOR_PEN6,       COLOR_PEN5,     COLOR_PEN4,     COLOR_PEN3,         COLOR_PEN2,         COLOR_PEN1,
};

// Inverse of kColorEditOrder. Only COLOR_TOOL_TOP_SHOWN among the colours gives -1, and
// kColorFileOrder leaves it out, so ReadColorFile can use the result as a subscript without a
// test.
int EditSlotOf(int colorIndex) {
  for (int i = 0; i < kColorEditCount; ++i)
    if (kColorEditOrder[i] == colorIndex) return i;
  return -1;
}

// Clamps before the cast, since converting a double outside the range of int is undefined: 300
// gives 255, -3 gives 0 and 254.9 gives 254.
int ColorComponent(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<int>(v);
}

}  // namespace

void ResetColorTableGlobals() {
  for (int i = 0; i < kColorCount; ++i) {
    gColors[i] = 0;
    if (kColorKeys[i].defaultText) ParseColorValue(kColorKeys[i].defaultText, gColors[i]);
  }
  // This entry has no default text, so it takes the tool-top colour, which the loop must have
  // parsed first.
  gColors[COLOR_TOOL_TOP_SHOWN] = gColors[COLOR_TOOL_TOP];
  CopyColorsToEditTable();
}

void CopyColorsToEditTable() {
  for (int i = 0; i < kColorEditCount; ++i) gColorEditTable[i] = gColors[kColorEditOrder[i]];
}

void CopyEditTableToColors() {
  for (int i = 0; i < kColorEditCount; ++i) gColors[kColorEditOrder[i]] = gColorEditTable[i];
}

void ParseColorValue(const char* value, int& color) {
  if (AsciiEqualNoCase(value, "BLACK")) {
    color = 0x000000;
    return;
  }
  if (AsciiEqualNoCase(value, "WHITE")) {
    color = 0xFFFFFF;
    return;
  }
  int cursor = 0;
  double r = 0, g = 0, b = 0;
  ReadDouble(cursor, value, r);
  ReadNextDouble(cursor, value, g);
  ReadNextDouble(cursor, value, b);
  // Red takes the low byte: "(255,127,0)" gives 0xFF | 0x7F << 8 = 0x007FFF.
  color = ColorComponent(r) | ColorComponent(g) << 8 | ColorComponent(b) << 16;
}

void ReadColorKey(const char* key, const char* defaultText, int& color) {
  NoteSettingsKey("Define", key);
  char value[256];
  GetPrivateProfileString("Define", key, defaultText, value, sizeof value, gIniPath);
  ParseColorValue(value, color);
}

int ReadColorFile(const std::string& path) {
  FileStream file = OpenFileStream(path, "r");
  if (!file) return 0;
  // Starts from the colours in force, so keys the file lacks keep them; edits not yet copied to
  // gColors are overwritten.
  CopyColorsToEditTable();
  char line[256];
  while (ReadLinePiece(file.get(), line, sizeof line)) {
    for (int index : kColorFileOrder) {
      const char* key = kColorKeys[index].fileKey;
      if (!MatchKeyword(line, key)) continue;
      // One separator of any kind stands between the key and the value.
      std::string value(line + std::strlen(key));
      if (!value.empty() && value[0] != '\n') value.erase(0, 1);
      // The newline must go, or "BLACK" and "WHITE" would fail the whole-value comparison.
      if (!value.empty() && value.back() == '\n') value.pop_back();
      ParseColorValue(value.c_str(), gColorEditTable[EditSlotOf(index)]);
      break;
    }
  }
  return 1;
}
