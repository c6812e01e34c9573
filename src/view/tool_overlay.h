// The current tool drawn over the stock as a wire model of meridians and rims,
// on the window only: moving it is a copy of its old box from the back buffer
// followed by drawing it at the new place (RedrawToolAt, view/redraw.h).
#pragma once
#include "platform/window/window_types.h"
#include "view/device_context.h"

// Projects the outline and the attachment sections of gToolShape with the tool
// tip at position (program coordinates).
void ProjectToolShape(const double position[3]);
// Draws the projected tool on dc, clipped to the view, then records its box in
// gToolRedrawRect. Nothing without a defined current tool or in batch mode.
void DrawTool(HDC dc);
// gToolRedrawRect from the projected tool.
void ComputeToolScreenBox();
// The paint cycle's tool layer: the tool at gControlPoint.
void DrawToolAtControlPoint(HDC dc);
// The tool moved to gControlPoint on dc: its old box restored from the back
// buffer, then drawn at the new place.
void RedrawToolAtControlPoint(HDC dc);
// With a stock and TOOL DISPLAY on: the tool moved to gControlPoint and the
// axis triad drawn again, on the main window.
void RedrawToolAndTriad(HWND window);
