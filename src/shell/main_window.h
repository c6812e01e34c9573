// The main window: its class, its creation, and the window procedure that hands
// every message to its handler; the frame's own handlers (creation, paint, size,
// move, dropped files, destruction, the resize and start-up timers) and the small
// routines the window code shares.
#pragma once
#include <cstdint>
#include <string>

#include "platform/canvas/gdi_types.h"
#include "platform/window/window_types.h"
#include "stock/hand_tools_nc.h"  // gNcOutputName, which the frame names at creation

// The main window; the owner of every box the program shows.
extern HWND gMainWindow;

enum MainWindowTimer : UINT {
  TIMER_PANEL_REPEAT = 1,
  TIMER_VIEW_SPIN = 2,
  TIMER_LIGHT_SPIN = 3,
  TIMER_WHEEL_REDRAW = 4,
  TIMER_HELD_RUN = 5,
  TIMER_RESIZE_REDRAW = 6,
  TIMER_STARTUP = 7,
};

// Commands the frame sends for dropped files.
constexpr UINT CMD_SELECT_NC = 32771;
constexpr UINT CMD_SELECT_TOOL_TABLE = 32781;
constexpr UINT CMD_SELECT_CONTROLLER = 32782;
constexpr UINT CMD_SELECT_MACHINE = 32783;
constexpr UINT CMD_LOAD_STOCK = 32784;
constexpr UINT CMD_BASIC_MODEL = 32851;

struct FrameMetrics {
  int border = 0;      // half the difference of window and client width
  int barOffset = 0;
  int toolOffset = 0;
  int barWidth = 0, barHeight = 0;    // the command bar's window
  int toolWidth = 0, toolHeight = 0;  // the tool display's window
};

extern HMENU gMainMenu;
extern HWND gCommandBarWindow;
extern HMENU gModePopupMenu;
extern FrameMetrics gFrame;
extern int gFontHeight;              // 0: WM_CREATE derives it
extern int gResizeRedrawPending;
extern uint32_t gLastResizeTick;
extern int gDroppedFilePending;      // a command sent for a dropped file takes its path as given
extern int gDropStockPending;        // the rest of a drop follows its stock file
extern uintptr_t gStartupTimerId;    // timer 7 while it is set, else 0
extern POINT gLastMousePoint;        // last cursor position in client coordinates (mouse handlers)

void RegisterMainWindowClass(HINSTANCE instance);
// 1, or 0 when the window could not be created.
int CreateMainWindow(HINSTANCE instance, int showState);
LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// 1 when the last cursor position lies in [left, right) x [top, bottom).
int IsCursorInRect(int left, int top, int right, int bottom);
// The arrow class cursor back, the timer killed and the spin of the view stopped.
void StopTimerRestoreCursor(HWND hwnd, UINT timerId);
// Visual-style textures of dialogs have no counterpart here: never available.
int LoadThemeLibrary();
void FreeThemeLibrary();
void EnableDialogTheme(HWND dialog);
// Offsets of the command bar and the tool display from the frame, by system.
void GetFrameAdjustment(int osCode, int border, int* barOffset, int* toolOffset);
// Moves the command bar and the tool display to the main window's lower right corner.
void PlaceCommandBarAndToolDisplay(HWND hwnd);
// The view rectangle of a client rectangle: right of the panel column, below the NC label.
RECT ComputeViewRect(const RECT& client);

// The handlers (main_window_messages.cpp).
void OnMainCreate(HWND hwnd);
void OnMainPaint(HWND hwnd);
void OnMainSize(HWND hwnd, WPARAM wParam, LPARAM lParam);
void OnMainMove(HWND hwnd);
void OnResizeRedrawTimer(HWND hwnd);
void OnStartupTimer(HWND hwnd);
void OnDropFiles(HWND hwnd, HDROP drop);
// WM_CLOSE: while a run's command is under way the run ends at its next step
// and the window closes after it (shell/commands/run_commands.cpp); else at once.
void OnMainClose(HWND hwnd);
// Ends a held run as its ESC cell does (its outputs closed, nothing of it opened
// for the user) and destroys the window, whose WM_DESTROY runs the shut-down.
void CloseMainWindow(HWND hwnd);
void OnMainDestroy(HWND hwnd);
void OnLegacyWheel(HWND hwnd, WPARAM wParam, LPARAM lParam);

void ResetMainWindowGlobals();
