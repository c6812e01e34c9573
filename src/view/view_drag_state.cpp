/*
 * Defines the shared mouse globals; the reset leaves gMouseInput as it is.
 */
#include "view/view_drag_state.h"

ViewDragState gViewDrag;
MouseInputState gMouseInput;
int gMouseMode = MOUSE_MODE_ROTATE;

void ResetViewDragStateGlobals() {
  gViewDrag = ViewDragState{};
  gMouseMode = MOUSE_MODE_ROTATE;
}
