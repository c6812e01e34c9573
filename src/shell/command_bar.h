// The command bar, a modeless dialog beside the view.
#pragma once
#include "platform/window/window_types.h"

constexpr int IDD_COMMAND_BAR = 226;
intptr_t CommandMenuDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
