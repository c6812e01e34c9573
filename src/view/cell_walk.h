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

// Calls visit(CellRef) for every cell of the visible cell range in traversal
// order. The bounds are taken as a range and walked in the traversal
// direction, so a range left over from another direction cannot run away.
// Flattened: the visit runs millions of times per picture and must not cost a
// call per cell.
template <class Visit>
[[gnu::flatten]] void ForEachVisibleCell(Visit&& visit) {
  const DrawLattice& L = gDrawLattice;
  if (L.lastColCell < 0 || L.lastRowCell < 0) return;
  const int colLo = std::clamp(std::min(L.visColFirstCell, L.visColLastCell), 0, L.lastColCell);
  const int colHi = std::clamp(std::max(L.visColFirstCell, L.visColLastCell), 0, L.lastColCell);
  const int rowLo = std::clamp(std::min(L.visRowFirstCell, L.visRowLastCell), 0, L.lastRowCell);
  const int rowHi = std::clamp(std::max(L.visRowFirstCell, L.visRowLastCell), 0, L.lastRowCell);
  const int colDir = L.colDir < 0 ? -1 : 1, rowDir = L.rowDir < 0 ? -1 : 1;
  const int colStart = colDir > 0 ? colLo : colHi, colEnd = colDir > 0 ? colHi : colLo;
  const int rowStart = rowDir > 0 ? rowLo : rowHi, rowEnd = rowDir > 0 ? rowHi : rowLo;
  const int step = L.step;
  auto cellAt = [&](int c, int r) {
    return CellRef{c * step, c == L.lastColCell ? L.lastColStep : step, r * step,
                   r == L.lastRowCell ? L.lastRowStep : step, c, r};
  };
  if (ColumnsOuter(gView.sector)) {
    for (int c = colStart;; c += colDir) {
      for (int r = rowStart;; r += rowDir) {
        visit(cellAt(c, r));
        if (r == rowEnd) break;
      }
      if (c == colEnd) break;
    }
  } else {
    for (int r = rowStart;; r += rowDir) {
      for (int c = colStart;; c += colDir) {
        visit(cellAt(c, r));
        if (c == colEnd) break;
      }
      if (r == rowEnd) break;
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
