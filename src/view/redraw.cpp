#include "view/redraw.h"

#include <algorithm>
#include <cmath>

#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/drawing.h"
#include "view/cell_walk.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/tool_overlay.h"
#include "view/view_camera.h"

ToolRedrawRect gToolRedrawRect;
RedrawCalls gRedrawCalls;

namespace {

// pitch x scale in whole pixels, kept to a size any rectangle can carry.
int PixelsPerPitch(double rounding) {
  const double v = gStockGrid.pitch * gView.scale + rounding;
  if (!(v > 0.0)) return 0;
  return v >= 1e6 ? 1000000 : static_cast<int>(v);
}

RECT Grown(const DirtyRect& d, int g) { return RECT{d.minX - g, d.minY - g, d.maxX + g, d.maxY + g}; }

// The front wall outlines follow the new heights of the cells walked.
void RefreshWallPoints(const CellRef& cell) {
  StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  auto point = [&](int i, int j) { return POINT{g.screenXY[i + j * g.nx], g.screenXY[g.nodeCount + i + j * g.nx]}; };
  if (cell.colCell == L.colLastCell) {
    g.yWallOutline[cell.rowCell] = point(L.colLastNode, cell.j);
    if (cell.rowCell == L.lastRowCell) g.yWallOutline[cell.rowCell + 1] = point(L.colLastNode, g.maxJ);
  }
  if (cell.rowCell == L.rowLastCell && gView.sector != 3 && gView.sector != 9) {
    g.xWallOutline[cell.colCell] = point(cell.i, L.rowLastNode);
    if (cell.colCell == L.lastColCell) g.xWallOutline[cell.colCell + 1] = point(g.maxI, L.rowLastNode);
  }
}

}  // namespace

void RedrawDirtyRegion(HDC dc, int merge) {
  if (gBatchMode) return;
  const DirtyRect d = gDirtyRect;
  if (d.minX > d.maxX || d.minY > d.maxY) return;
  const StockGrid& g = gStockGrid;
  if (g.screenXY == nullptr || g.heights == nullptr || g.xWallOutline == nullptr) return;

  const RECT view = gCanvas.viewRect;
  const RECT r = IntersectRects(Grown(d, std::max(1, PixelsPerPitch(0.0))), view);
  if (!IsRectEmpty(r)) {
    HRGN clip = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    SelectClipRgn(dc, clip);
    FillRect(dc, &r, gGdi.backgroundBrush);
    SelectObject(dc, gGdi.nullPen);
    const ShadeContext ctx = MakeShadeContext();
    const std::int16_t* SX = g.screenXY;
    const std::int16_t* SY = g.screenXY + g.nodeCount;
    const int nx = g.nx;
    ForEachVisibleCell([&](const CellRef& cell) {
      RefreshWallPoints(cell);
      const int i00 = cell.i + cell.j * nx, i10 = i00 + cell.di, i01 = i00 + cell.dj * nx, i11 = i01 + cell.di;
      if (CellOutside(SX[i00], SX[i10], SX[i01], SX[i11], SY[i00], SY[i10], SY[i01], SY[i11], r.left, r.top,
                      r.right, r.bottom))
        return;
      DrawCellShaded(dc, ctx, cell);
    });
    DrawFrontWalls(dc);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
  }

  if (dc == gCanvas.paint.hdc) return;
  if (d.maxX < view.left || d.minX > view.right || d.maxY < gCanvas.clientRect.top ||
      d.minY > gCanvas.clientRect.bottom)
    return;
  const RECT copy = Grown(d, PixelsPerPitch(0.5));
  if (merge) {
    ToolRedrawRect& t = gToolRedrawRect;
    t.minX = std::min(t.minX, copy.left);
    t.minY = std::min(t.minY, copy.top);
    t.maxX = std::max(t.maxX, copy.right);
    t.maxY = std::max(t.maxY, copy.bottom);
    return;
  }
  const RECT c = IntersectRects(copy, view);
  if (!IsRectEmpty(c))
    BitBlt(gCanvas.paint.hdc, c.left, c.top, c.right - c.left, c.bottom - c.top, dc, c.left, c.top, SRCCOPY);
}

// The old box (with the dirty areas merged into it) comes back from the back
// buffer, then the tool is drawn at its new place and its box recorded.
void RedrawToolAt(HDC windowDc, HDC backDc, const double position[3]) {
  if (gBatchMode) return;
  ++gRedrawCalls.toolAt;
  for (int k = 0; k < 3; ++k) gRedrawCalls.lastToolPosition[k] = position[k];
  if (!gCurrentTool.tool.defined) return;
  ProjectToolShape(position);
  const ToolRedrawRect& t = gToolRedrawRect;
  const RECT& v = gCanvas.viewRect;
  const int left = std::max(t.minX, v.left), top = std::max(t.minY, v.top);
  const int right = std::min(t.maxX, v.right - 1), bottom = std::min(t.maxY + 2, v.bottom - 1);
  if (right >= left && bottom >= top)
    BitBlt(windowDc, left, top, right - left + 1, bottom - top + 1, backDc, left, top, SRCCOPY);
  DrawTool(windowDc);
}

void ResetRedrawGlobals() {
  gToolRedrawRect = ToolRedrawRect{};
  gRedrawCalls = RedrawCalls{};
}
