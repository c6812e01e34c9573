// The command bar, a modeless dialog beside the view whose buttons act as the
// view keys of the main window.
#pragma once
#include "platform/window/window_types.h"
#include "resources/command_bar_dialog.h"

intptr_t CommandMenuDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
