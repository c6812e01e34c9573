// The mouse, keyboard and panel-timer handlers of the main window procedure.
#pragma once
#include "platform/window/window_types.h"

// WM_KEYDOWN and WM_KEYUP.
LRESULT HandleMainKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// WM_MOUSEWHEEL and the button and move messages.
LRESULT HandleMainMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Timers 1 to 5 of the main window.
void HandleMainTimer(HWND hwnd, UINT timerId);
