/*
 * Brings the stock view up to date at once: each function invalidates a rectangle and then calls
 * UpdateWindow, which has the window painted before the function returns.
 */
#include "view/view_repaint.h"

#include "kernel/program_flags.h"
#include "platform/canvas/drawing.h"
#include "platform/window/window.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/view_camera.h"

void RepaintStockView(HWND hwnd) {
  if (gBatchMode || !hwnd) return;
  // Read afresh each time, so that the invalidation below covers the window at its present size.
  GetClientRect(hwnd, &gCanvas.clientRect);
  ProjectStockGridToScreen();
  gRedraw.renderPending = 1;
  InvalidateRect(hwnd, &gCanvas.clientRect, 1);
  UpdateWindow(hwnd);
}

void RepaintViewOnly(HWND hwnd) {
  if (gBatchMode || !hwnd) return;
  ProjectStockGridToScreen();
  gRedraw.renderPending = 1;
  gRedraw.panelQuiet = 1;
  InvalidateRect(hwnd, &gCanvas.viewRect, 1);
  UpdateWindow(hwnd);
}

void ClearStockView(HWND hwnd) {
  if (gBatchMode || !hwnd) return;
  if (gCanvas.backDc && gGdi.backgroundBrush) FillRect(gCanvas.backDc, &gCanvas.viewRect, gGdi.backgroundBrush);
  InvalidateRect(hwnd, &gCanvas.viewRect, 0);
  UpdateWindow(hwnd);
}
