// The colour table of the whole program, its editable working copy and the
// colour files (.PAL) that overwrite the copy. Colours are 0x00BBGGRR.
#pragma once
#include <string>

enum ColorIndex : int {
  COLOR_WORK = 0,
  COLOR_PEN1 = 1,
  COLOR_PEN2 = 2,
  COLOR_PEN3 = 3,
  COLOR_PEN4 = 4,
  COLOR_PEN5 = 5,
  COLOR_PEN6 = 6,
  COLOR_PEN7 = 7,
  COLOR_VERTICAL_CUT = 8,
  COLOR_UP_CUT = 9,
  COLOR_DOWN_CUT = 10,
  COLOR_PENKI = 11,
  COLOR_WORK2 = 12,
  COLOR_TOOL_TOP = 13,
  COLOR_TOOL_TOP_SHOWN = 14,  // the tool-top colour in use; no settings key, no edit slot
  COLOR_TOOL_SIDE = 15,
  COLOR_ARBOR = 16,
  COLOR_ATTACHMENT = 17,
  COLOR_TOP_PATH = 18,
  COLOR_CONTROL_PATH = 19,
  COLOR_CUT_PATH = 20,
  COLOR_CONSTRUCTION = 21,
  COLOR_PLUS = 22,
  COLOR_MINUS = 23,
  COLOR_BACKGROUND = 24,
};

constexpr int kColorCount = 25;
constexpr int kColorEditCount = 24;

extern int gColors[kColorCount];
extern int gColorEditTable[kColorEditCount];

// Edit index -> index of gColors: the order of the colour dialog.
constexpr int kColorEditOrder[kColorEditCount] = {
    COLOR_WORK,       COLOR_PEN1,          COLOR_PEN2,      COLOR_PEN3,         COLOR_PEN4,
    COLOR_PEN5,       COLOR_PEN6,          COLOR_PEN7,      COLOR_WORK2,        COLOR_PENKI,
    COLOR_VERTICAL_CUT, COLOR_UP_CUT,      COLOR_DOWN_CUT,  COLOR_TOOL_TOP,     COLOR_TOOL_SIDE,
    COLOR_ARBOR,      COLOR_ATTACHMENT,    COLOR_TOP_PATH,  COLOR_CONTROL_PATH, COLOR_CUT_PATH,
    COLOR_CONSTRUCTION, COLOR_PLUS,        COLOR_MINUS,     COLOR_BACKGROUND,
};

// One colour of the table: its [Define] key, its colour-file key and its default
// text (null keys for the tool-top colour in use).
struct ColorKeyInfo {
  const char* settingsKey;
  const char* fileKey;
  const char* defaultText;
};
extern const ColorKeyInfo kColorKeys[kColorCount];

// Sets gColors and gColorEditTable to the defaults of the key table.
void ResetColorTableGlobals();

// Between the two tables in the edit order (the tool-top colour in use has no
// edit slot). They touch no drawing object: the view rebuilds its pens.
void CopyColorsToEditTable();
void CopyEditTableToColors();

// "BLACK", "WHITE" (whole value, any case) or three numbers r, g, b, each
// truncated and clamped to 0..255; a missing number counts as 0.
void ParseColorValue(const char* value, int& color);
// Reads one [Define] colour key of the settings file in use (gIniPath).
void ReadColorKey(const char* key, const char* defaultText, int& color);
// Copies gColors into gColorEditTable and applies every line of the file to the
// copy. 0 when the file cannot be opened (nothing changed), else 1.
int ReadColorFile(const std::string& path);
