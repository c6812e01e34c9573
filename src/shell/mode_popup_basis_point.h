// The basis-point popup shown while the right button is held near the work-origin
// mark: whether the work coordinate system in force is the machine's.
#pragma once
#include "platform/window/window_types.h"

intptr_t BasisPointInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
