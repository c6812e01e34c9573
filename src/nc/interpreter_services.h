// Services that the line source and the block interpreter call in other
// units: the plug-in tool operations (nc/plugin_tool_exchange.cpp),
// the interference state (nc/interference_checks.cpp) and the check pass's
// tables of used codes (nc/check_pass.cpp).
#pragma once

#include "nc/plugin_tool_exchange.h"

// ApplyPluginToolForLine: the NC-communication plug-in's tool of the current line.

// The interference stop state and the radius-offset alarm flag of the block
// about to be read go back to 0.
void ClearLineInterferenceState();

// The interference log's last logged line, reset at every sub-program call.
void SetInterferenceLastLoggedLine(int line);

// Marks a G or M number 0..199 as used in the check pass's tables.
void MarkUsedNcCode(char letter, int code);
