// Turning, zooming and panning the view from mouse drags and the wheel,
// turning the shading light from a drag, and the two figures drawn during a
// drag. The handlers change numbers and flags only: the caller decides whether
// to reproject and repaint after each move.
#pragma once
#include "platform/canvas/gdi_types.h"
#include "platform/window/window_types.h"

// One move of a view drag to the client point (x, y) of the message: by
// gMouseMode it rotates, zooms or pans (any mode other than rotate or zoom).
// Moves inside the 3-pixel dead zone, or too small for one step, leave
// gViewDrag.cursor where it was so that slow movements add up.
void DragViewRotateZoomPan(HWND window, int x, int y);
// notches: positive zooms in, 1.1 per notch. The caller tests for a stock.
void ZoomViewByWheel(HWND window, int notches);
// One move of a light drag to (x, y): horizontal turns the light's azimuth,
// vertical tilts it in the plane across the screen's left-right direction.
void DragLightDirection(HWND window, int x, int y);

// The stock's bounding box in the red dotted wide pen, which stays selected.
void DrawStockOutlineBox(HDC dc);
// The light direction from the rotation centre; thick != 0 for the wide pen.
void DrawLightDirection(HDC dc, int thick);
