// Redrawing what one cutting step changed: the dirty part of the stock picture
// and the moved tool.
#pragma once
#include "view/device_context.h"

// Redraws the stock inside gDirtyRect on dc (the back buffer); merge is 1
// while the tool is shown.
void RedrawDirtyRegion(HDC dc, int merge);
// Restores the old tool rectangle from the back buffer and draws the tool at
// position (program coordinates).
void RedrawToolAt(HDC windowDc, HDC backDc, const double position[3]);

struct RedrawCalls {
  int dirtyRegion = 0;
  int lastMerge = 0;
  int toolAt = 0;
  double lastToolPosition[3] = {0.0, 0.0, 0.0};
};
extern RedrawCalls gRedrawCalls;

void ResetRedrawGlobals();
