/*
 * Owns the main window's shared globals, creates the window and routes its messages.
 * CreateMainWindow needs the class from RegisterMainWindowClass, and from then on control enters
 * through MainWndProc, which first flushes any deferred redraw and then passes the message to a
 * handler or to the default procedure. The frame globals hold sizes and offsets measured by the
 * handlers, and PlaceCommandBarAndToolDisplay uses them to position the two companion windows. The
 * remaining routines are small helpers that work on the same globals.
 */
#include "shell/main_window.h"

#include "definitions/definition_files.h"
#include "definitions/definition_watch.h"
#include "definitions/info_panel_layout.h"
#include "definitions/settings.h"
#include "platform/window/cursor.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "shell/command_dispatcher.h"
#include "shell/input/main_input.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"
#include "view/redraw.h"
#include "view/tool_display.h"
#include "view/view_drag_state.h"

HWND gMainWindow = nullptr;
HMENU gMainMenu = nullptr;
HWND gCommandBarWindow = nullptr;
HMENU gModePopupMenu = nullptr;
FrameMetrics gFrame;
int gFontHeight = 0;
int gResizeRedrawPending = 0;
uint32_t gLastResizeTick = 0;
int gDroppedFilePending = 0;
int gDropStockPending = 0;
uintptr_t gStartupTimerId = 0;
POINT gLastMousePoint{0, 0};

void RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASS windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.proc = MainWndProc;
  windowClass.instance = instance;
  windowClass.cursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.background = nullptr;  // the window paints everything itself
  windowClass.menu = LoadMainMenu();
  windowClass.className = gWindowClassName;
  RegisterClass(windowClass);
}

int CreateMainWindow(HINSTANCE instance, int showState) {
  gInstance = instance;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
  int show = gBatchMode ? SW_MINIMIZE : showState;
  // Either a saved display or an explicitly given rectangle replaces the system's default
  // placement. Batch mode overrides only the show state, so the window starts minimised with
  // whichever rectangle was chosen.
  if (gSaveSettings.display || gWindowRectGiven) {
    x = gSaveSettings.x;
    y = gSaveSettings.y;
    width = gSaveSettings.wide;
    height = gSaveSettings.height;
    show = gBatchMode ? SW_MINIMIZE : gSaveSettings.show;
  }
  HWND hwnd = CreateWindowEx(WS_EX_ACCEPTFILES, gWindowClassName, "", WS_OVERLAPPEDWINDOW, x, y, width, height,
                             nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr) return 0;
  ShowWindow(hwnd, show);
  // Set only after creation and the first ShowWindow, so handlers that run during those calls must
  // use the window handle they are given and not this global.
  gMainWindow = hwnd;
  UpdateWindow(hwnd);
  return 1;
}

namespace {
// The definition-file watch of activation and placement changes; a dropped file
// that is being taken must not be reloaded under its own command.
void WatchDefinitionFiles(HWND hwnd) {
  // OnMainCreate sets the guard to 1 as its last step, after the menus, the view and the companion
  // windows are set up.
  if (gDefinitionWatchGuard == 1 && gDroppedFilePending == 0) ReloadChangedDefinitionFiles(hwnd);
}
}  // namespace

LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Whatever a message does to the view, it starts from the picture as the
  // run has left it by now.
  FlushDeferredRedraw();
  switch (message) {
    case WM_MENUSELECT:
      StopTimerRestoreCursor(hwnd, TIMER_VIEW_SPIN);
      return 0;
    case WM_WINDOWPOSCHANGED:
      WatchDefinitionFiles(hwnd);
      // In the Windows message model the default handling of this message sends WM_SIZE and
      // WM_MOVE. Returning 0 here would keep OnMainSize and OnMainMove from being called.
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) WatchDefinitionFiles(hwnd);
      return 0;
    case WM_CREATE: OnMainCreate(hwnd); return 0;
    case WM_DROPFILES: OnDropFiles(hwnd, reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_PAINT: OnMainPaint(hwnd); return 0;
    case WM_SIZE: OnMainSize(hwnd, wParam, lParam); return 0;
    case WM_MOVE: OnMainMove(hwnd); return 0;
    case WM_COMMAND: return HandleMainCommand(hwnd, wParam, lParam);
    case WM_KEYUP:
    case WM_KEYDOWN: return HandleMainKey(hwnd, message, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return HandleMainMouse(hwnd, message, wParam, lParam);
    case WM_TIMER:
      // Timers 1 to 5 are passed on as one block, so their ids must stay contiguous, and a new id
      // placed between them also goes to HandleMainTimer.
      if (wParam >= TIMER_PANEL_REPEAT && wParam <= TIMER_HELD_RUN) HandleMainTimer(hwnd, static_cast<UINT>(wParam));
      else if (wParam == TIMER_RESIZE_REDRAW) OnResizeRedrawTimer(hwnd);
      else if (wParam == TIMER_STARTUP) OnStartupTimer(hwnd);
      return 0;
    case WM_CLOSE: OnMainClose(hwnd); return 0;
    case WM_DESTROY: OnMainDestroy(hwnd); return 0;
    default: break;
  }
  // The number of this message is held in a variable, so it cannot be a case label and is compared
  // after the switch.
  if (gWheelSupport == WHEEL_LEGACY && message == gLegacyWheelMessage) {
    OnLegacyWheel(hwnd, wParam, lParam);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The open right and bottom edges keep neighbouring cells apart: with cells 10 to 20 and 20 to 30,
// x = 20 belongs to the second only.
int IsCursorInRect(int left, int top, int right, int bottom) {
  const POINT p = gLastMousePoint;
  return left <= p.x && p.x < right && top <= p.y && p.y < bottom ? 1 : 0;
}

// The spin flag is cleared whichever timer id is passed.
void StopTimerRestoreCursor(HWND hwnd, UINT timerId) {
  SetClassLong(hwnd, GCL_HCURSOR, reinterpret_cast<uintptr_t>(LoadCursor(nullptr, IDC_ARROW)));
  KillTimer(hwnd, timerId);
  gViewDrag.spinning = 0;
}

namespace {
int gThemeLibraryState = 0;  // 0 not tried, 1 loaded, 2 not available
}

int LoadThemeLibrary() { return 0; }

void FreeThemeLibrary() { gThemeLibraryState = 0; }

// The first call leaves the state at 2, since LoadThemeLibrary returns 0, and later calls do
// nothing until FreeThemeLibrary sets it back to 0.
void EnableDialogTheme(HWND /*dialog*/) {
  // Dialogs here are drawn in the desktop's own style already; the probe is kept
  // so that the answer is remembered as the callers expect.
  if (gThemeLibraryState == 0) gThemeLibraryState = LoadThemeLibrary() ? 1 : 2;
}

void GetFrameAdjustment(int osCode, int border, int* barOffset, int* toolOffset) {
  // A range also matches the codes 100 and 200 above it: 65, 165 and 265 all fall into 60 to 69.
  auto in = [osCode](int low, int high) {
    return (osCode >= low && osCode <= high) || (osCode >= low + 100 && osCode <= high + 100) ||
           (osCode >= low + 200 && osCode <= high + 200);
  };
  // Only the first range ignores the border. With a border of 8, the second range gives -5 and -15
  // and the last branch gives -4 and -12; with a border of 4, both give 0 and 0.
  if (in(70, 99)) {
    *barOffset = 2;
    *toolOffset = 7;
  } else if (in(60, 69)) {
    *barOffset = border > 4 ? 3 - border : 0;
    *toolOffset = border > 4 ? 3 * (3 - border) : 0;
  } else {
    *barOffset = 4 - border;
    *toolOffset = 3 * (4 - border);
  }
}

void PlaceCommandBarAndToolDisplay(HWND hwnd) {
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  const FrameMetrics& f = gFrame;
  auto place = [](HWND window, int x, int y) {
    // The window is hidden while it moves and then shown again at its old size. The paint message
    // is sent directly, so the window is drawn before the next one is placed.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW);
    ShowWindow(window, SW_SHOW);
    SendMessage(window, WM_PAINT, 0, 0);
  };
  if (gSaveSettings.viewP && IsWindow(gCommandBarWindow))
    place(gCommandBarWindow, frame.right - f.barWidth + f.barOffset - f.border,
          frame.bottom - f.barHeight + f.barOffset - f.border);
  // The tool display stands to the left of the command bar, and the bar's width is subtracted even
  // when the bar is hidden. With a frame right edge of 1000, widths of 200 and 150, a border of 4
  // and no offsets, the bar starts at 796 and the tool display at 646.
  if (gSaveSettings.viewT && IsWindow(gToolDialogWindow))
    place(gToolDialogWindow, frame.right - f.barWidth - f.toolWidth + f.toolOffset - f.border,
          frame.bottom - f.toolHeight + f.barOffset - f.border);
}

RECT ComputeViewRect(const RECT& client) {
  return RECT{gInfoPanel.background.right, gInfoPanel.ncLabel.bottom, client.right, client.bottom};
}

// gMainWindow is not among the values reset and keeps its handle. The output name and the message
// pump flag, which OnMainCreate sets, are cleared here too.
void ResetMainWindowGlobals() {
  gMainMenu = nullptr;
  gCommandBarWindow = nullptr;
  gModePopupMenu = nullptr;
  gFrame = FrameMetrics{};
  gFontHeight = 0;
  gNcOutputName.clear();
  gMessagePumpOn = 0;
  gResizeRedrawPending = 0;
  gLastResizeTick = 0;
  gDroppedFilePending = 0;
  gDropStockPending = 0;
  gStartupTimerId = 0;
  gLastMousePoint = POINT{0, 0};
  gThemeLibraryState = 0;
}
