/*
 * Rewrites the heights and paint of gStockGrid node by node to shift, cut, crop, turn, move, thin
 * or turn over the stock. An edit gives up early when HasStock finds no grid, takes its input from
 * the other pair (or the current one in place), writes the current pair, and updates the grid's
 * extents or Z limits to match. The backup must be fresh beforehand, because stale contents of the
 * other pair would become the new stock; the reversal alone reads the current pair and uses the
 * other as scratch. The crop ends in the same ApplyZCut as the Z-range cut.
 */
#include "stock/stock_edits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "stock/stock_backup.h"
#include "view/view_camera.h"

ZCutSettings gZCut;
MoveSettings gMove;
int gRotateMirrorMode = ROTATE_90;
ReverseSettings gReverse;

namespace {

// The clamp keeps a negative nodeCount from turning into a huge size_t that the loops would run
// to.
size_t NodeCount() { return static_cast<size_t>(std::max(gStockGrid.nodeCount, 0)); }

// Where an edit reads: the other pair, which the caller has just made a copy of
// the current one, or the current pair itself without backup layers.
const float* SourceHeights() {
  const float* other = OtherHeightLayer();
  return other != nullptr ? other : gStockGrid.heights;
}
const uint8_t* SourcePaint() {
  const uint8_t* other = OtherPaintLayer();
  return other != nullptr ? other : gStockGrid.paint;
}

// The other edits rely on this test for valid pointers and at least one node; the helpers below do
// not repeat it.
bool HasStock() { return gStockGrid.heights != nullptr && gStockGrid.paint != nullptr && gStockGrid.nodeCount > 0; }

// The pass after a downward shift: top Z anew and the bottom under the lowest node.
void RederiveAfterDownwardShift() {
  StockGrid& g = gStockGrid;
  // The old top is dropped first, since it may lie above the lowered nodes.
  g.topZ = -99999999.9;
  for (size_t k = 0; k < NodeCount(); ++k) {
    const double h = g.heights[k];
    if (k == 0 || h > g.topZ) g.topZ = h;  // the first node sets it, however low
    // Lowers bottomZ and baseZ together and never raises them: with baseZ 0, nodes at 3 leave it
    // at 0, while a node at -2 takes both to -2.
    if (h < g.baseZ) {
      g.bottomZ = h;
      g.baseZ = h;
    }
  }
}

// Moves nodes by the offset value, either the whole grid or only nodes with the penki bit in the
// source paint. Skipped nodes are still copied from the source, so the current pair is complete
// whichever layer was read.
void ShiftNodes(bool paintedOnly) {
  StockGrid& g = gStockGrid;
  if (!HasStock()) return;
  const float value = gDefineSettings.offsetValue;
  const float* src = SourceHeights();
  const uint8_t* srcPaint = SourcePaint();
  g.markState = 0;
  size_t shifted = 0;
  for (size_t k = 0; k < NodeCount(); ++k) {
    if (paintedOnly && !(srcPaint[k] & PAINT_PENKI)) {
      g.heights[k] = src[k];
      g.paint[k] = srcPaint[k];
      continue;
    }
    g.heights[k] = src[k] + value;
    g.paint[k] = 0;
    if (g.cutLineNumbers != nullptr) g.cutLineNumbers[k] = 0;
    // A running maximum is enough for an upward shift, because the old topZ can only be exceeded.
    // It cannot follow a falling surface, hence the second pass for negative values.
    g.topZ = std::max(g.topZ, static_cast<double>(g.heights[k]));
    ++shifted;
  }
  // A plain block whose marked nodes alone moved is a plain block no longer: a
  // save would otherwise keep only the first node's height.
  if (paintedOnly && shifted > 0 && shifted < NodeCount() && g.state == STOCK_STATE_BLOCK)
    g.state = STOCK_STATE_CUT;
  if (value < 0.0f) RederiveAfterDownwardShift();
}

// gZCut over nodes read from src/srcPaint and written to the current layers (the
// same arrays when the edit works in place).
void ApplyZCut(const float* src, const uint8_t* srcPaint) {
  StockGrid& g = gStockGrid;
  const ZCutSettings& z = gZCut;
  // Taken before bottomZ is overwritten at the end, and as a float so that the equality test below
  // compares like with like.
  const float bottom = static_cast<float>(g.bottomZ);
  size_t kept = 0;
  for (size_t k = 0; k < NodeCount(); ++k) {
    const float c = src[k];
    float h = c;
    bool changed = true;
    // With cutPartToBottom a node exactly at cutZ is cut too; otherwise it stays and counts as
    // kept. For cutZ 40 and bottom 0, a node at 40 drops to 0 in the first case and remains 40 in
    // the second.
    if (z.cutPartToBottom ? c >= z.cutZ : c > z.cutZ) {
      h = z.cutPartToBottom ? bottom : z.cutZ;
    } else if (z.bottomPartToMinimum && c == bottom) {
      h = z.minZ;
    } else if (c < z.minZ) {
      h = z.minZ;
    } else {
      changed = false;
      ++kept;
    }
    g.heights[k] = h;
    if (changed) {
      g.paint[k] = 0;
      if (g.cutLineNumbers != nullptr) g.cutLineNumbers[k] = 0;
      // The first changed node takes markState from 1 to 2; if no node is kept, it ends as 0 after
      // the loop.
      if (g.markState == 1) g.markState = 2;
    } else {
      g.paint[k] = srcPaint[k];
    }
  }
  if (kept == 0) g.markState = 0;
  // The limits become the requested values, not measured ones, so topZ can lie above the highest
  // node left.
  g.topZ = z.cutZ;
  g.bottomZ = z.minZ;
  g.baseZ = z.minZ;
}

}  // namespace

