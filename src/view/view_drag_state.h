// The values of the mouse handling that the mode cursor and the recentring read:
// whether the view or the light keeps spinning after a quick drag, whether Ctrl
// is held, and the mouse mode. Only these fields exist yet; the drag handlers and
// the mouse modes own them and add the rest of their records here.
#pragma once
#include "platform/window/window_types.h"

struct ViewDragState {
  POINT cursor{0, 0};         // client coordinates of the last press or move
  POINT previousCursor{0, 0}; // cursor before the last pick: the spatula scrapes only upwards
  int spinning = 0;
  int ctrlHeld = 0;  // Ctrl is down as the main window saw it
};
extern ViewDragState gViewDrag;

constexpr int MOUSE_MODE_NC_SEARCH = 5;
constexpr int MOUSE_MODE_SPATULA = 7;
constexpr int MOUSE_MODE_ROTATE = 11;
extern int gMouseMode;

void ResetViewDragStateGlobals();
