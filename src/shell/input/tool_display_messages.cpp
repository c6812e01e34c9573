// The tool display window's procedure: the layout, the magazine turned by the
// arrows, the wheel, strip clicks and "1-st", the tool change by a click on the
// select cell, and the tool table's editor and choice.
#include "shell/input/tool_display_messages.h"

#include <cstdlib>

#include "definitions/control_point.h"
#include "definitions/definition_files.h"
#include "definitions/settings.h"
#include "definitions/sound_slots.h"
#include "definitions/tool_selection.h"
#include "kernel/current_tool.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/canvas/status_text.h"
#include "platform/os/clock.h"
#include "platform/window/cursor.h"
#include "platform/window/dialog.h"
#include "platform/window/key_state.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "resources/tool_display_dialog.h"
#include "shell/command_dispatcher.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/input/main_mouse.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/outside/editor_bridge.h"
#include "shell/startup/win_main.h"
#include "view/axis_triad.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/redraw.h"
#include "view/tool_display.h"
#include "view/view_drag_state.h"

namespace {

int HighestPot() { return gToolTable.highestPot; }

bool StrictlyInside(const ToolRect& r, int x, int y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }
bool InsideOrOn(const ToolRect& r, int x, int y) { return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom; }

// StepBy and OnWheel call this after changing gNextToolNo, so the NC block's tool change follows
// the strip. TurnToFirst writes the block itself, and only once tool 1 is reached.
void StoreNextTool() { gNcBlock.toolChange = gNextToolNo; }

void DrawArrowCell(HDC dc, const ToolRect& r, const char* text, UINT flags) {
  RECT cell{r.left, r.top, r.right, r.bottom};
  DrawStatusText(dc, &cell, text, flags);
}

// For each arrow a negative value leaves the cell as it is, 0 draws it raised and 1 draws it
// pressed.
void DrawArrows(HWND window, int forward, int back) {
  if (gBatchMode) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  HFONT font = MainFont();
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  if (forward >= 0) DrawArrowCell(dc, gToolDisplay.forwardRect, "\t>>\t", forward ? 0 : SBT_POPOUT);
  if (back >= 0) DrawArrowCell(dc, gToolDisplay.backRect, "\t<<\t", back ? 0 : SBT_POPOUT);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
}

// Sets all rectangles from the client size. The hit tests and the arrow drawing read them, so this
// has to run at WM_INITDIALOG, before the first click or paint.
void LayOut(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const int w = client.right, h = client.bottom;
  ToolDisplayState& s = gToolDisplay;
  s.figureScale = s.tickCount = s.arrowState = 0;
  s.stepCount = 5;
  s.figureRect = ToolRect{5, 5, (2 * h) / 3 - 5, h - 5};
  const int b = w / 11;
  auto columnLeft = [&](int c) { return w - b - 4 - c * (b + 1); };
  // m is the middle and q half the gap between the rows. A height of 240 gives 120 and 20: the
  // upper row spans 5 to 100, the lower 140 to 235, and the arrows fit between at 103 to 138.
  const int m = h / 2, q = h / 12;
  const int upperBottom = m - q, lowerTop = m + q;
  for (int c = 0; c < 5; ++c) {
    const int left = columnLeft(c);
    s.slotRects[c] = ToolRect{left, 5, left + b - 1, upperBottom};
    // Slots 0 to 4 run leftwards in the upper row and 10 down to 6 leftwards in the lower one, so
    // c means the same screen column in both.
    s.slotRects[10 - c] = ToolRect{left, lowerTop, left + b - 1, h - 5};
  }
  // This equals columnLeft(5), one column left of the rows: a width of 660 gives b = 60, column 4
  // at 352 and the select cell at 291.
  const int selectLeft = w - 6 * b - 9;
  const int selectHeight = upperBottom - 5;
  const int selectTop = m - selectHeight / 2;
  s.slotRects[TOOL_SELECT_SLOT] = ToolRect{selectLeft, selectTop, selectLeft + b - 1, selectTop + selectHeight};
  s.forwardRect = ToolRect{columnLeft(3) + 4, upperBottom + 3, columnLeft(3) + b - 1 - 4, lowerTop - 2};
  s.backRect = ToolRect{columnLeft(4) + 4, upperBottom + 3, columnLeft(4) + b - 1 - 4, lowerTop - 2};
  if (gLanguageEnglish) {
    SetDlgItemText(window, IDC_TOOL_FIRST, "1-st");
    SetDlgItemText(window, IDC_TOOL_EDITOR, "Editor");
    SetDlgItemText(window, IDC_TOOL_CHANGE, "Change");
  }
}

// The main window is turning the view or redrawing after a wheel turn.
bool MainMouseBusy() { return gViewDrag.viewDragActive != 0 || gMouseInput.wheelRedrawPending != 0; }

bool PotDefined(int pot) {
  // The size test comes before the index, so tools is never read past its end.
  return IsToolPot(pot) && static_cast<size_t>(pot) < gToolTable.tools.size() && gToolTable.tools[pot].defined;
}

void MoveToolInMainView() {
  // Without stock, with the tool display setting off or without a main window there is no tool to
  // redraw.
  if (gStockGrid.state <= STOCK_STATE_NONE || !gDefineSettings.toolDisplay || gMainWindow == nullptr) return;
  BeginMainPaint(gMainWindow);
  RedrawToolAt(gCanvas.paint.hdc, gCanvas.backDc, gControlPoint.data());
  DrawViewAxisTriad(gCanvas.paint.hdc);
  EndMainPaint(gMainWindow);
}

void ReleaseArrow(HWND window, bool bothCells) {
  // Saved before the reset clears arrowState, because the last line needs it to raise only the
  // cell that was held.
  const int held = gToolDisplay.arrowState;
  KillTimer(window, TOOL_ARROW_TIMER);
  gToolDisplay.timerId = 0;
  gToolDisplay.tickCount = 0;
  gToolDisplay.arrowState = 0;
  if (bothCells) DrawArrows(window, 0, 0);
  else DrawArrows(window, held == 1 ? 0 : -1, held == -1 ? 0 : -1);
}

void StepBy(int direction) {
  if (direction > 0) StepNextToolForward();
  else StepNextToolBack();
  StoreNextTool();
  PaintToolDisplay(TOOL_REPAINT_STRIP);
}

void SelectNextAsCurrent() {
  // A held run keeps its tool, and a pot that is already current or has no defined tool changes
  // nothing.
  if (gRunPaused == 1 || gNextToolNo == gCurrentToolNo || !PotDefined(gNextToolNo)) return;
  gCurrentToolNo = gNextToolNo;
  SelectTool(gCurrentToolNo, 1, 0.0);
  SelectTool(gCurrentToolNo, 0, gStockGrid.pitch);
  if (gDefineSettings.sound) PlaySoundOnce(SOUND_TOOL_CHANGE);
  PaintToolDisplay(TOOL_REPAINT_FIGURE_DATA_STRIP);
  MoveToolInMainView();
}

// The column (0 the rightmost .. 4) strictly holding x in the row's cells, -1 for none.
int ColumnAt(int x, int firstSlot) {
  for (int c = 0; c < 5; ++c) {
    const ToolRect& r = gToolDisplay.slotRects[firstSlot == 0 ? c : 10 - c];
    if (r.left < x && x < r.right) return c;
  }
  return -1;
}

void StepRow(int column, int direction) {
  if (column < 0) return;
  // Fewer steps the nearer the column is to the select cell: the rightmost column 0 gives 5,
  // column 4 gives 1. The call blocks for 100 ms per step, so column 0 takes about half a second.
  gToolDisplay.stepLimit = 5 - column;
  for (int i = 0; i < gToolDisplay.stepLimit; ++i) {
    StepBy(direction);
    Sleep(100);
  }
}

void OnButtonDown(HWND window, int x, int y) {
  if (gCurrentTool.temporary) return;
  ToolDisplayState& s = gToolDisplay;
  // The figure and the select cell must be tested first: the row tests below look only at y, and
  // the select cell reaches into the height of both rows. ColumnAt then turns away an x outside
  // the columns.
  if (StrictlyInside(s.figureRect, x, y)) {
    s.figureScale = (s.figureScale + 1) % 3;
    PaintToolDisplay(TOOL_REPAINT_FIGURE_DATA_STRIP);
  } else if (StrictlyInside(s.slotRects[TOOL_SELECT_SLOT], x, y)) {
    SelectNextAsCurrent();
  } else if (y < s.slotRects[0].bottom) {
    StepRow(ColumnAt(x, 0), -1);
  } else if (y > s.slotRects[10].top) {
    StepRow(ColumnAt(x, 10), 1);
  } else if (s.forwardRect.top < y && y < s.forwardRect.bottom) {
    int direction = 0;
    if (StrictlyInside(s.forwardRect, x, y)) direction = 1;
    else if (StrictlyInside(s.backRect, x, y)) direction = -1;
    if (direction == 0) return;
    s.arrowState = direction;
    DrawArrows(window, direction == 1 ? 1 : -1, direction == -1 ? 1 : -1);
    // The first step comes with the press itself; the timer only adds the repeats.
    StepBy(direction);
    s.timerId = static_cast<unsigned>(SetTimer(window, TOOL_ARROW_TIMER, 10, nullptr));
  }
}

void OnTimer(HWND window) {
  ToolDisplayState& s = gToolDisplay;
  // A tick that was already queued when the arrow was released ends here without a step.
  if (s.arrowState == 0) {
    KillTimer(window, TOOL_ARROW_TIMER);
    return;
  }
  // Ticks with tickCount 0 to 4 do nothing, the one at 5 slows the timer to 50 ms, and each later
  // one steps. A short click therefore moves the magazine by one.
  if (s.tickCount == 5) s.timerId = static_cast<unsigned>(SetTimer(window, TOOL_ARROW_TIMER, 50, nullptr));
  else if (s.tickCount > 5) StepBy(s.arrowState);
  // Falling back to 200 keeps the count above 5, so a long hold goes on stepping and does not
  // repeat the initial delay.
  if (++s.tickCount > 1000) s.tickCount = 200;
}

void OnMouseMove(HWND window, int x, int y) {
  ToolDisplayState& s = gToolDisplay;
  if (s.arrowState == 0) {
    // Taking the focus now would disturb a view drag or a pending wheel redraw in the main window.
    if (MainMouseBusy()) return;
    POINT p{};
    RECT r{};
    GetCursorPos(&p);
    GetWindowRect(window, &r);
    // Both the cursor and the window rectangle are in screen coordinates. Windows sends wheel
    // messages to the window with the focus, so hovering is enough for OnWheel to get them.
    if (r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom && GetForegroundWindow() != window)
      SetFocus(window);
    return;
  }
  if (gCurrentTool.temporary) return;
  const ToolRect& held = s.arrowState == 1 ? s.forwardRect : s.backRect;
  // The press had to be strictly inside the cell, but the hold also accepts its edge.
  if (!InsideOrOn(held, x, y)) ReleaseArrow(window, false);
}

void OnWheel(WPARAM wParam) {
  if (gCurrentTool.temporary || MainMouseBusy()) return;
  // The cast restores the sign: -120 arrives as 65416 in the high word. A delta of 240 then gives
  // 2 notches, -360 gives -3.
  const int d = static_cast<int16_t>(HIWORD(wParam));
  int notches = std::abs(d) > 120 ? d / 120 : (d > 0 ? 1 : -1);
  int n = gNextToolNo + notches;
  // Passing an end lands on the other end without carrying the rest: with 20 pots, 19 + 3 gives 1,
  // not 2, and 2 - 3 gives 20.
  if (n > HighestPot()) n = 1;
  else if (n <= 0) n = HighestPot();
  gNextToolNo = n;
  StoreNextTool();
  PaintToolDisplay(TOOL_REPAINT_STRIP);
}

void TurnToFirst() {
  if (gCurrentTool.temporary || gNextToolNo <= 1) return;
  // A table of pots bounds the loop however the magazine stands.
  for (int guard = 0; guard <= HighestPot(); ++guard) {
    const int n = gNextToolNo;
    // Takes the shorter way round: with 20 pots, 5 goes back (15 >= 5) and 15 goes forward (5 <
    // 15). A tie at 10 goes back.
    if (HighestPot() - n >= n) StepNextToolBack();
    else StepNextToolForward();
    PaintToolDisplay(TOOL_REPAINT_STRIP);
    if (gNextToolNo == 1) {
      gNcBlock.toolChange = 1;
      return;
    }
    Sleep(50);
  }
}

void OpenEditors(HWND window) {
  if (gCurrentTool.temporary) return;
  // A loaded ATL file is opened in addition to the TTL file, which is opened either way.
  if (gDefinitionFiles[DEF_FILE_ATL].status == DEF_FILE_STATUS_LOADED)
    LaunchEditor(window, gExecEditorSettings.ttlEditor, gDefinitionFiles[DEF_FILE_ATL].path);
  LaunchEditor(window, gExecEditorSettings.ttlEditor, gDefinitionFiles[DEF_FILE_TTL].path);
}

void ChangeToolTable(HWND window) {
  // Any result but 1 leaves the loaded table and both windows as they are.
  if (ShowOpenDefinitionDialog(window, OPEN_KIND_TOOL_TABLE, gTableSettings.ttlDir, gDefinitionFiles[DEF_FILE_TTL].path) != 1) return;
  ReadToolTable();
  if (gMainWindow) UpdateMainCaption(gMainWindow);
  if (gDefineSettings.sound) {
    PlaySoundOnce(SOUND_TOOL_CHANGE);
    Sleep(0);
  }
  // Sent directly, so OnPaint has drawn the new table before the main view gets its tool redrawn.
  if (gToolDialogWindow) SendMessage(gToolDialogWindow, WM_PAINT, 0, 0);
  MoveToolInMainView();
}

void OnPaint(HWND window) {
  PAINTSTRUCT ps{};
  // The empty pair validates the window; without it Windows would keep sending WM_PAINT. The
  // drawing follows outside it.
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  // While an arrow is held, StepBy paints the strip itself, and a full paint would draw the
  // pressed arrow raised.
  if (gToolDisplay.arrowState != 0) return;
  switch (gToolDialogRepaint) {
    case TOOL_REPAINT_FIGURE_DATA_STRIP:
    case TOOL_REPAINT_STRIP:
      PaintToolDisplay(gToolDialogRepaint);
      // A partial repaint is requested for one paint only; the next one draws everything unless it
      // is asked for again.
      gToolDialogRepaint = TOOL_REPAINT_ALL;
      break;
    default:
      PaintToolDisplay(TOOL_PAINT_WITH_ARROWS);
      DrawArrows(window, 0, 0);
      break;
  }
}

}  // namespace

