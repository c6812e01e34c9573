#include "view/redraw.h"

#include "shell/program_modes.h"

RedrawCalls gRedrawCalls;

// The calls are recorded until the renderer lands.
void RedrawDirtyRegion(HDC /*dc*/, int merge) {
  if (gBatchMode) return;
  ++gRedrawCalls.dirtyRegion;
  gRedrawCalls.lastMerge = merge;
}

void RedrawToolAt(HDC /*windowDc*/, HDC /*backDc*/, const double position[3]) {
  if (gBatchMode) return;
  ++gRedrawCalls.toolAt;
  for (int k = 0; k < 3; ++k) gRedrawCalls.lastToolPosition[k] = position[k];
}

void ResetRedrawGlobals() { gRedrawCalls = RedrawCalls{}; }
