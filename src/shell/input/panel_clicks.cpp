/*
 * Turns a press on the information panel into a posted command, a direct change of shared state or
 * a repeating jog. HandlePanelPress tries the cells in a fixed order and stops at the first that
 * takes the press. A press in the jog columns starts a timer; OnJogTimer then moves gControlPoint
 * until the cursor leaves the cell, and EndJogPress stops the timer. Cells that open a dialog are
 * drawn sunken on the press and raised again through DrawRaisedPanelCell.
 */
#include "shell/input/panel_clicks.h"

#include <cstdio>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/info_panel_layout.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "platform/os/clock.h"
#include "platform/window/cursor.h"
#include "platform/window/messages.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "resources/command_ids.h"
#include "run/program_modes.h"
#include "run/run_hold.h"
#include "run/run_positions.h"
#include "shell/input/main_mouse.h"
#include "shell/main_window.h"
#include "shell/outside/editor_bridge.h"
#include "shell/plugins/plugin_offset_exchange.h"
#include "view/held_run_state.h"
#include "view/info_panel.h"
#include "view/info_panel_draw.h"
#include "view/stock_render.h"
#include "view/view_drag_state.h"

namespace {

bool In(const PanelRect& r) { return IsCursorInRect(r.left, r.top, r.right, r.bottom) == 1; }

// The command is queued, not sent, so the press handler finishes before the command runs.
void Post(HWND hwnd, UINT id) { PostMessage(hwnd, WM_COMMAND, id, 0); }

void DrawCell(HWND hwnd, const PanelRect& r, const std::string& text, UINT style) {
  BeginMainPaint(hwnd);
  DrawPanelCell(r, text, style);
  EndMainPaint(hwnd);
}

void Sunken(HWND hwnd, const PanelRect& r, const char* japanese, const char* english) {
  DrawCell(hwnd, r, PanelText(japanese, english), PANEL_SUNKEN);
}

// The cells that open a dialog by posting its command, with their texts.
struct DialogCellText {
  DialogCell cell;
  // A pointer to member keeps the table constant while the rectangle itself is read from the
  // current layout at each use.
  PanelRect InfoPanelLayout::*rect;
  const char* japanese;
  const char* english;
  UINT command;
};
constexpr DialogCellText kDialogCells[] = {
    {DialogCell::ControlPoint, &InfoPanelLayout::cpHeader, "\t制御点座標値", "\tControl Point", IDM_CONTROL_POINT_DIALOG},
    {DialogCell::DCode, &InfoPanelLayout::dCode, "\t径補正値", "\tD-Code", IDM_D_OFFSET_DIALOG},
    {DialogCell::HCode, &InfoPanelLayout::hCode, "\t長補正値", "\tH-Code", IDM_H_OFFSET_DIALOG},
    {DialogCell::Workpiece, &InfoPanelLayout::workpiece, "\tﾜｰｸ座標", "\tWorkpiece", IDM_WORK_OFFSET_DIALOG},
};

std::string PitchCellText() {
  return FormatPanelNumber(PanelText("\t精度:%5.3f\t", "\tPitch:%5.3f\t"), gStockGrid.pitch);
}

// A stop-mode cell: its own mode, or the fallback when it already is set.
void ToggleStopMode(HWND hwnd, int mode, int fallback) {
  gStopMode = gStopMode == mode ? fallback : mode;
  // The mode's value is the offset from IDM_STOP_NONSTOP, so the command ids must follow the order
  // of the STOP_MODE values.
  Post(hwnd, IDM_STOP_NONSTOP + gStopMode);
}

// The jog row of y (0 X, 1 Y, 2 Z) with strict bounds, or -1 between the rows.
int JogRow(int y) {
  for (int k = 0; k < 3; ++k)
    if (gInfoPanel.cpPlus[k].top < y && y < gInfoPanel.cpPlus[k].bottom) return k;
  return -1;
}

// Moves one axis of the control point by n increments onto the increment grid.
void JogAxis(int axis, int increments) {
  // inputUnit counts increments per unit: at 1000 one increment moves the axis by 0.001. Zero or
  // less falls back to 1000, which also keeps the divisions below valid.
  const double unit = gController.inputUnit > 0 ? gController.inputUnit : 1000.0;
  gControlPoint[axis] += increments / unit;
  // Going to NC units and back after each move stops fractions of an increment from building up
  // over a long jog.
  gControlPoint[axis] = ConvertToNcUnits(gControlPoint[axis]) / unit;
}

// The jog state of the cell at (x, y): 2/1 X, 4/3 Y, 6/5 Z (even = plus), 0 none.
int JogCellAt(int x, int y) {
  // The columns of row 0 stand for all three rows, so the rows must share their left and right
  // edges.
  if (x < gInfoPanel.cpPlus[0].left || x >= gInfoPanel.cpMinus[0].right) return 0;
  const int row = JogRow(y);
  if (row < 0) return 0;
  // Row 1 in the plus column gives 1 * 2 + 2 = 4. Callers decode it as axis (4 - 1) / 2 = 1, with
  // even meaning plus, so both sides must change together.
  return row * 2 + (x < gInfoPanel.cpPlus[0].right ? 2 : 1);
}

void DrawJogCellsRaised(HWND hwnd) {
  BeginMainPaint(hwnd);
  for (int k = 0; k < 3; ++k) {
    DrawPanelCell(gInfoPanel.cpMinus[k], "\t-", PANEL_RAISED);
    DrawPanelCell(gInfoPanel.cpPlus[k], "\t+", PANEL_RAISED);
  }
  EndMainPaint(hwnd);
}

// GET and PUT: the cell pressed while the module exchanges the offsets, then
// raised again after a short wait.
void ExchangeOffsets(HWND hwnd, bool get) {
  const PanelRect& cell = get ? gInfoPanel.get : gInfoPanel.put;
  const char* text = get ? "\tGET" : "\tPUT";
  BeginMainPaint(hwnd);
  DrawPanelCell(cell, text, PANEL_SUNKEN);
  // The paint ends before the exchange, so the main window's paint is not held open while the
  // plug-in works.
  EndMainPaint(hwnd);
  if (get) GetOffsetsFromPlugin();
  else PutOffsetsToPlugin();
  Sleep(100);
  BeginMainPaint(hwnd);
  DrawPanelCell(cell, text, PANEL_RAISED);
  EndMainPaint(hwnd);
}

}  // namespace

