// The frame's answers to what the run engines ask (run/frame_services.h).
#include "shell/run_frame.h"

#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "run/frame_services.h"
#include "shell/dialogs/optimize_dialog.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/menus.h"

namespace {

void DisableMainMenusWhileHeld(HWND window) { DisableMenusWhilePaused(window, gMainMenu); }
void EnableMainMenusAfterHold(HWND window) { EnableMenusAfterPause(window, gMainMenu); }
void StopViewSpinTimer(HWND window) { StopTimerRestoreCursor(window, TIMER_VIEW_SPIN); }
// With no callback, each tick reaches the window as a WM_TIMER message carrying TIMER_HELD_RUN; a
// return of 0 means that no timer was started.
uintptr_t StartHeldRunTimer(HWND window, UINT periodMs) { return SetTimer(window, TIMER_HELD_RUN, periodMs, nullptr); }
void StopHeldRunTimer(HWND window) { KillTimer(window, TIMER_HELD_RUN); }

void RepaintCommandBar() {
  // SendMessage runs the bar's window procedure before it returns, so the repaint does not wait
  // for the message queue to be served. Without a bar window there is nothing to do.
  if (gCommandBarWindow) SendMessage(gCommandBarWindow, WM_PAINT, 0, 0);
}

}  // namespace

// The wrappers above bind the main menu and the timer ids, so a caller of those services passes
// just a window, plus the period for the hold timer.
void InstallRunFrame() {
  RunFrameServices frame;
  frame.disableMenusWhileHeld = DisableMainMenusWhileHeld;
  frame.enableMenusAfterHold = EnableMainMenusAfterHold;
  frame.updateCaption = UpdateMainCaption;
  frame.stopViewSpin = StopViewSpinTimer;
  frame.startHoldTimer = StartHeldRunTimer;
  frame.stopHoldTimer = StopHeldRunTimer;
  frame.repaintCommandBar = RepaintCommandBar;
  frame.askOptimizeSettings = ShowOptimizeDialog;
  SetRunFrameServices(frame);
}
