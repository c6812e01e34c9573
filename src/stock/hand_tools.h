// The hand tools that work on the stock along a mouse stroke.
#pragma once
#include "platform/window/window_types.h"

// One brush (sets the penki bit) or spatula (clears it) event over the nodes
// within width of the stroke.
void ApplyPaintHandTool(HWND hwnd, float width);
