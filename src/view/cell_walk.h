// The back-to-front walk over the visible cells of the drawn lattice, shared by
// the full render and the partial redraw so that both paint in one order.
#pragma once
#include <algorithm>

#include "kernel/stock_grid.h"
#include "view/cell_shading.h"
#include "view/device_context.h"
#include "view/view_camera.h"

// One drawn cell: lower corner node (i, j), extent di x dj nodes, and its
// column and row cell indices.
struct CellRef {
  int i, di, j, dj;
  int colCell, rowCell;
};

// Grid node of drawn index k along an axis: k * step, the last one maxIndex.
inline int DrawnNode(int k, int lastDrawn, int step, int maxIndex) { return k == lastDrawn ? maxIndex : k * step; }

// Whether the columns form the outer loop in this sector.
inline bool ColumnsOuter(int sector) {
  return sector == 2 || sector == 3 || sector == 4 || sector == 8 || sector == 9 || sector == 10;
}

// The visible cell range in traversal order. The bounds are taken as a range
// and walked in the traversal direction, so a range left over from another
// direction cannot run away.
struct VisibleCellRange {
  bool empty = true;
  int colLo = 0, colHi = 0, rowLo = 0, rowHi = 0;
  int colDir = 1, rowDir = 1;
  int colStart = 0, colEnd = 0, rowStart = 0, rowEnd = 0;
};

inline VisibleCellRange GetVisibleCellRange() {
  const DrawLattice& L = gDrawLattice;
  VisibleCellRange v;
  if (L.lastColCell < 0 || L.lastRowCell < 0) return v;
  v.empty = false;
  v.colLo = std::clamp(std::min(L.visColFirstCell, L.visColLastCell), 0, L.lastColCell);
  v.colHi = std::clamp(std::max(L.visColFirstCell, L.visColLastCell), 0, L.lastColCell);
  v.rowLo = std::clamp(std::min(L.visRowFirstCell, L.visRowLastCell), 0, L.lastRowCell);
  v.rowHi = std::clamp(std::max(L.visRowFirstCell, L.visRowLastCell), 0, L.lastRowCell);
  v.colDir = L.colDir < 0 ? -1 : 1;
  v.rowDir = L.rowDir < 0 ? -1 : 1;
  v.colStart = v.colDir > 0 ? v.colLo : v.colHi, v.colEnd = v.colDir > 0 ? v.colHi : v.colLo;
  v.rowStart = v.rowDir > 0 ? v.rowLo : v.rowHi, v.rowEnd = v.rowDir > 0 ? v.rowHi : v.rowLo;
  return v;
}

inline CellRef CellAt(const DrawLattice& L, int c, int r) {
  return CellRef{c * L.step, c == L.lastColCell ? L.lastColStep : L.step, r * L.step,
                 r == L.lastRowCell ? L.lastRowStep : L.step, c, r};
}

// Calls visit(CellRef) for every cell of the visible cell range in traversal
// order. Flattened: the visit runs millions of times per picture and must not
// cost a call per cell.
template <class Visit>
[[gnu::flatten]] void ForEachVisibleCell(Visit&& visit) {
  const DrawLattice& L = gDrawLattice;
  const VisibleCellRange v = GetVisibleCellRange();
  if (v.empty) return;
  if (ColumnsOuter(gView.sector)) {
    for (int c = v.colStart;; c += v.colDir) {
      for (int r = v.rowStart;; r += v.rowDir) {
        visit(CellAt(L, c, r));
        if (r == v.rowEnd) break;
      }
      if (c == v.colEnd) break;
    }
  } else {
    for (int r = v.rowStart;; r += v.rowDir) {
      for (int c = v.colStart;; c += v.colDir) {
        visit(CellAt(L, c, r));
        if (c == v.colEnd) break;
      }
      if (r == v.rowEnd) break;
    }
  }
}

// All four corners beyond one edge of the rectangle (strict comparisons).
inline bool CellOutside(int x00, int x10, int x01, int x11, int y00, int y10, int y01, int y11, int left, int top,
                        int right, int bottom) {
  return (x00 < left && x10 < left && x01 < left && x11 < left) ||
         (x00 > right && x10 > right && x01 > right && x11 > right) ||
         (y00 < top && y10 < top && y01 < top && y11 < top) ||
         (y00 > bottom && y10 > bottom && y01 > bottom && y11 > bottom);
}

// One cell as the partial redraw draws it: the quad when both triangles share
// a brush and face the viewer, else each facing triangle in render order.
void DrawCellShaded(HDC dc, const ShadeContext& ctx, const CellRef& cell);
// The side walls nearest the viewer, from the grid's wall outlines.
void DrawFrontWalls(HDC dc);