intptr_t ToolDisplayDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (gWheelSupport == WHEEL_LEGACY && gLegacyWheelMessage != 0 && message == gLegacyWheelMessage) {
    // The legacy message has the delta itself in wParam, so it is moved to the high word and the
    // key flags are added below it: 120 becomes 0x780000. The posted message comes back here as an
    // ordinary WM_MOUSEWHEEL.
    WPARAM keys = static_cast<WPARAM>(static_cast<uint32_t>(wParam) << 16);
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000) keys |= MK_CONTROL;
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) keys |= MK_SHIFT;
    PostMessage(window, WM_MOUSEWHEEL, keys, lParam);
    return 0;
  }
  switch (message) {
    case WM_INITDIALOG: LayOut(window); return 1;
    case WM_CLOSE:
      gSaveSettings.viewT = 0;
      UpdateMenuChecks(gMainMenu);
      KillTimer(window, TOOL_ARROW_TIMER);
      // The window goes with the dialog: a stale handle would keep the menu
      // toggle from making a new one.
      if (gToolDialogWindow == window) gToolDialogWindow = nullptr;
      EndDialog(window, 0);
      return 1;
    case WM_PAINT: OnPaint(window); return 1;
    case WM_MOUSEWHEEL: OnWheel(wParam); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONUP:
      // If the cursor left the cell earlier, OnMouseMove has already released the arrow and
      // arrowState is 0.
      if (gToolDisplay.arrowState != 0) ReleaseArrow(window, true);
      return 0;
    case WM_TIMER:
      if (wParam == TOOL_ARROW_TIMER) OnTimer(window);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_TOOL_FIRST: TurnToFirst(); break;
        case IDC_TOOL_EDITOR: OpenEditors(window); break;
        case IDC_TOOL_CHANGE: ChangeToolTable(window); break;
        default: break;
      }
      return 0;
    default: return 0;
  }
}
