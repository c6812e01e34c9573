// The command dispatcher of the main window and the menu services the frame
// calls when the window is made.
#pragma once
#include "platform/window/window_types.h"

// The WM_COMMAND branch of the main window procedure: the low word of wParam
// is the command; lParam reaches the report writer of 32773 (1: do not open
// the report). An unknown command goes to DefWindowProc.
LRESULT HandleMainCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
// The main menu (menu resource 109), attached through the window class.
HMENU LoadMainMenu();
// Renames the menu from the message file; may set gLanguageEnglish.
void LoadMessageFile(HMENU menu);
void UpdateMenuChecks(HMENU menu);

// 1 for the commands of the stock unit: the loads and definitions, and those
// that work on a stock (refused while none exists).
int IsStockCommand(UINT id);
// 1 for the commands that may act while a run works inside its handler (not
// held): those that only change what is shown, and the stop mode.
int IsCommandAllowedWhileRunWorks(UINT id);

// The setting dialog kind of 234: 0 D (radius) values, 1 H (length) values.
extern int gDefinitionDialogKind;

void ResetCommandDispatcherGlobals();
