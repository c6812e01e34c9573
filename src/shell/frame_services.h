// What the command dispatcher uses of the main window's frame: its menu, the
// drop flags, the command bar and tool display placement, the proposed NC
// output name.
#pragma once
#include <string>

#include "platform/window/window_types.h"

extern HINSTANCE gInstance;
extern HMENU gMainMenu;
extern HWND gCommandBarWindow;
extern std::string gNcOutputName;
extern int gDroppedFilePending;   // a command sent for a dropped file takes its path as given
extern int gDropStockPending;     // the rest of a drop follows its stock file

// Moves the command bar and the tool display to the main window's lower right corner.
void PlaceCommandBarAndToolDisplay(HWND hwnd);
// Creates the tool display (dialog 214) owned by the main window; its window.
HWND CreateToolDisplayWindow(HWND owner);
