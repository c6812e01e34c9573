// Writing the settings that change at run time back to the settings file.
#pragma once
#include "platform/window/window_types.h"

// The [Save] section, the work box and the colours; at WM_DESTROY, not in batch mode.
void WriteSettingsBack(HWND mainWindow);
