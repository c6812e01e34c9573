/*
 * Forwards the run engines' requests to the window frame through one shared record of function
 * pointers, testing each pointer before the call so that the engines also run with no frame
 * installed.
 */
#include "run/frame_services.h"

#include "platform/window/message_box.h"

namespace {
// Starts with every entry null, so calls made before an install fall through to the defaults.
RunFrameServices gFrameServices;
}

// Replaces the whole record by copy: an entry left null in the new one drops the earlier function.
void SetRunFrameServices(const RunFrameServices& services) { gFrameServices = services; }

void FrameDisableMenusWhileHeld(HWND window) {
  if (gFrameServices.disableMenusWhileHeld) gFrameServices.disableMenusWhileHeld(window);
}

void FrameEnableMenusAfterHold(HWND window) {
  if (gFrameServices.enableMenusAfterHold) gFrameServices.enableMenusAfterHold(window);
}

void FrameUpdateCaption(HWND window) {
  if (gFrameServices.updateCaption) gFrameServices.updateCaption(window);
}

void FrameStopViewSpin(HWND window) {
  if (gFrameServices.stopViewSpin) gFrameServices.stopViewSpin(window);
}

uintptr_t FrameStartHoldTimer(HWND window, UINT periodMs) {
  return gFrameServices.startHoldTimer ? gFrameServices.startHoldTimer(window, periodMs) : 0;
}

void FrameStopHoldTimer(HWND window) {
  if (gFrameServices.stopHoldTimer) gFrameServices.stopHoldTimer(window);
}

void FrameRepaintCommandBar() {
  if (gFrameServices.repaintCommandBar) gFrameServices.repaintCommandBar();
}

int FrameAskOptimizeSettings(HWND owner) {
  // Without a dialog nobody can confirm, hence the cancel answer.
  return gFrameServices.askOptimizeSettings ? gFrameServices.askOptimizeSettings(owner) : IDCANCEL;
}