int gJogPressActive = 0;

void DrawRaisedPanelCell(HWND hwnd, DialogCell cell) {
  if (gBatchMode || !IsWindow(hwnd)) return;
  // The pitch text contains the current grid pitch and is formatted at each draw, so this cell has
  // no entry in kDialogCells.
  if (cell == DialogCell::Pitch) {
    DrawCell(hwnd, gInfoPanel.workValue[0], PitchCellText(), PANEL_RAISED);
    return;
  }
  for (const DialogCellText& c : kDialogCells)
    if (c.cell == cell) DrawCell(hwnd, gInfoPanel.*c.rect, PanelText(c.japanese, c.english), PANEL_RAISED);
}

void ResetPanelClickGlobals() { gJogPressActive = 0; }

int HandlePanelPress(HWND hwnd) {
  const InfoPanelLayout& p = gInfoPanel;
  const POINT c = gLastMousePoint;
  auto stopSpin = [hwnd] { StopSpin(hwnd); };
  if (In(p.title)) {
    stopSpin();
    LaunchEditor(hwnd, gExecEditorSettings.ctlEditor, gDefinitionFiles[DEF_FILE_CTL].path);
    return 1;
  }
  for (const DialogCellText& cell : kDialogCells) {
    const PanelRect& r = p.*cell.rect;
    if (!In(r)) continue;
    stopSpin();
    Sunken(hwnd, r, cell.japanese, cell.english);
    Post(hwnd, cell.command);
    return 1;
  }
  for (int k = 0; k < 3; ++k) {
    if (!In(p.cpAxis[k]) && !In(p.cpValue[k])) continue;
    gInfoPanelState.cpProgramCoords = 1 - gInfoPanelState.cpProgramCoords;
    BeginMainPaint(hwnd);
    DrawControlPointAxisHeaders();
    DrawControlPointCells(1);
    EndMainPaint(hwnd);
    return 1;
  }
  for (int k = 2; k <= 4; ++k) {
    if (!In(p.measLabel[k]) && !In(p.measValue[k])) continue;
    gInfoPanelState.measuredRaw = 1 - gInfoPanelState.measuredRaw;
    BeginMainPaint(hwnd);
    DrawMeasuredAxisHeaders();
    DrawMeasuredPointCells();
    EndMainPaint(hwnd);
    return 1;
  }
  // A GET or PUT cell that is not shown does not take the press; the tests below still get it.
  if (In(p.get) && IsOffsetGetShown()) return ExchangeOffsets(hwnd, true), 1;
  if (In(p.put) && IsOffsetPutShown()) return ExchangeOffsets(hwnd, false), 1;
  if (In(p.none)) return ToggleStopMode(hwnd, STOP_MODE_NONSTOP, STOP_MODE_M00), 1;
  if (In(p.m01)) return ToggleStopMode(hwnd, STOP_MODE_M01, STOP_MODE_M00), 1;
  if (In(p.single)) return ToggleStopMode(hwnd, STOP_MODE_SINGLE_BLOCK, STOP_MODE_M00), 1;
  if (In(p.define)) return ToggleStopMode(hwnd, STOP_MODE_DEFINED, STOP_MODE_M00), 1;
  // GO is passed over while gWaitingForRelease is set, but ESC below ends a held run even then.
  if (In(p.go) && gRunPaused && !gWaitingForRelease) {
    ContinueHeldRun(hwnd);
    return 1;
  }
  if (In(p.esc) && gRunPaused) {
    EndHeldRun(hwnd, 0);
    return 1;
  }
  if (c.x >= p.ncLabel.left && c.x < p.ncText.right && c.y >= p.ncLabel.top && c.y < p.ncText.bottom) {
    Post(hwnd, IDM_EDIT_NC);
    return 1;
  }
  // The label and the value form one strip with the label's top and bottom; x then decides between
  // the stock definition and the pitch dialog.
  if (c.x >= p.workLabel[0].left && c.x < p.workValue[0].right && c.y >= p.workLabel[0].top &&
      c.y < p.workLabel[0].bottom) {
    stopSpin();
    if (c.x < p.workLabel[0].right) {
      Sunken(hwnd, p.workLabel[0], "\t被切削材\t", "\tWork\t");
      Post(hwnd, IDM_DEFINE_STOCK_TWO_POINTS);
    } else {
      DrawCell(hwnd, p.workValue[0], PitchCellText(), PANEL_SUNKEN);
      Post(hwnd, IDM_PITCH_DIALOG);
    }
    return 1;
  }
  // Only x is tested, so a press between the rows is taken as well: it moves nothing, yet it sets
  // gJogPressActive and starts the timer.
  if (c.x >= p.cpPlus[0].left && c.x < p.cpMinus[0].right) {
    gJogPressActive = 1;
    const int state = JogCellAt(c.x, c.y);
    BeginMainPaint(hwnd);
    if (state > 0) {
      const int axis = (state - 1) / 2;
      const bool plus = state % 2 == 0;
      JogAxis(axis, plus ? 1 : -1);
      gInfoPanelState.jogState = state;
      DrawPanelCell(plus ? p.cpPlus[axis] : p.cpMinus[axis], plus ? "\t+" : "\t-", PANEL_SUNKEN);
    }
    DrawControlPointCells(1);
    EndMainPaint(hwnd);
    // The press itself has moved one increment. The 500 ms wait lets a short click stay at that;
    // OnJogTimer then sets the same timer id again with a 1 ms interval.
    gInfoPanelState.jogTimer = SetTimer(hwnd, TIMER_PANEL_REPEAT, 500, nullptr);
    return 1;
  }
  return 0;
}

