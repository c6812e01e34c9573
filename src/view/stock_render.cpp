// The full pictures of the stock: the shaded surface, the wireframe and the
// plain box, drawn into the back buffer from the grid's screen points.
#include "view/stock_render.h"

#include <algorithm>

#include "definitions/settings.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/drawing.h"
#include "view/area_cell_walk.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/redraw.h"
#include "view/view_camera.h"

namespace {

// A cell adds at most four points and the limit is tested before the add, so a batch of 299 can
// still grow to 303.
constexpr int kBatchPointLimit = 300;  // a batch holds at most 303 points
// The smallest polygon here is a triangle, and 303 points make 101 of them, so counts cannot fill
// up before the points do.
constexpr int kBatchPolygons = 101;

// Equal-brush polygons gathered for one PolyPolygon call.
struct PolygonBatch {
  HDC dc;
  // Borrowed from gStockGrid.polyPoints, which must hold at least 303 points. DrawStockWireframe
  // gathers its lines in the same buffer.
  POINT* points;
  int counts[kBatchPolygons];
  int pointCount = 0;
  int polygonCount = 0;

  // Draws all gathered polygons with the one brush and empties the batch. An empty batch draws
  // nothing, so the brush passed then does not matter.
  void Flush(int brush) {
    if (polygonCount == 0) return;
    SelectObject(dc, gShadeBrushes[brush]);
    PolyPolygon(dc, points, counts, polygonCount);
    pointCount = polygonCount = 0;
  }
  void Add(const POINT* p, int n) {
    std::copy(p, p + n, points + pointCount);
    counts[polygonCount++] = n;
    pointCount += n;
  }
};

// The fill comes before the clip region is selected, or it would be confined to that region. The
// region stays selected for the drawing that follows, which clears it at its end.
void FillWithBackground(HDC dc) {
  FillRect(dc, &gCanvas.desktopRect, gGdi.backgroundBrush);
  SelectClipRgn(dc, gCanvas.viewRegion);
}

// Walls take the work band whatever the paint or discoloration of the cells above them. Polygon
// also uses the selected pen, so callers select the null pen first.
void DrawFace(HDC dc, const POINT* points, int count, float nx, float ny, float nz) {
  int level = 0;
  ComputeShadeIndex(nx, ny, nz, &level);
  SelectObject(dc, gShadeBrushes[SHADE_BAND_WORK + level]);
  Polygon(dc, points, count);
}

// screenXY holds the x of all nodes, then the y of all nodes. With nx = 10, node (3, 2) has index
// 23: its x is at 23 and its y at nodeCount + 23.
POINT TopPoint(int i, int j) {
  const StockGrid& g = gStockGrid;
  const int idx = i + j * g.nx;
  return POINT{g.screenXY[idx], g.screenXY[g.nodeCount + idx]};
}

// Corners are numbered as ProjectBottomCorners stores them: 0 at (0, 0), 1 at (0, maxJ), 2 at
// (maxI, 0) and 3 at (maxI, maxJ).
POINT BottomPoint(int k) {
  const auto& b = gDrawLattice.bottomCorners[k];
  return POINT{b[0], b[1]};
}

}  // namespace

