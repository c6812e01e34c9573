// The visible cells in square blocks, each with the screen box of its corner
// nodes' points. A block whose box misses the redraw rectangle holds only
// cells with all four corners beyond one of its edges, which the walk would
// pass over, so the walk visits the blocks that meet it and nothing else.
//
// The boxes stay true between projections of the whole lattice: a drawn node
// that a step lowered had its old point in the step's dirty rectangle, so
// every block that holds it meets that rectangle, and those blocks are
// measured anew before the walk.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/canvas/gdi_types.h"
#include "view/cell_walk.h"

class CellBlocks {
 public:
  // False when the lattice has nothing visible.
  bool Prepare();

  // Calls visit(CellRef) for the cells of the blocks meeting r, in the walk's
  // order.
  template <class Visit>
  void ForEachCellNear(const RECT& r, Visit&& visit) {
    const DrawLattice& L = gDrawLattice;
    const bool columnsOuter = ColumnsOuter(gView.sector);
    const int outerBlocks = columnsOuter ? colBlocks_ : rowBlocks_;
    const int innerBlocks = columnsOuter ? rowBlocks_ : colBlocks_;
    const int outerDir = columnsOuter ? v_.colDir : v_.rowDir, innerDir = columnsOuter ? v_.rowDir : v_.colDir;
    const int outerLo = columnsOuter ? v_.colLo : v_.rowLo, outerHi = columnsOuter ? v_.colHi : v_.rowHi;
    const int innerLo = columnsOuter ? v_.rowLo : v_.colLo, innerHi = columnsOuter ? v_.rowHi : v_.colHi;
    for (int ob0 = 0; ob0 < outerBlocks; ++ob0) {
      const int ob = outerDir > 0 ? ob0 : outerBlocks - 1 - ob0;
      hitInner_.clear();
      for (int ib0 = 0; ib0 < innerBlocks; ++ib0) {
        const int ib = innerDir > 0 ? ib0 : innerBlocks - 1 - ib0;
        const int b = columnsOuter ? ib * colBlocks_ + ob : ob * colBlocks_ + ib;
        if (Meets(boxes_[b], r)) hitInner_.push_back(ib);
      }
      if (hitInner_.empty()) continue;
      const int oFirst = outerLo + ob * size_, oLast = std::min(outerHi, oFirst + size_ - 1);
      for (int o0 = oFirst; o0 <= oLast; ++o0) {
        const int o = outerDir > 0 ? o0 : oFirst + oLast - o0;
        for (const int ib : hitInner_) {
          const int iFirst = innerLo + ib * size_, iLast = std::min(innerHi, iFirst + size_ - 1);
          for (int k0 = iFirst; k0 <= iLast; ++k0) {
            const int k = innerDir > 0 ? k0 : iFirst + iLast - k0;
            visit(columnsOuter ? CellAt(L, o, k) : CellAt(L, k, o));
          }
        }
      }
    }
  }

  // Measures again every block whose box meets d (the dirty rectangle, so
  // every block holding a lowered node), and gives the screen box of every
  // corner of the visible cells that have a corner inside d (inclusive);
  // empty (left > right) when there is none.
  RECT MeasureAndReach(const RECT& d);

 private:
  struct Key {
    unsigned projection = ~0u;
    const std::int16_t* points = nullptr;
    int nx = 0, nodeCount = 0, step = 0, lastColCell = 0, lastRowCell = 0;
    int colLo = 0, colHi = 0, rowLo = 0, rowHi = 0;
    bool operator==(const Key&) const = default;
  };
  struct Box {
    int minX, minY, maxX, maxY;
  };

  // The first and last column and row of block b's cells.
  struct CellRange {
    int c0, r0, c1, r1;
  };
  CellRange CellsOf(int b) const {
    const int c0 = colLo_ + (b % colBlocks_) * size_, r0 = rowLo_ + (b / colBlocks_) * size_;
    return CellRange{c0, r0, std::min(colHi_, c0 + size_ - 1), std::min(rowHi_, r0 + size_ - 1)};
  }

  static bool Meets(const Box& b, const RECT& r) {
    return !(b.maxX < r.left || b.minX > r.right || b.maxY < r.top || b.minY > r.bottom);
  }
  static bool Within(const Box& b, const RECT& r) {
    return b.minX >= r.left && b.maxX <= r.right && b.minY >= r.top && b.maxY <= r.bottom;
  }
  struct Corner {
    int x, y;
    bool in;
  };

  void Build(const Key& key, const VisibleCellRange& v);

  // The box of block b's corner nodes as they stand now.
  void Measure(int b);

  // The box of the blocks of block row rb.
  void MeasureRow(int rb);

  // Grows reach by the corners of block b's cells that have a corner in d.
  void Reach(int b, const RECT& d, RECT& reach);

  Key key_;
  VisibleCellRange v_;
  int size_ = 8, colBlocks_ = 0, rowBlocks_ = 0;
  int colLo_ = 0, rowLo_ = 0, colHi_ = 0, rowHi_ = 0;
  std::vector<Box> boxes_;
  std::vector<Box> rowBoxes_;  // per row of blocks, the box of its blocks' boxes
  std::vector<int> hitInner_;
  std::vector<Corner> corners_;  // Reach's scratch
};