double HighestStockHeight(double none) {
  const StockGrid& g = gStockGrid;
  if (NodeCount() == 0 || g.heights == nullptr) return none;
  double top = g.heights[0];
  for (size_t k = 1; k < NodeCount(); ++k) top = std::max(top, static_cast<double>(g.heights[k]));
  return top;
}

bool StockHeightRange(double* lowest, double* highest) {
  const StockGrid& g = gStockGrid;
  if (NodeCount() == 0 || g.heights == nullptr) return false;
  // NodeCount was found to be above zero, so both iterators point at real nodes and may be
  // dereferenced.
  const auto [lo, hi] = std::minmax_element(g.heights, g.heights + NodeCount());
  *lowest = *lo;
  *highest = *hi;
  return true;
}

void ShiftStockZ() { ShiftNodes(false); }

void ShiftPaintedCellsZ() { ShiftNodes(true); }

void CutStockZRange() {
  if (!HasStock()) return;
  ApplyZCut(SourceHeights(), SourcePaint());
}

void CropStockXY(double xmin, double ymin, double xmax, double ymax) {
  StockGrid& g = gStockGrid;
  if (!HasStock()) return;
  const double inv = 1.0 / g.pitch;
  // The added tenth absorbs rounding just below a node: 2.95 pitches from the origin gives 3.05
  // and so index 3, while 2.85 gives 2.95 and index 2.
  int i0 = static_cast<int>(std::trunc((xmin - g.originX) * inv + 0.1));
  int i1 = static_cast<int>(std::trunc((xmax - g.originX) * inv + 0.1));
  int j0 = static_cast<int>(std::trunc((ymin - g.originY) * inv + 0.1));
  int j1 = static_cast<int>(std::trunc((ymax - g.originY) * inv + 0.1));
  // A rectangle reaching past the grid is taken on the grid: nothing outside it
  // can be copied.
  if (i0 < 0) {
    // The edge moves with the index, because xmin becomes the new origin and must be the place of
    // column i0.
    i0 = 0;
    xmin = g.originX;
  }
  if (j0 < 0) {
    j0 = 0;
    ymin = g.originY;
  }
  if (i1 > g.maxI) {
    i1 = g.maxI;
    xmax = g.originX + i1 * g.pitch;
  }
  if (j1 > g.maxJ) {
    j1 = g.maxJ;
    ymax = g.originY + j1 * g.pitch;
  }
  // Up to here only local values have changed, so leaving now keeps grid, box and view as they
  // were.
  if (i1 - i0 < 1 || j1 - j0 < 1) return;

  // The view centre is measured from the stock's origin, so it goes back by the width cut off at
  // the low side. This must happen while originX and originY still hold the old corner.
  if (i0 > 0) gView.centre[0] -= xmin - g.originX;
  if (j0 > 0) gView.centre[1] -= ymin - g.originY;

  const float* src = SourceHeights();
  const uint8_t* srcPaint = SourcePaint();
  const int nx = g.nx;
  const int newNx = i1 - i0 + 1;
  // Rows move only toward the start, so the in-place copy never overwrites a
  // node it still has to read.
  for (int j = j0; j <= j1; ++j) {
    const size_t from = static_cast<size_t>(i0) + static_cast<size_t>(j) * nx;
    const size_t to = static_cast<size_t>(j - j0) * newNx;
    // Without backup layers source and target are the same array and a row can overlap its own
    // target, which memmove allows and memcpy does not.
    std::memmove(g.heights + to, src + from, newNx * sizeof(float));
    std::memmove(g.paint + to, srcPaint + from, newNx);
    if (g.cutLineNumbers != nullptr)
      std::memmove(g.cutLineNumbers + to, g.cutLineNumbers + from, newNx * sizeof(int32_t));
  }
  double* box = WorkBox();
  box[0] = g.originX = xmin;
  box[1] = g.originY = ymin;
  g.maxX = xmax;
  g.maxY = ymax;
  g.nx = newNx;
  g.ny = j1 - j0 + 1;
  g.nodeCount = g.nx * g.ny;
  g.maxI = i1 - i0;
  g.maxJ = j1 - j0;

  // The search runs over nodeCount, so it has to follow the new counts; earlier it would include
  // leftovers beyond the cropped rows.
  g.topZ = HighestStockHeight(-9999999.0);
  const ZCutSettings& z = gZCut;
  const bool zCutChangesNothing = g.topZ <= z.cutZ && !(z.cutPartToBottom && g.topZ == z.cutZ) &&
                                  z.minZ == static_cast<float>(g.baseZ);
  if (zCutChangesNothing) return;
  // Reads the current pair, not the other one, which still holds the uncropped layout with the old
  // row length.
  ApplyZCut(g.heights, g.paint);
}