void OnJogTimer(HWND hwnd) {
  POINT c{0, 0};
  // A timer message carries no mouse position, so the cursor is read here and stored for the other
  // users of the last point.
  GetCursorPos(&c);
  ScreenToClient(hwnd, &c);
  gLastMousePoint = c;
  gViewDrag.cursor = c;
  gInfoPanelState.jogTimer = SetTimer(hwnd, TIMER_PANEL_REPEAT, 1, nullptr);
  InfoPanelState& s = gInfoPanelState;
  const int state = JogCellAt(c.x, c.y);
  // JogCellAt returns 0 to 6, so the -1 stored here matches no cell and coming back does not
  // resume the jog. The timer itself runs on until EndJogPress.
  if (state == 0 || state != s.jogState) {
    // Leaving the cell ends the movement for the rest of the press.
    s.jogState = -1;
    DrawJogCellsRaised(hwnd);
    return;
  }
  // The step grows by half an increment per tick: a jogStep of 3.0 becomes 3.5 and moves 3
  // increments, the next tick makes it 4.0 and moves 4. Growth stops at 1000.
  if (s.jogStep < 1000.0) s.jogStep += 0.5;
  int n = static_cast<int>(s.jogStep);
  if (state % 2 == 1) n = -n;
  JogAxis((state - 1) / 2, n);
  BeginMainPaint(hwnd);
  DrawControlPointCells(1);
  EndMainPaint(hwnd);
}

void EndJogPress(HWND hwnd) {
  gJogPressActive = 0;
  KillTimer(hwnd, TIMER_PANEL_REPEAT);
  gInfoPanelState.jogTimer = 0;
  ReleaseCapture();
  DrawJogCellsRaised(hwnd);
}