// Fills the outlines made by BuildWallOutlines, so the grid must have been projected with the
// current view first.
void DrawFrontWalls(HDC dc) {
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  const int sector = gView.sector;
  if (g.xWallOutline == nullptr || g.yWallOutline == nullptr) return;
  // A wall is drawn only when its front row or column lies in the visible range.
  const bool frontRowVisible = L.rowLastNode == 0 ? L.minRow == 0 : L.maxRow == g.maxJ;
  const bool frontColVisible = L.colLastNode == 0 ? L.minCol == 0 : L.maxCol == g.maxI;
  // Sectors 3 and 9 have no x wall and sectors 0 and 6 no y wall, the same cases that DrawStockBox
  // leaves out. The normal points out of the block: -y for row 0, +y for the far row.
  if (sector != 3 && sector != 9 && frontRowVisible)
    DrawFace(dc, g.xWallOutline, L.xWallPointCount, 0.0f, L.rowLastNode == 0 ? -1.0f : 1.0f, 0.0f);
  if (sector != 0 && sector != 6 && frontColVisible)
    DrawFace(dc, g.yWallOutline, L.yWallPointCount, L.colLastNode == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
}

// Cells are painted in the order of the walk, later ones over earlier ones, and neighbours with
// equal brushes share a PolyPolygon call. The arguments must describe gStockGrid itself, because
// its arrays are indexed with them.
void DrawStockSolid(int nx, int /*ny*/, int nodeCount, int maxI, int maxJ) {
  FlushDeferredRedraw();
  if (gBatchMode) return;
  const StockGrid& g = gStockGrid;
  if (g.screenXY == nullptr || g.heights == nullptr || g.polyPoints == nullptr) return;
  HDC dc = gCanvas.backDc;
  FillWithBackground(dc);
  if (gDefineSettings.meshMode) {
    DrawStockWireframe();
    return;
  }
  SelectObject(dc, gGdi.nullPen);
  const std::int16_t* SX = g.screenXY;
  const std::int16_t* SY = g.screenXY + nodeCount;
  const RECT view = gCanvas.viewRect;
  auto inside = [&](int idx) {
    return view.left < SX[idx] && SX[idx] < view.right && view.top < SY[idx] && SY[idx] < view.bottom;
  };
  // With the four corner nodes inside the view the test of each cell is left out. That test only
  // saves drawing, as the clip region stays selected either way.
  const bool allInside = inside(0) && inside(maxI) && inside(maxJ * nx) && inside(maxI + maxJ * nx);
  const ShadeContext ctx = MakeShadeContext();
  // The two triangles share the diagonal 10-01. In sectors 0 to 4 triangle A, at node 00, is
  // painted last and so lies over B; in the other sectors B lies over A.
  const bool bFirst = gView.sector <= 4;

  PolygonBatch batch{dc, g.polyPoints, {}};
  int current = 0;
  // Most cells of a full-detail picture are smaller than a pixel: the walk
  // leaves out those that project to a line.
  ForEachVisibleCellWithArea([&](const CellRef& cell) {
    // With nx = 10, the cell (3, 2) of extent 2 x 2 has the nodes 23, 25, 43 and 45.
    const int i00 = cell.i + cell.j * nx, i10 = i00 + cell.di, i01 = i00 + cell.dj * nx, i11 = i01 + cell.di;
    const int x00 = SX[i00], x10 = SX[i10], x01 = SX[i01], x11 = SX[i11];
    const int y00 = SY[i00], y10 = SY[i10], y01 = SY[i01], y11 = SY[i11];
    if (!allInside && CellOutside(x00, x10, x01, x11, y00, y10, y01, y11, view.left, view.top, view.right, view.bottom)) return;
    const CellShades s = ShadeCell(ctx, cell.i, cell.di, cell.j, cell.dj);
    const POINT p00{x00, y00}, p10{x10, y10}, p01{x01, y01}, p11{x11, y11};
    if (s.brushA == s.brushB && s.facingA > 0.0f && s.facingB > 0.0f) {
      if (batch.polygonCount > 0 && (s.brushA != current || batch.pointCount >= kBatchPointLimit))
        batch.Flush(current);
      // The corners run round the cell; in the order 00, 10, 01, 11 the outline would cross
      // itself.
      const POINT quad[4] = {p00, p10, p11, p01};
      batch.Add(quad, 4);
      current = s.brushA;
      return;
    }
    const POINT triA[3] = {p00, p10, p01}, triB[3] = {p11, p01, p10};
    const POINT* first = bFirst ? triB : triA;
    const POINT* second = bFirst ? triA : triB;
    const int firstBrush = bFirst ? s.brushB : s.brushA, secondBrush = bFirst ? s.brushA : s.brushB;
    const bool firstFaces = (bFirst ? s.facingB : s.facingA) > 0.0f;
    const bool secondFaces = (bFirst ? s.facingA : s.facingB) > 0.0f;
    // The first triangle may still join a waiting batch of its own brush, but is flushed at once
    // so that the second is painted after it. If it faces away, the waiting batch is flushed here.
    // Either way the second starts an empty batch and needs no limit test.
    if (batch.polygonCount > 0 && (firstBrush != current || !firstFaces || batch.pointCount >= kBatchPointLimit))
      batch.Flush(current);
    if (firstFaces) {
      current = firstBrush;
      batch.Add(first, 3);
      batch.Flush(current);
      current = 0;
    }
    if (secondFaces) {
      batch.Add(second, 3);
      current = secondBrush;
    }
  });
  // The last batch is still waiting here. It must be drawn before the walls, or its cells would
  // cover them.
  batch.Flush(current);
  DrawFrontWalls(dc);
  SelectClipRgn(dc, nullptr);
}

// Draws over whatever the back buffer holds: background and clip region are set by DrawStockSolid
// or DrawStockBox when they hand over to it in mesh mode.
void DrawStockWireframe() {
  FlushDeferredRedraw();
  if (gBatchMode) return;
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  HDC dc = gCanvas.backDc;
  if (g.screenXY == nullptr || g.polyPoints == nullptr) return;
  SelectObject(dc, gGdi.workPen);
  POINT* pts = g.polyPoints;
  for (int r = 0; r < L.drawnRows; ++r) {
    const int j = DrawnNode(r, L.lastDrawnRow, L.step, g.maxJ);
    if (j < L.minRow || j > L.maxRow) continue;
    int n = 0;
    for (int c = 0; c < L.drawnCols; ++c) {
      const int i = DrawnNode(c, L.lastDrawnCol, L.step, g.maxI);
      if (i >= L.minCol && i <= L.maxCol) pts[n++] = TopPoint(i, j);
    }
    // A line needs two points; a single visible node in a row or column draws nothing.
    if (n >= 2) Polyline(dc, pts, n);
  }
  for (int c = 0; c < L.drawnCols; ++c) {
    const int i = DrawnNode(c, L.lastDrawnCol, L.step, g.maxI);
    if (i < L.minCol || i > L.maxCol) continue;
    int n = 0;
    for (int r = 0; r < L.drawnRows; ++r) {
      const int j = DrawnNode(r, L.lastDrawnRow, L.step, g.maxJ);
      if (j >= L.minRow && j <= L.maxRow) pts[n++] = TopPoint(i, j);
    }
    if (n >= 2) Polyline(dc, pts, n);
  }
  // The order 0, 2, 3, 1 follows the rim of the bottom; 0, 1, 2, 3 would draw diagonals.
  const POINT outline[5] = {BottomPoint(0), BottomPoint(2), BottomPoint(3), BottomPoint(1), BottomPoint(0)};
  Polyline(dc, outline, 5);
  const bool lowCol = L.minCol == 0, highCol = L.maxCol == g.maxI;
  const bool lowRow = L.minRow == 0, highRow = L.maxRow == g.maxJ;
  // A vertical edge is drawn only when the visible node range reaches its corner of the grid.
  auto edge = [&](bool shown, int i, int j, int corner) {
    if (!shown) return;
    const POINT e[2] = {TopPoint(i, j), BottomPoint(corner)};
    Polyline(dc, e, 2);
  };
  edge(lowCol && lowRow, 0, 0, 0);
  edge(highCol && lowRow, g.maxI, 0, 2);
  edge(lowCol && highRow, 0, g.maxJ, 1);
  edge(highCol && highRow, g.maxI, g.maxJ, 3);
  SelectClipRgn(dc, nullptr);
}

void DrawStockBox() {
  FlushDeferredRedraw();
  if (gBatchMode) return;
  const StockGrid& g = gStockGrid;
  if (g.screenXY == nullptr || g.heights == nullptr) return;
  HDC dc = gCanvas.backDc;
  FillWithBackground(dc);
  if (gDefineSettings.meshMode) {
    DrawStockWireframe();
    return;
  }
  SelectObject(dc, gGdi.nullPen);
  const int mi = g.maxI, mj = g.maxJ;
  const POINT t00 = TopPoint(0, 0), t10 = TopPoint(mi, 0), t11 = TopPoint(mi, mj), t01 = TopPoint(0, mj);
  int level = 0;
  ComputeShadeIndex(0.0f, 0.0f, 1.0f, &level);
  const DefineSettings& d = gDefineSettings;
  // The whole top takes its band from node 0, and penki paint wins over discoloration. At level 12
  // the brush is 12, 62 or 462 for work, discoloured or penki.
  int band = SHADE_BAND_WORK;
  if (g.paint != nullptr && g.paint[0] == PAINT_PENKI)
    band = SHADE_BAND_PENKI;
  else if (d.discolorationMode == 1 && d.discolorationLower <= g.heights[0] && g.heights[0] <= d.discolorationUpper)
    band = SHADE_BAND_DISCOLOR;
  const POINT topFace[4] = {t00, t10, t11, t01};
  SelectObject(dc, gShadeBrushes[band + level]);
  Polygon(dc, topFace, 4);

  const int s = gView.sector;
  // Up to two side faces are drawn: sector 1 shows y = 0 and x = 0, sector 3 only x = 0, sector 8
  // the far y and the far x.
  if (s <= 2 || s >= 10) {
    const POINT f[4] = {t00, BottomPoint(0), BottomPoint(2), t10};
    DrawFace(dc, f, 4, 0.0f, -1.0f, 0.0f);
  } else if (s >= 4 && s <= 8) {
    const POINT f[4] = {t01, t11, BottomPoint(3), BottomPoint(1)};
    DrawFace(dc, f, 4, 0.0f, 1.0f, 0.0f);
  }
  if (s >= 7) {
    const POINT f[4] = {t10, BottomPoint(2), BottomPoint(3), t11};
    DrawFace(dc, f, 4, 1.0f, 0.0f, 0.0f);
  } else if (s >= 1 && s <= 5) {
    const POINT f[4] = {t00, t01, BottomPoint(1), BottomPoint(0)};
    DrawFace(dc, f, 4, -1.0f, 0.0f, 0.0f);
  }
  SelectClipRgn(dc, nullptr);
}

// Paints one cell at once with the brushes and triangle order of DrawStockSolid, without a batch.
// Pen and clip region are the caller's.
void DrawCellShaded(HDC dc, const ShadeContext& ctx, const CellRef& cell) {
  const StockGrid& g = gStockGrid;
  const int nx = g.nx;
  const int i00 = cell.i + cell.j * nx, i10 = i00 + cell.di, i01 = i00 + cell.dj * nx, i11 = i01 + cell.di;
  auto at = [&](int idx) { return POINT{g.screenXY[idx], g.screenXY[g.nodeCount + idx]}; };
  const POINT p00 = at(i00), p10 = at(i10), p01 = at(i01), p11 = at(i11);
  const CellShades s = ShadeCell(ctx, cell.i, cell.di, cell.j, cell.dj);
  if (s.brushA == s.brushB && s.facingA > 0.0f && s.facingB > 0.0f) {
    const POINT quad[4] = {p00, p10, p11, p01};
    SelectObject(dc, gShadeBrushes[s.brushA]);
    Polygon(dc, quad, 4);
    return;
  }
  const POINT triA[3] = {p00, p10, p01}, triB[3] = {p11, p01, p10};
  auto draw = [&](const POINT* tri, int brush, float facing) {
    if (!(facing > 0.0f)) return;
    SelectObject(dc, gShadeBrushes[brush]);
    Polygon(dc, tri, 3);
  };
  if (gView.sector <= 4) {
    draw(triB, s.brushB, s.facingB);
    draw(triA, s.brushA, s.facingA);
  } else {
    draw(triA, s.brushA, s.facingA);
    draw(triB, s.brushB, s.facingB);
  }
}

// Builds a shading context for each call; a loop over many cells should make one and call
// DrawCellShaded.
void DrawStockCell(HDC dc, int i, int di, int j, int dj) {
  if (gBatchMode) return;
  const ShadeContext ctx = MakeShadeContext();
  DrawCellShaded(dc, ctx, CellRef{i, di, j, dj, 0, 0});
}