// A turn writes nodes in an order that would overwrite others not yet read, so it needs a separate
// source: the other pair, or a temporary copy where there is none.
int RotateMirrorStock() {
  StockGrid& g = gStockGrid;
  if (!HasStock()) return 1;
  const size_t n = NodeCount();
  std::vector<float> copyHeights;
  std::vector<uint8_t> copyPaint;
  const float* src = OtherHeightLayer();
  const uint8_t* srcPaint = OtherPaintLayer();
  if (src == nullptr) {
    try {
      copyHeights.assign(g.heights, g.heights + n);
      copyPaint.assign(g.paint, g.paint + n);
    } catch (const std::bad_alloc&) {
      return 0;  // without the copy the grid would be scrambled; it stays as it was
    }
    src = copyHeights.data();
    srcPaint = copyPaint.data();
  }
  const int mode = gRotateMirrorMode;
  const bool quarterTurn = mode == ROTATE_90 || mode == ROTATE_MINUS_90;
  // After a quarter turn a row holds the old ny nodes. With nx 4 and ny 3, ROTATE_90 sends node
  // (3, 0) to column 2, row 3, which is index 2 + 3 * 3 = 11, the last of 12.
  const int rowLength = quarterTurn ? g.ny : g.nx;
  for (int j = 0; j < g.ny; ++j) {
    for (int i = 0; i < g.nx; ++i) {
      int col = i, row = j;
      switch (mode) {
        case ROTATE_90: col = g.maxJ - j; row = i; break;
        case ROTATE_180: col = g.maxI - i; row = g.maxJ - j; break;
        case ROTATE_MINUS_90: col = j; row = g.maxI - i; break;
        case MIRROR_X: col = g.maxI - i; break;
        case MIRROR_Y: row = g.maxJ - j; break;
        default: break;
      }
      const size_t from = static_cast<size_t>(i) + static_cast<size_t>(j) * g.nx;
      const size_t to = static_cast<size_t>(col) + static_cast<size_t>(row) * rowLength;
      g.heights[to] = src[from];
      g.paint[to] = srcPaint[from];
    }
  }
  double* box = WorkBox();
  // A mirror keeps the other axis where the stock lies, whatever the box holds
  // (a stock fitted to the NC program's extents leaves the box as it was).
  switch (mode) {
    // The turn is about machine zero, taking (x, y) to (-y, x), so the new minimum corner is
    // (-maxY, originX). A stock over X 10..40 and Y 0..20 comes to start at X -20, Y 10.
    case ROTATE_90: box[0] = -g.maxY; box[1] = g.originX; break;
    case ROTATE_180: box[0] = -g.maxX; box[1] = -g.maxY; break;
    case ROTATE_MINUS_90: box[0] = g.originY; box[1] = -g.maxX; break;
    case MIRROR_X: box[0] = -g.maxX; box[1] = g.originY; break;
    case MIRROR_Y: box[0] = g.originX; box[1] = -g.maxY; break;
    default: break;
  }
  // The origin is replaced only after the switch, whose cases read the old origin and maxima.
  g.originX = box[0];
  g.originY = box[1];
  box[3] = g.maxX = g.originX + g.maxI * g.pitch;
  box[4] = g.maxY = g.originY + g.maxJ * g.pitch;
  // The cut line numbers were not turned with the nodes and would now belong to the wrong places.
  ClearBlockNumbers();
  return 1;
}

