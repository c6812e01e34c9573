// Repainting the stock view at once, as commands and runs that changed the
// stock or the camera do it; nothing in batch mode or without a window.
#pragma once
#include "platform/window/window_types.h"

// The client area: grid reprojected, full render, invalidated and painted now.
void RepaintStockView(HWND hwnd);
// The same on the view rectangle, the panel left as it is.
void RepaintViewOnly(HWND hwnd);
// The view rectangle filled with the background (a stock that could not be had).
void ClearStockView(HWND hwnd);
