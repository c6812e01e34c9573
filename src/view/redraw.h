// Redrawing what one cutting step changed: the dirty part of the stock picture
// (RedrawDirtyRegion, in view/stock_render.h) and the moved tool; on the desktop
// a real cut's steps at most once a frame.
#pragma once
#include "platform/canvas/gdi_types.h"
#include "platform/window/window_types.h"
#include "view/device_context.h"
#include "view/stock_render.h"

// The window area the tool's redraw restores from the back buffer before it
// draws the tool again: the tool's last box, widened by the dirty rectangles
// merged into it.
struct ToolRedrawRect {
  int maxX = -999999, maxY = -999999;
  int minX = 999999, minY = 999999;
};
extern ToolRedrawRect gToolRedrawRect;

// Restores the old tool rectangle from the back buffer and draws the tool at
// position (program coordinates).
void RedrawToolAt(HDC windowDc, HDC backDc, const double position[3]);

// How often the tool was asked to move outside batch mode, and where to last,
// for the run's tests.
struct RedrawCalls {
  int toolAt = 0;
  double lastToolPosition[3] = {0.0, 0.0, 0.0};
};
extern RedrawCalls gRedrawCalls;

// 1: the partial redraw walks every visible cell and tests each against its
// rectangle, as the walk of the full render does (the block walk is compared
// with it).
extern int gRedrawWalksEveryCell;

// On the desktop a real cut's steps are drawn at most once a frame: between
// frames the picture stays as a step left it, and the next frame shows what
// drawing every step would show by then. Anything else that draws on the view
// or reads the back buffer first brings the picture up to date with this.
void FlushDeferredRedraw();
// -1: frames where a desktop backend shows the windows; 0: every step drawn
// at once; 1: frames (the tests compare the two).
extern int gRedrawFrames;
// The panel cell id (drawn at rect on the window DC) shows text at the next
// frame; false when it is to be drawn now.
bool DeferPanelCell(const void* id, const RECT& rect, const char* text, UINT style);
// The same for a cell showing value by format (a literal, as FormatDouble
// takes it): formatted when the frame shows it, so a value the steps replace
// before then costs nothing.
bool DeferPanelValueCell(const void* id, const RECT& rect, const char* format, double value, UINT style);

void ResetRedrawGlobals();
