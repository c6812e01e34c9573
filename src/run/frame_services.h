// What the run engines ask of the main window's frame, which lives in the shell:
// the menus a held run greys, the caption, the view's spin and the hold timer,
// the command bar's repaint and the optimisation dialog. The shell installs the
// record at start-up and at the reset of its records
// (shell/startup/service_install.cpp); an entry left null does nothing (the
// optimisation dialog then answers IDCANCEL).
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

struct RunFrameServices {
  // Greys by position what a held run must not reach, and enables it again.
  void (*disableMenusWhileHeld)(HWND window) = nullptr;
  void (*enableMenusAfterHold)(HWND window) = nullptr;
  // Rebuilds and sets the main window's title.
  void (*updateCaption)(HWND window) = nullptr;
  // Stops the view's spin timer and gives the window its arrow cursor back.
  void (*stopViewSpin)(HWND window) = nullptr;
  // The held run's timer of the main window: started with its period (its id
  // returned, 0 when none) and killed.
  uintptr_t (*startHoldTimer)(HWND window, UINT periodMs) = nullptr;
  void (*stopHoldTimer)(HWND window) = nullptr;
  // The command bar painted again, when it exists.
  void (*repaintCommandBar)() = nullptr;
  // The optimisation dialog: IDOK when the user confirmed the settings.
  int (*askOptimizeSettings)(HWND owner) = nullptr;
};

// The record in force; an empty record puts back "no frame".
void SetRunFrameServices(const RunFrameServices& services);

// The entries as the engines call them.
void FrameDisableMenusWhileHeld(HWND window);
void FrameEnableMenusAfterHold(HWND window);
void FrameUpdateCaption(HWND window);
void FrameStopViewSpin(HWND window);
uintptr_t FrameStartHoldTimer(HWND window, UINT periodMs);
void FrameStopHoldTimer(HWND window);
void FrameRepaintCommandBar();
int FrameAskOptimizeSettings(HWND owner);
