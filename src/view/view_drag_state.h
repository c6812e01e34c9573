// The values of the mouse handling that the mode cursor and the recentring read:
// whether the view or the light keeps spinning after a quick drag, whether Ctrl
// is held, and the mouse mode. Only these fields exist yet; the drag handlers and
// the mouse modes own them and add the rest of their records here.
#pragma once

struct ViewDragState {
  int spinning = 0;
  int ctrlHeld = 0;  // Ctrl is down as the main window saw it
};
extern ViewDragState gViewDrag;

constexpr int MOUSE_MODE_NC_SEARCH = 5;
constexpr int MOUSE_MODE_ROTATE = 11;
extern int gMouseMode;

void ResetViewDragStateGlobals();
