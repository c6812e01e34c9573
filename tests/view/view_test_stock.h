// A small stock for the view's tests: a block of nx x ny nodes at the given
// pitch from bottom to top, every node at the top, nothing painted.
#pragma once
#include <algorithm>

#include "kernel/stock_grid.h"

inline bool MakeTestStock(int nx, int ny, double pitch, double bottom = 0.0, double top = 10.0) {
  StockGrid& g = gStockGrid;
  g.nx = nx;
  g.ny = ny;
  g.pitch = pitch;
  g.cellArea = pitch * pitch;
  g.originX = g.originY = 0.0;
  g.bottomZ = bottom;
  g.topZ = top;
  g.maxX = (nx - 1) * pitch;
  g.maxY = (ny - 1) * pitch;
  if (!AllocStockGrid(1)) return false;
  std::fill(g.heights, g.heights + g.nodeCount, static_cast<float>(top));
  std::fill(g.paint, g.paint + g.nodeCount, static_cast<uint8_t>(0));
  g.state = STOCK_STATE_BLOCK;
  g.markState = 0;
  return true;
}
