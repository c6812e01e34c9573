// The colour table dialog (218) of the colour command: edits a working copy of
// the colours through the system colour chooser and applies it on OK.
#pragma once
#include "platform/window/window_types.h"

// 1 when the user pressed OK (the edited colours are applied), else 0.
int ShowColorDialog(HWND owner);
// Its procedure: OK applies the edited colours and ends with 1, Cancel ends
// with 0 and applies nothing.
intptr_t ColorSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
