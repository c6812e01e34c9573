// The information panel's modes and its painters.
#pragma once
#include <string>

enum NcCellMode {
  NC_CELL_NONE = 0,
  NC_CELL_FILE = 1,
  NC_CELL_LINE = 2,
  NC_CELL_NOT_CUT = 3,
  NC_CELL_DASH = 4,
  NC_CELL_BLANK = 5,
  NC_CELL_PICKED_LINE = 6,
};

constexpr int INFO_PANEL_LINE_TEXT_MAX = 255;  // what the NC text cell shows

struct InfoPanelState {
  int ncCellMode = NC_CELL_NONE;
  int pickedLineNo = 0;      // negative: a block the interpreter flagged when it cut
  int cpProgramCoords = 1;
  int measuredRaw = 1;
  int blinkOn = 1;
  std::string shownLineText;
  int jogState = -1;
  double jogStep = 0.0;
};

extern InfoPanelState gInfoPanelState;

// Paint the whole panel / the NC line cell on the paint context; nothing in
// batch mode.
void DrawInfoPanel();
void DrawNcLineCell();
extern int gDrawInfoPanelCalls;
extern int gDrawNcLineCellCalls;

void ResetInfoPanelGlobals();
