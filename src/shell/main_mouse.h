// The mouse of the main window: presses, moves and releases of the buttons in
// the view and on the panel, the wheel, and the timers of the spin, the wheel
// redraw and the held run.
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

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
