#include "view/cell_blocks.h"

#include <climits>

#include "kernel/stock_grid.h"
#include "view/view_camera.h"

bool CellBlocks::Prepare() {
  const VisibleCellRange v = GetVisibleCellRange();
  if (v.empty) return false;
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  const Key key{gLatticeProjectionCount, g.screenXY, g.nx, g.nodeCount, L.step, L.lastColCell, L.lastRowCell,
                v.colLo, v.colHi, v.rowLo, v.rowHi};
  if (!(key == key_)) Build(key, v);
  v_ = v;
  return true;
}

RECT CellBlocks::MeasureAndReach(const RECT& d) {
  RECT reach{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int b = 0; b < static_cast<int>(boxes_.size()); ++b) {
    if (!Meets(boxes_[b], d)) continue;
    Measure(b);
    if (Meets(boxes_[b], d)) Reach(b, d, reach);
  }
  return reach;
}

void CellBlocks::Build(const Key& key, const VisibleCellRange& v) {
  key_ = key;
  const int cols = v.colHi - v.colLo + 1, rows = v.rowHi - v.rowLo + 1;
  // About a thousand blocks: few enough to test them all at every step.
  size_ = 8;
  while (static_cast<long>(cols) * rows > 1024L * size_ * size_) size_ *= 2;
  colBlocks_ = (cols + size_ - 1) / size_;
  rowBlocks_ = (rows + size_ - 1) / size_;
  colLo_ = v.colLo, rowLo_ = v.rowLo, colHi_ = v.colHi, rowHi_ = v.rowHi;
  boxes_.assign(static_cast<size_t>(colBlocks_) * rowBlocks_, Box{});
  for (int b = 0; b < static_cast<int>(boxes_.size()); ++b) Measure(b);
}

void CellBlocks::Measure(int b) {
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  const auto [c0, r0, c1, r1] = CellsOf(b);
  const std::int16_t* SX = g.screenXY;
  const std::int16_t* SY = g.screenXY + g.nodeCount;
  int minX = INT16_MAX, minY = INT16_MAX, maxX = INT16_MIN, maxY = INT16_MIN;
  for (int r = r0; r <= r1 + 1; ++r) {
    const long row = static_cast<long>(DrawnNode(r, L.lastDrawnRow, L.step, g.maxJ)) * g.nx;
    for (int c = c0; c <= c1 + 1; ++c) {
      const long idx = row + DrawnNode(c, L.lastDrawnCol, L.step, g.maxI);
      minX = std::min<int>(minX, SX[idx]), maxX = std::max<int>(maxX, SX[idx]);
      minY = std::min<int>(minY, SY[idx]), maxY = std::max<int>(maxY, SY[idx]);
    }
  }
  boxes_[b] = Box{minX, minY, maxX, maxY};
}

void CellBlocks::Reach(int b, const RECT& d, RECT& reach) const {
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  const std::int16_t* SX = g.screenXY;
  const std::int16_t* SY = g.screenXY + g.nodeCount;
  const int nx = g.nx;
  auto inside = [&](int idx) {
    return SX[idx] >= d.left && SX[idx] <= d.right && SY[idx] >= d.top && SY[idx] <= d.bottom;
  };
  const auto [c0, r0, c1, r1] = CellsOf(b);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const CellRef cell = CellAt(L, c, r);
      const int i00 = cell.i + cell.j * nx, i10 = i00 + cell.di, i01 = i00 + cell.dj * nx, i11 = i01 + cell.di;
      if (!(inside(i00) || inside(i10) || inside(i01) || inside(i11))) continue;
      for (const int idx : {i00, i10, i01, i11}) {
        reach.left = std::min<int>(reach.left, SX[idx]), reach.right = std::max<int>(reach.right, SX[idx]);
        reach.top = std::min<int>(reach.top, SY[idx]), reach.bottom = std::max<int>(reach.bottom, SY[idx]);
      }
    }
  }
}
