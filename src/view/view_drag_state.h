// The state the mouse handling keeps between the messages: the cursor point of
// the last press or move, the view and light drags and their spin after a
// quick release, the zoom box armed by the Z key, whether Ctrl is held, the
// strokes and buttons held, and the mouse mode that decides what a press in
// the view does.
#pragma once
#include <cstdint>

#include "platform/canvas/gdi_types.h"
#include "platform/window/window_types.h"

struct ViewDragState {
  POINT cursor{0, 0};         // client coordinates of the last press or move
  POINT previousCursor{0, 0}; // cursor before the last pick under the cursor
  uint32_t lastMoveTick = 0;  // GetTickCount of the last drag move
  uint32_t releaseTick = 0;
  int spinning = 0;
  int spinStep = 0;           // signed count of 2.5-degree steps of the last move
  int spinAxis = 1;           // 1 azimuth, else tilt
  int viewDragActive = 0;
  int lightDragActive = 0;
  int ctrlHeld = 0;           // Ctrl is down as the main window saw it
  RECT zoomBox{0, 0, 0, 0};   // first corner (left, top), second (right, bottom)
  int zoomBoxArmed = 0;
  int zoomBoxDragging = 0;
};
extern ViewDragState gViewDrag;

// The strokes of the mouse modes and the buttons held, as the main window's
// mouse handlers (shell/input/main_mouse.h) keep them; the hand tools read the
// stroke they work in.
struct MouseInputState {
  int measureStroke = 0;
  int weldingStroke = 0;
  int grinderStroke = 0;
  int paperStroke = 0;
  int brushStroke = 0;
  int spatulaStroke = 0;
  int cellWatchPress = 0;  // 1 first cut only, 2 every cut, while the left button is held
  int rightButtonHeld = 0;
  int modePopupOpen = 0;
  int wheelRedrawPending = 0;
  uint32_t wheelTick = 0;
};
extern MouseInputState gMouseInput;

enum MouseMode : int {
  MOUSE_MODE_MEASURE = 1,
  MOUSE_MODE_WELDING = 2,
  MOUSE_MODE_GRINDER = 3,
  MOUSE_MODE_PAPER = 4,
  MOUSE_MODE_NC_SEARCH = 5,
  MOUSE_MODE_BRUSH = 6,
  MOUSE_MODE_SPATULA = 7,
  MOUSE_MODE_CELL_STOP_ONCE = 8,
  MOUSE_MODE_CELL_STOP = 9,
  MOUSE_MODE_ROTATE = 11,
  MOUSE_MODE_ZOOM = 12,
  MOUSE_MODE_PAN = 13,
  MOUSE_MODE_LIGHT = 14,
};
extern int gMouseMode;

// Rotate, zoom and pan: the modes a drag moves the view in.
inline bool IsViewMouseMode(int mode) { return mode > 10 && mode != MOUSE_MODE_LIGHT; }

void ResetViewDragStateGlobals();
