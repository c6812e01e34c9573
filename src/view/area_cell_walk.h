// The full render's walk: the visible cells in traversal order, less the
// cells whose four corners share one screen x or one screen y. Such a cell
// projects to a line and covers no pixel; at full detail most cells are
// smaller than a pixel and are such cells. They are found a row (or a block of
// columns) at a time by a branch-free loop the compiler vectorises, so the
// walk itself touches only the cells that draw.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "view/cell_walk.h"

// keep[k] = 1 when cell (cLo + k, r) covers some area on the screen, 0 when it
// projects to a line.
inline void MarkCellsWithArea(int r, int cLo, int cHi, std::uint8_t* keep) {
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  const int nx = g.nx, step = L.step;
  const int j = r * step, dj = r == L.lastRowCell ? L.lastRowStep : step;
  const std::int16_t* x0 = g.screenXY + static_cast<long>(j) * nx;
  const std::int16_t* y0 = x0 + g.nodeCount;
  const std::int16_t* x1 = x0 + static_cast<long>(dj) * nx;
  const std::int16_t* y1 = y0 + static_cast<long>(dj) * nx;
  auto flat = [](std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) {
    return (a == b) & (a == c) & (a == d);
  };
  if (step == 1) {  // every cell one node wide: neighbouring nodes, vectorised
    const int n = cHi - cLo + 1;
    x0 += cLo, x1 += cLo, y0 += cLo, y1 += cLo;
    for (int k = 0; k < n; ++k)
      keep[k] = !(flat(x0[k], x0[k + 1], x1[k], x1[k + 1]) | flat(y0[k], y0[k + 1], y1[k], y1[k + 1]));
    return;
  }
  for (int c = cLo; c <= cHi; ++c) {
    const int i = c * step, di = c == L.lastColCell ? L.lastColStep : step;
    keep[c - cLo] = !(flat(x0[i], x0[i + di], x1[i], x1[i + di]) | flat(y0[i], y0[i + di], y1[i], y1[i + di]));
  }
}

inline bool NoneKept(const std::uint8_t* keep) {  // eight marks at once
  std::uint64_t word;
  std::memcpy(&word, keep, sizeof word);
  return word == 0;
}

// Calls visit(CellRef) for every visible cell with area, in traversal order.
template <class Visit>
[[gnu::flatten]] void ForEachVisibleCellWithArea(Visit&& visit) {
  const DrawLattice& L = gDrawLattice;
  const VisibleCellRange v = GetVisibleCellRange();
  if (v.empty) return;
  static std::vector<std::uint8_t> keep;  // UI thread only
  if (!ColumnsOuter(gView.sector)) {
    const int n = v.colHi - v.colLo + 1;
    keep.resize(static_cast<size_t>(n));
    std::uint8_t* const marks = keep.data();
    for (int r = v.rowStart;; r += v.rowDir) {
      MarkCellsWithArea(r, v.colLo, v.colHi, marks);
      if (v.colDir > 0) {
        for (int k = 0; k < n; ++k) {
          while (k + 8 <= n && NoneKept(marks + k)) k += 8;
          if (k < n && marks[k]) visit(CellAt(L, v.colLo + k, r));
        }
      } else {
        for (int k = n - 1; k >= 0; --k) {
          while (k >= 7 && NoneKept(marks + k - 7)) k -= 8;
          if (k >= 0 && marks[k]) visit(CellAt(L, v.colLo + k, r));
        }
      }
      if (r == v.rowEnd) break;
    }
    return;
  }
  // Columns outer: the marks of a block of columns, row by row, then the
  // block's columns walked from them.
  constexpr int kBlock = 64;
  const int rows = v.rowHi - v.rowLo + 1;
  keep.resize(static_cast<size_t>(rows) * kBlock);
  std::uint8_t* const marks = keep.data();
  for (int first = v.colStart;; first += v.colDir * kBlock) {
    const int last = v.colDir > 0 ? std::min(first + kBlock - 1, v.colEnd) : std::max(first - kBlock + 1, v.colEnd);
    const int bLo = std::min(first, last), bHi = std::max(first, last);
    for (int r = v.rowLo; r <= v.rowHi; ++r) MarkCellsWithArea(r, bLo, bHi, marks + (r - v.rowLo) * kBlock);
    for (int c = first;; c += v.colDir) {
      const std::uint8_t* column = marks + (c - bLo);
      for (int r = v.rowStart;; r += v.rowDir) {
        if (column[(r - v.rowLo) * kBlock]) visit(CellAt(L, c, r));
        if (r == v.rowEnd) break;
      }
      if (c == last) break;
    }
    if (last == v.colEnd) break;
  }
}
