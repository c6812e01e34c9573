// The mode popup's commands: each sets the mouse mode and shows its cursor.
#pragma once
#include "platform/window/window_types.h"

// Commands 248 to 257 and 261 of the popup.
void HandleMouseModeCommand(HWND window, UINT id);
