// Services that the line source and the block interpreter call in units that
// are still to come (the alarm and interference logs, the check pass). The
// bodies here are stand-ins that keep the calls in
// place; each goes when its unit provides the real one.
#pragma once

// ApplyPluginToolForLine: the NC-communication plug-in's tool of the current line.
#include "definitions/plugin_tool_exchange.h"

// The interference stop state and the radius-offset alarm flag of the block
// about to be read go back to 0.
void ClearLineInterferenceState();

// The interference log's last logged line, reset at every sub-program call.
void SetInterferenceLastLoggedLine(int line);

// Marks a G or M number 0..199 as used in the check pass's tables.
void MarkUsedNcCode(char letter, int code);