// Only computes the new place and changes nothing, so it can be called to test a move before it is
// made.
StockPlace PlaceAfterMove() {
  const StockGrid& g = gStockGrid;
  StockPlace p;
  if (gMove.mode == MOVE_POSITION) {
    const double* q = gMove.position;
    // The base, not the top, lands on the given Z: with baseZ 5, topZ 55 and position Z 100 the
    // heights shift by 95 and the top becomes 150.
    p.heightShift = q[2] - g.baseZ;
    p.originX = q[0];
    p.originY = q[1];
    p.bottomZ = q[2];
    p.topZ = q[2] + g.topZ - g.baseZ;
    p.baseZ = q[2];
  } else {
    const double* s = gMove.shift;
    p.heightShift = s[2];
    p.originX = g.originX + s[0];
    p.originY = g.originY + s[1];
    p.bottomZ = g.bottomZ + s[2];
    p.topZ = g.topZ + s[2];
    p.baseZ = g.baseZ + s[2];
  }
  p.maxX = p.originX + g.pitch * (g.nx - 1);
  p.maxY = p.originY + g.pitch * (g.ny - 1);
  return p;
}

int MoveStock() {
  StockGrid& g = gStockGrid;
  if (!HasStock()) return g.ny - 1;
  const float* src = SourceHeights();
  // The whole place is worked out before the first field is written, since it depends on the old
  // origin, base and top.
  const StockPlace p = PlaceAfterMove();
  g.originX = p.originX;
  g.originY = p.originY;
  g.bottomZ = p.bottomZ;
  g.topZ = p.topZ;
  g.baseZ = p.baseZ;
  g.maxX = p.maxX;
  g.maxY = p.maxY;
  const float shift = static_cast<float>(p.heightShift);
  for (size_t k = 0; k < NodeCount(); ++k) g.heights[k] = src[k] + shift;
  double* box = WorkBox();
  box[0] = g.originX;
  box[1] = g.originY;
  box[2] = g.bottomZ;
  box[3] = g.maxX;
  box[4] = g.maxY;
  box[5] = g.topZ;
  return g.ny - 1;
}

