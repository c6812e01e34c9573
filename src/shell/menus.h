// The main menu's state: check marks derived from the settings, the greying
// of a held run by position, and the stock items a stock enables.
#pragma once
#include "platform/window/window_types.h"

// 1 while a check is set to hold the run (INTERFERENCE 2, ARBOR CHECK 4, HEIGHT
// CHECK 3, CHIP-W CHECK 3, SPINDLE CHECK 2); the interference decision reads it.
// It is the settings' own flag, so the settings reader and the menu agree.
extern int& gHoldCheckActive;

// Re-derives every check mark (and gHoldCheckActive) from the settings.
void UpdateMenuChecks(HMENU menu);
// Greys and enables again, by position, what a held run must not reach.
void DisableMenusWhilePaused(HWND window, HMENU menu);
void EnableMenusAfterPause(HWND window, HMENU menu);
// Enables the stock items; nothing while no stock exists.
void EnableStockMenus(HMENU menu);
// Greys (enabled 0) or enables the stock items as a stock comes and goes.
void SetStockMenusEnabled(HMENU menu, int enabled);
// Enables the run, report and editor items once an NC program is selected.
void EnableNcProgramMenus(HMENU menu);
