// The command dispatcher of the main window and the menu services the frame
// calls when the window is made.
#pragma once
#include "platform/window/window_types.h"

// The WM_COMMAND branch of the main window procedure.
LRESULT HandleMainCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
// The main menu (menu resource 109), attached through the window class.
HMENU LoadMainMenu();
// Renames the menu from the message file; may set gLanguageEnglish.
void LoadMessageFile(HMENU menu);
void UpdateMenuChecks(HMENU menu);
