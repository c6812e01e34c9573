// The hand tools that work on the stock along a mouse stroke.
#pragma once
#include "platform/window/window_types.h"

// One brush (sets the penki bit) or spatula (clears it) event over the nodes
// within width of the stroke.
void ApplyPaintHandTool(HWND hwnd, float width);

constexpr int HAND_TOOL_WELDING = 1;
constexpr int HAND_TOOL_GRINDER = 2;
constexpr int HAND_TOOL_PAPER = 3;
// One welding (builds up), grinder or paper (grinds down) event at the cursor:
// amount is the height added (negative: the depth removed), width the tool's.
void ApplyHeightHandTool(HWND hwnd, int kind, float amount, float width);

// The height the grinder holds during one stroke; 999999.0 between strokes.
extern double gGrinderLevel;
