// The optimisation dialog (resource 227) that an optimising run asks first
// outside batch mode.
#pragma once
#include "platform/window/window_types.h"

// IDOK when the user confirmed the settings, else IDCANCEL.
int ShowOptimizeDialog(HWND owner);