int ThinStockGrid() {
  StockGrid& g = gStockGrid;
  const int k = gDefineSettings.thinCount;
  if (!HasStock() || k < 2) return g.ny - 1;
  // Counts the nodes left along an axis. For maxIndex 10 and k 4 these are 0, 4 and 8, so 3; with
  // the edge added 10 is kept as well, making 4.
  auto thinnedCount = [k](int maxIndex, int addEdge) {
    const int q = maxIndex / k;
    int count = q + 1;
    if (addEdge && q * k < maxIndex) ++count;
    return std::max(count, 2);  // a grid keeps two nodes along each axis
  };
  const int newNx = thinnedCount(g.maxI, gDefineSettings.thinXEdge);
  const int newNy = thinnedCount(g.maxJ, gDefineSettings.thinYEdge);
  const float* src = SourceHeights();
  const uint8_t* srcPaint = SourcePaint();
  // Every node is read from an index at or after the one it is written to, so
  // the copy in increasing order never overwrites a node still to be read.
  for (int r = 0; r < newNy; ++r) {
    const size_t oldRow = static_cast<size_t>(std::min(r * k, g.maxJ)) * g.nx;
    for (int c = 0; c < newNx; ++c) {
      // The clamp turns an index past the end into the last node: in the case of 10 and 4, the
      // fourth column asks for 12 and gets 10.
      const size_t from = oldRow + static_cast<size_t>(std::min(c * k, g.maxI));
      const size_t to = static_cast<size_t>(r) * newNx + c;
      g.heights[to] = src[from];
      g.paint[to] = srcPaint[from];
      if (g.cutLineNumbers != nullptr) g.cutLineNumbers[to] = g.cutLineNumbers[from];
    }
  }
  g.pitch *= k;
  g.cellArea = g.pitch * g.pitch;
  g.nx = newNx;
  g.ny = newNy;
  g.maxI = newNx - 1;
  g.maxJ = newNy - 1;
  g.nodeCount = newNx * newNy;
  g.maxX = g.originX + g.maxI * g.pitch;
  g.maxY = g.originY + g.maxJ * g.pitch;
  // The table holds node distances from the origin, so it is refilled at the new pitch, far enough
  // for the longer axis.
  if (g.coords != nullptr)
    for (int m = 0; m < std::max(g.nx, g.ny); ++m) g.coords[m] = m * g.pitch;
  g.topZ = HighestStockHeight(-9999999.0);
  return g.maxJ;
}

void ReverseStock(int direction) {
  StockGrid& g = gStockGrid;
  if (!HasStock()) return;
  const size_t n = NodeCount();
  const double highest = HighestStockHeight(-999999.0);
  // Subtracting from t turns the relief over and puts the former highest node 10 above the bottom.
  // With bottomZ 0 and highest 50, t is 60: a node at 50 becomes 10 and one at 0 becomes 60.
  const float t = static_cast<float>(10.0 + g.bottomZ + highest);
  const uint8_t mask = static_cast<uint8_t>((gReverse.keepPenki ? 0x01 : 0) | (gReverse.keepPenColour ? 0x0E : 0) |
                                            (gReverse.keepCutDirection ? 0xF0 : 0));
  std::vector<float> scratchHeights;
  std::vector<uint8_t> scratchPaint;
  float* outHeights = OtherHeightLayer();
  uint8_t* outPaint = OtherPaintLayer();
  if (outHeights == nullptr) {
    try {
      scratchHeights.resize(n);
      scratchPaint.resize(n);
    } catch (const std::bad_alloc&) {
      // No grid field has been written yet, so the stock is unchanged.
      return;
    }
    outHeights = scratchHeights.data();
    outPaint = scratchPaint.data();
  }
  for (int j = 0; j < g.ny; ++j) {
    for (int i = 0; i < g.nx; ++i) {
      const size_t from = static_cast<size_t>(i) + static_cast<size_t>(j) * g.nx;
      // The target is the mirrored column for direction 1 and the mirrored row for any other
      // value: with maxI 9, column 2 goes to column 7.
      const size_t to = direction == 1 ? static_cast<size_t>(g.maxI - i) + static_cast<size_t>(j) * g.nx
                                       : static_cast<size_t>(i) + static_cast<size_t>(g.maxJ - j) * g.nx;
      outHeights[to] = t - g.heights[from];
      outPaint[to] = g.paint[from] & mask;
      if (g.cutLineNumbers != nullptr) g.cutLineNumbers[from] = 0;
      g.topZ = std::max(g.topZ, static_cast<double>(outHeights[to]));
    }
  }
  // The result was built outside the current pair because that pair was its source; only now may
  // it be overwritten.
  std::memcpy(g.heights, outHeights, n * sizeof(float));
  std::memcpy(g.paint, outPaint, n);
}

void ResetStockEditGlobals() {
  gZCut = ZCutSettings{};
  gMove = MoveSettings{};
  gRotateMirrorMode = ROTATE_90;
  gReverse = ReverseSettings{};
}
