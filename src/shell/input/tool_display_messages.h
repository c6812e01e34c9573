// What the user does in the tool display window (view/tool_display.h paints
// it): the magazine turned by the arrows, the wheel and the strip, the tool
// change on the select cell, the tool table's editor and choice.
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

// The tool display window, a modeless dialog.
intptr_t ToolDisplayDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
