// Dialog 214, the tool display window: three buttons; everything else is painted.
#pragma once
#include "platform/window/dialog.h"

constexpr int IDD_TOOL_DISPLAY = 214;
constexpr int IDC_TOOL_EDITOR = 1015;
constexpr int IDC_TOOL_FIRST = 1016;
constexpr int IDC_TOOL_CHANGE = 1017;

extern const DialogTemplate kToolDisplayDialog;
// Registers the template under its number, for windows that open it by number.
void RegisterToolDisplayDialog();
