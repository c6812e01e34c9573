// The geometry of the mouse on the view: a drag that turns, zooms or pans the
// view, a drag of the light direction, the wheel zoom, the pick of a stock
// point under the cursor and the overlays drawn while a drag runs. Each reads
// and writes gView, gLight, gViewDrag and gStockPick; none of them paints the
// stock.
#pragma once
#include "platform/canvas/gdi_types.h"
#include "platform/window/window_types.h"

// One drag move from gViewDrag.cursor to (x, y) in gMouseMode (rotate, zoom or
// pan); leaves spinStep and spinAxis for a spin after the release and stores
// the new cursor point and the move's tick.
void DragViewRotateZoomPan(HWND window, int x, int y);
// One move of a light drag to (x, y).
void DragLightDirection(HWND window, int x, int y);
// The scale for the wheel's notches (positive zooms in) and the redraw flags.
void ZoomViewByWheel(HWND window, int notches);
// The node under the cursor shown on the panel (measure, cell watch, NC search).
void PickStockPoint(HWND window);
// The grid node nearest to the view-plane point of gStockPick, or i = -1.
void FindGridNodeAtPoint(int* i, int* j);
// The outline of the stock box and the light direction line on the window.
void DrawStockOutlineBox(HDC windowDc);
void DrawLightDirection(HDC windowDc, int thick);
