// Stand-ins for the view's drag geometry until its unit lands. They record what
// they were asked and change nothing; nothing here is behaviour to keep.
#include "view/drag_placeholders.h"

#include "view/view_drag.h"
#include "view/view_drag_state.h"

DragPlaceholderCalls gDragPlaceholderCalls;

void ResetDragPlaceholders() { gDragPlaceholderCalls = DragPlaceholderCalls{}; }

void DragViewRotateZoomPan(HWND, int x, int y) {
  gDragPlaceholderCalls.viewDrags.push_back({gMouseMode, x, y});
  gViewDrag.cursor = POINT{x, y};
}
void DragLightDirection(HWND, int x, int y) {
  ++gDragPlaceholderCalls.lightDrags;
  gViewDrag.cursor = POINT{x, y};
}
void ZoomViewByWheel(HWND, int notches) { gDragPlaceholderCalls.wheelNotches.push_back(notches); }
void PickStockPoint(HWND) { ++gDragPlaceholderCalls.picks; }
void FindGridNodeAtPoint(int* i, int* j) {
  *i = -1;
  *j = 0;
}
void DrawStockOutlineBox(HDC) { ++gDragPlaceholderCalls.outlineBoxes; }
void DrawLightDirection(HDC, int) {}
