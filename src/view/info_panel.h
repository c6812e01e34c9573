// The information panel: the fixed status column at the left of the main window
// and the NC strip above the view. Every cell is a status-text cell drawn into
// its rectangle of gInfoPanel on the window DC of gCanvas, which the caller has
// made valid (BeginPaint inside WM_PAINT, else BeginMainPaint). Nothing is drawn
// in batch mode.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window/window_types.h"
#include "view/device_context.h"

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

// The column is this wide and the NC strip this high; the view fills the rest.
constexpr int INFO_PANEL_WIDTH = 140;
constexpr int INFO_PANEL_STRIP_HEIGHT = 15;
// The NC label's right edge unless a sub-program name needs more room.
constexpr int NC_LABEL_SPLIT = 220;

struct InfoPanelState {
  int ncCellMode = NC_CELL_NONE;
  int pickedLineNo = 0;      // negative: a block the interpreter flagged when it cut
  int cpProgramCoords = 1;   // 1: control point in program coordinates, 0: machine
  int measuredRaw = 1;       // 1: measured point as stored, 0: machine coordinates
  int blinkOn = 1;           // blink phase of the GO and ESC cells of a held run
  std::string shownLineText; // the NC line of the text cell, without its line end
  int jogState = -1;         // -1 none, 0 pressed, 1..6 = -X, +X, -Y, +Y, -Z, +Z
  double jogStep = 0.0;
  uintptr_t jogTimer = 0;  // auto-repeat timer of the jog cells
};

extern InfoPanelState gInfoPanelState;

// Bracket drawing on the main window outside WM_PAINT: the window DC becomes
// gCanvas.paint.hdc with the panel's font, colours and modes.
void BeginMainPaint(HWND window);
void EndMainPaint(HWND window);
// The pair around one piece of drawing, unless a window DC is held already
// (inside WM_PAINT or an outer pair): outside them nothing would show.
class MainPaintScope {
 public:
  explicit MainPaintScope(HWND window);
  ~MainPaintScope();
  MainPaintScope(const MainPaintScope&) = delete;
  MainPaintScope& operator=(const MainPaintScope&) = delete;
  HDC dc() const;

 private:
  HWND window_;
  bool own_;
};

// The whole panel.
void DrawInfoPanel();
// M01 / Single / Define / None and the GO and ESC cells of a held run.
void DrawStopModeCells();
void DrawControlPointAxisHeaders();
// force 1: all three values; 0: only the axes the current block moves.
void DrawControlPointCells(int force);
void DrawMeasuredAxisHeaders();
void DrawMeasuredPointCells();
void DrawMeasuredValueCells();
// A deviation against the basic model into the Delta-Z and Dis rows:
// mode 0 the values, 1 outside the model, 2 no model height; others nothing.
void DrawDeviationCells(int mode, float difference, float distance);
void DrawStockExtentCells();
// The NC label and text cells by gInfoPanelState.ncCellMode.
void DrawNcLineCell();

// The value format of coordinate cells by the controller's UNIT.
const char* PanelValueFormat();

void ResetInfoPanelGlobals();
