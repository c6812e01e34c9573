/*
 * Keeps screen boxes for square blocks of visible cells, so that a redraw can pass over blocks, or
 * whole rows of blocks, that lie elsewhere. Prepare comes first and rebuilds the blocks only when
 * the projection, lattice or visible range has changed. After nodes are lowered, MeasureAndReach
 * refreshes the boxes that meet the dirty rectangle and tells how far the touched cells extend.
 * The block walk in the header then relies on those boxes.
 */
#include "view/cell_blocks.h"

#include <climits>

#include "kernel/stock_grid.h"
#include "view/view_camera.h"

bool CellBlocks::Prepare() {
  const VisibleCellRange v = GetVisibleCellRange();
  if (v.empty) return false;
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  // Lowered heights are not part of the key; MeasureAndReach has to follow them up, or the boxes
  // go stale.
  const Key key{gLatticeProjectionCount, g.screenXY, g.nx, g.nodeCount, L.step, L.lastColCell, L.lastRowCell,
                v.colLo, v.colHi, v.rowLo, v.rowHi};
  if (!(key == key_)) Build(key, v);
  // Taken over even when the blocks are kept, because the walk directions are not in the key and
  // may differ.
  v_ = v;
  return true;
}

RECT CellBlocks::MeasureAndReach(const RECT& d) {
  // Starts inside out, so the first corner sets all four sides, and left > right remains when no
  // cell is touched.
  RECT reach{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int rb = 0; rb < rowBlocks_; ++rb) {
    // Tests the row's box from before this call, which still holds the old points of the lowered
    // nodes.
    if (!Meets(rowBoxes_[rb], d)) continue;
    bool measured = false;
    for (int b = rb * colBlocks_; b < (rb + 1) * colBlocks_; ++b) {
      if (!Meets(boxes_[b], d)) continue;
      Measure(b);
      // The box may have moved in Measure, so it is tested against d again.
      measured = true;
      // A block whose every corner lies in d adds nothing beyond d, which
      // the caller covers anyway.
      if (Meets(boxes_[b], d) && !Within(boxes_[b], d)) Reach(b, d, reach);
    }
    // Must wait until the row's blocks are done, as the row box is the union of theirs.
    if (measured) MeasureRow(rb);
  }
  return reach;
}

void CellBlocks::MeasureRow(int rb) {
  Box box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int b = rb * colBlocks_; b < (rb + 1) * colBlocks_; ++b) {
    const Box& k = boxes_[b];
    box = Box{std::min(box.minX, k.minX), std::min(box.minY, k.minY), std::max(box.maxX, k.maxX),
              std::max(box.maxY, k.maxY)};
  }
  rowBoxes_[rb] = box;
}

void CellBlocks::Build(const Key& key, const VisibleCellRange& v) {
  key_ = key;
  const int cols = v.colHi - v.colLo + 1, rows = v.rowHi - v.rowLo + 1;
  // At most about four thousand blocks: the rows of blocks a redraw misses are
  // passed over whole, and smaller blocks take in fewer cells beyond it.
  size_ = 8;
  while (static_cast<long>(cols) * rows > 4096L * size_ * size_) size_ *= 2;
  // Rounded up, so the last block may be partly filled: 1000 by 1000 cells give size 16 and 63
  // blocks each way, the last one 8 cells wide.
  colBlocks_ = (cols + size_ - 1) / size_;
  rowBlocks_ = (rows + size_ - 1) / size_;
  colLo_ = v.colLo, rowLo_ = v.rowLo, colHi_ = v.colHi, rowHi_ = v.rowHi;
  boxes_.assign(static_cast<size_t>(colBlocks_) * rowBlocks_, Box{});
  rowBoxes_.assign(static_cast<size_t>(rowBlocks_), Box{});
  // Measure finds its cells through size_, colBlocks_ and the range limits, so those must be set
  // by now; MeasureRow in turn needs the finished boxes.
  for (int b = 0; b < static_cast<int>(boxes_.size()); ++b) Measure(b);
  for (int rb = 0; rb < rowBlocks_; ++rb) MeasureRow(rb);
}

void CellBlocks::Measure(int b) {
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  const auto [c0, r0, c1, r1] = CellsOf(b);
  const std::int16_t* SX = g.screenXY;
  // The points are stored as all x values followed by all y values.
  const std::int16_t* SY = g.screenXY + g.nodeCount;
  int minX = INT16_MAX, minY = INT16_MAX, maxX = INT16_MIN, maxY = INT16_MIN;
  // Runs one past the last cell to take in its far corners. Neighbouring blocks therefore share
  // their edge nodes, and one lowered node can change up to four boxes.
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

void CellBlocks::Reach(int b, const RECT& d, RECT& reach) {
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  const std::int16_t* SX = g.screenXY;
  const std::int16_t* SY = g.screenXY + g.nodeCount;
  const auto [c0, r0, c1, r1] = CellsOf(b);
  // The block's corner nodes read once, each with whether it lies in d.
  const int w = c1 - c0 + 2, h = r1 - r0 + 2;
  corners_.resize(static_cast<size_t>(w) * h);
  for (int r = 0; r < h; ++r) {
    const long row = static_cast<long>(DrawnNode(r0 + r, L.lastDrawnRow, L.step, g.maxJ)) * g.nx;
    for (int c = 0; c < w; ++c) {
      const long idx = row + DrawnNode(c0 + c, L.lastDrawnCol, L.step, g.maxI);
      const int x = SX[idx], y = SY[idx];
      corners_[static_cast<size_t>(r) * w + c] = Corner{x, y, x >= d.left && x <= d.right && y >= d.top && y <= d.bottom};
    }
  }
  // Cells lie between the nodes, so w by h corners make w - 1 by h - 1 cells.
  for (int r = 0; r + 1 < h; ++r) {
    for (int c = 0; c + 1 < w; ++c) {
      const Corner* k = &corners_[static_cast<size_t>(r) * w + c];
      const Corner &a = k[0], &e = k[1], &f = k[w], &q = k[w + 1];
      // One corner in d brings in all four: with d ending at x = 10 and corners at 8 and 14,
      // reach.right becomes at least 14. A cell that spans d without a corner inside adds nothing.
      if (!(a.in || e.in || f.in || q.in)) continue;
      reach.left = std::min({static_cast<int>(reach.left), a.x, e.x, f.x, q.x});
      reach.right = std::max({static_cast<int>(reach.right), a.x, e.x, f.x, q.x});
      reach.top = std::min({static_cast<int>(reach.top), a.y, e.y, f.y, q.y});
      reach.bottom = std::max({static_cast<int>(reach.bottom), a.y, e.y, f.y, q.y});
    }
  }
}
