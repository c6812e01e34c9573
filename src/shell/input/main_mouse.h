// The mouse of the main window: presses, moves and releases of the buttons in
// the view and on the panel, the wheel, and the timers of the spin, the wheel
// redraw and the held run.
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"
#include "view/view_drag_state.h"

// The strokes and buttons held (gMouseInput) are in view/view_drag_state.h.

// 1: a watched node counts only when cut from the height it was picked at.
extern int gWatchFirstCutOnly;

struct MainTimerSlots {
  uintptr_t spinTimer = 0;   // timer 2 or 3
  uintptr_t wheelTimer = 0;  // timer 4
};
extern MainTimerSlots gTimerSlots;

// Wheel notches of a delta: d / 120 beyond one notch, else +1 or -1 (0 counts
// as -1); inverted with WHEEL ZOOM REVERSE.
int WheelNotches(int delta);

// Stops a running spin of the view or the light.
void StopSpin(HWND hwnd);

void ResetMainMouseGlobals();
