/*
 * Compares the stock's height grid with the basic model node by node and draws, paints or measures
 * the difference. Drawing and painting read gBasicModel.heights with the stock's own index, k = i
 * + j * nx, so the two grids have to share one lattice. The measurement uses the same array when
 * it is there; otherwise it reads the heights from the file at gBasicModelPath, once that file's
 * lattice has been checked against the stock's. Both routes end in SearchNearest, which gets its
 * model rows through a callback.
 */
#include "stock/difference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "definitions/settings.h"
#include "definitions/settings_requests.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "stock/difference_state.h"
#include "stock/dmf_file.h"
#include "stock/reference_model.h"
#include "stock/surface_offset.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/stock_pick.h"
#include "view/view_camera.h"

int gDifferenceDisplay = 0;

namespace {

void ClipToView(HDC hdc) {
  // SelectClipRgn with a null region would remove the clipping, so without a view region the
  // context keeps what it has.
  if (hdc != nullptr && gCanvas.viewRegion != nullptr) SelectClipRgn(hdc, gCanvas.viewRegion);
}

// Grid lines j = 0, s, 2s, ... and always the last one.
template <typename Visit>
void WalkDrawnNodes(Visit visit) {
  const StockGrid& g = gStockGrid;
  // A step below 1 would keep the loops from advancing.
  const int s = std::max(1, gDrawLattice.step);
  for (int j = 0;; j += s) {
    // With maxJ = 10 and s = 4 the lines are 0, 4, 8 and 10. The overshoot is pulled back to the
    // last line, and the break at equality ends the walk there; i goes the same way.
    if (j > g.maxJ) j = g.maxJ;
    for (int i = 0;; i += s) {
      if (i > g.maxI) i = g.maxI;
      visit(i, j);
      if (i == g.maxI) break;
    }
    if (j == g.maxJ) break;
  }
}

}  // namespace

int DrawDifferenceLines(HDC hdc, int side) {
  const StockGrid& g = gStockGrid;
  const float* model = gBasicModel.heights;
  if (gBatchMode || hdc == nullptr || model == nullptr || g.heights == nullptr || g.nodeCount <= 0) return 0;
  ClipToView(hdc);
  HGDIOBJ previous = nullptr;
  HPEN current = nullptr;
  const DrawLattice& d = gDrawLattice;
  WalkDrawnNodes([&](int i, int j) {
    // Returning leaves out this node only; the walk goes on.
    if (i < d.minCol || i > d.maxCol || j < d.minRow || j > d.maxRow) return;
    const int k = i + j * g.nx;
    const float m = model[k], h = g.heights[k];
    // Equal heights would give a line of no length.
    if (m == BASIC_MODEL_NO_HEIGHT || m == h) return;
    const bool plus = h > m;
    if (plus ? side < 0 : side > 0) return;
    HPEN pen = plus ? gGdi.plusPen : gGdi.minusPen;
    // The pen is selected only when the sign changes between nodes. The first selection yields the
    // context's own pen, which is put back at the end.
    if (pen != current) {
      HGDIOBJ was = SelectObject(hdc, pen);
      if (previous == nullptr) previous = was;
      current = pen;
    }
    POINT line[2];
    std::int16_t x, y;
    const double px = i * g.pitch, py = j * g.pitch;
    ProjectPointShort(px, py, m, &x, &y);
    line[0] = POINT{x, y};
    ProjectPointShort(px, py, h, &x, &y);
    line[1] = POINT{x, y};
    Polyline(hdc, line, 2);
  });
  if (previous != nullptr) SelectObject(hdc, previous);
  return 0;
}

void DrawDifferenceLinesForDisplay(HDC hdc) {
  if (gDifferenceDisplay == 1) DrawDifferenceLines(hdc, 0);
  else if (gDifferenceDisplay == 2) DrawDifferenceLines(hdc, 1);
  else if (gDifferenceDisplay == 3) DrawDifferenceLines(hdc, -1);
}

int MarkCellsBeyondBasicModel(HDC hdc, int* marks) {
  StockGrid& g = gStockGrid;
  const float* model = gBasicModel.heights;
  if (marks == nullptr || model == nullptr || g.heights == nullptr) return 0;
  ClipToView(hdc);
  // Nodes the loop skips for want of a model height keep this 0.
  std::fill(marks, marks + g.nodeCount, 0);
  const DefineSettings& d = gDefineSettings;
  gDifferencePen = d.differencePen >= 1 && d.differencePen <= 7 ? d.differencePen : 0;
  const double m = d.differenceMargin;
  const bool plusArea = d.differenceArea >= 0;
  std::vector<float> offsetModel;
  // A margin beyond the range of the heights' floats offsets the model out of
  // every node's reach, which the comparison along the height tells as well.
  if (d.differenceDirection == 1 && std::isfinite(static_cast<float>(m))) {
    // Filled only for the comparison along the normals; left empty, it tells the loop to compare
    // along the height.
    offsetModel.assign(model, model + g.nodeCount);
    OffsetHeightGridCopy(offsetModel.data(), plusArea ? m : -m);
  }
  for (int k = 0; k < g.nodeCount; ++k) {
    if (model[k] == BASIC_MODEL_NO_HEIGHT) continue;
    const double h = g.heights[k];
    bool beyond;
    if (offsetModel.empty()) {
      // The comparison is strict: with model 5 and margin 0.25 a stock height of 5.25 is not
      // beyond, 5.5 is. In the minus area 4.75 is not, 4.5 is.
      beyond = plusArea ? h - m > model[k] : h + m < model[k];
    } else {
      const float shifted = offsetModel[k];
      // A node the offset leaves without a height is neither painted nor cleared, and its mark
      // stays 0.
      if (shifted == BASIC_MODEL_NO_HEIGHT) continue;
      beyond = plusArea ? shifted < h : shifted > h;
    }
    if (beyond) {
      SetCellPaint(g.paint[k]);
      marks[k] = 1;
    } else if (d.differenceKeepSameColor) {
      // differenceKeepSameColor is 1 for KEEP SAME COLOR NO: the colour goes.
      ClearCellPaint(g.paint[k]);
    }
  }
  return 0;
}

namespace {

// Steps 4 to 6 of the measurement: the search around (i, j) when the model
// lies more than a pitch away.
void SearchNearest(int i, int j, float h, float d, const float* (*row)(int, void*), void* context, float* dz,
                   float* dist, double nearestPoint[3]) {
  const StockGrid& g = gStockGrid;
  *dz = d;
  // Within one pitch the vertical difference counts as the distance, and nearestPoint stays where
  // the caller put it, on the model at this node.
  if (std::fabs(d) <= g.pitch) {
    *dist = d;
    if (std::fabs(d) < 1e-06f) *dz = *dist = 0.0f;
    return;
  }
  double best = std::fabs(d);
  // A node farther away in plan than |d| cannot beat the vertical distance, which bounds the
  // search: d = 2.5 at pitch 1 gives r = 3.
  const int r = static_cast<int>(std::ceil(std::fabs(d) / g.pitch));
  for (int jj = std::max(0, j - r); jj <= std::min(g.maxJ, j + r); ++jj) {
    const float* model = row(jj, context);
    if (model == nullptr) continue;
    for (int ii = std::max(0, i - r); ii <= std::min(g.maxI, i + r); ++ii) {
      const double G = model[ii];
      const double planar = ((ii - i) * (ii - i) + (jj - j) * (jj - j)) * g.pitch * g.pitch;
      // A model node on the other side of the stock height means that the model passes through
      // height h on the way there, so only the distance in plan counts and the point is set at h.
      // With h = 10, d = 3 and a model height of 12 two pitches of 1 away, the candidate is 2.
      const bool sameSide = (G <= h && d >= 0.0f) || (G > h && d < 0.0f);
      const double candidate = sameSide ? std::sqrt(planar + (h - G) * (h - G)) : std::sqrt(planar);
      if (candidate < best) {
        best = candidate;
        nearestPoint[0] = ii * g.pitch;
        nearestPoint[1] = jj * g.pitch;
        nearestPoint[2] = sameSide ? G : h;
      }
    }
  }
  *dist = static_cast<float>(d < 0.0f ? -best : best);
}

const float* MemoryRow(int jj, void*) { return gBasicModel.heights + static_cast<size_t>(jj) * gStockGrid.nx; }

// context is the vector of model heights, which has to hold the stock's nx * ny values.
const float* FileRow(int jj, void* context) {
  const std::vector<float>& all = *static_cast<std::vector<float>*>(context);
  return all.data() + static_cast<size_t>(jj) * gStockGrid.nx;
}

// Sets *i and *j even when it returns false; they are valid indices only on true.
bool PickedNode(int* i, int* j) {
  const StockGrid& g = gStockGrid;
  *i = gStockPick.nodeI;
  *j = gStockPick.nodeJ;
  return *i >= 0 && *i <= g.maxI && *j >= 0 && *j <= g.maxJ && g.heights != nullptr;
}

}  // namespace

int MeasureDeviationInMemory(float* dz, float* dist, double modelPoint[3], double nearestPoint[3]) {
  const StockGrid& g = gStockGrid;
  *dz = 0.0f;
  int i, j;
  if (!PickedNode(&i, &j) || gBasicModel.heights == nullptr) return 1;
  const int k = i + j * g.nx;
  const float M = gBasicModel.heights[k];
  // Up to here only *dz has been set, so on 1 or 2 the caller must not use dist or the points.
  if (M == BASIC_MODEL_NO_HEIGHT) return 2;
  const float h = g.heights[k];
  const float d = h - M;
  modelPoint[0] = nearestPoint[0] = i * g.pitch;
  modelPoint[1] = nearestPoint[1] = j * g.pitch;
  modelPoint[2] = nearestPoint[2] = M;
  if (g.state == STOCK_STATE_BLOCK) {
    *dz = *dist = d;
    return 0;
  }
  SearchNearest(i, j, h, d, MemoryRow, nullptr, dz, dist, nearestPoint);
  return 0;
}

int MeasureDeviationAtPickedCell(float* dz, float* dist, double modelPoint[3], double nearestPoint[3]) {
  if (gBasicModel.heights != nullptr) return MeasureDeviationInMemory(dz, dist, modelPoint, nearestPoint);
  const StockGrid& g = gStockGrid;
  *dz = 0.0f;
  int i, j;
  if (!PickedNode(&i, &j)) return 1;
  const std::string& path = gBasicModelPath;
  // The check closes the file again, so it is opened anew for the reading.
  const int match = CheckDmfMatchesStock(path);
  if (match != 0) return match;
  if (!OpenDmfFile(path)) return 1;
  double origin[3];
  int nx = 0, ny = 0;
  double pitch = 0.0;
  // The file lies on the stock's lattice: read whole, it is no larger than the stock.
  std::vector<float> model(static_cast<size_t>(g.nodeCount), BASIC_MODEL_NO_HEIGHT);
  // The model form of the header reader leaves gDmfPlacement to the stock. The file is closed
  // before the result is looked at, so a failed read does not leave it open.
  const bool read = ReadDmfModelHeader(origin, &nx, &ny) && ReadDmfHeights(g.nx, g.ny, &pitch, model.data());
  CloseDmfFile();
  if (!read) return 1;
  const int k = i + j * g.nx;
  const float M = model[k];
  const float h = g.heights[k];
  const float d = h - M;
  modelPoint[0] = nearestPoint[0] = i * g.pitch;
  modelPoint[1] = nearestPoint[1] = j * g.pitch;
  modelPoint[2] = nearestPoint[2] = M;
  // Under a flat model the nearest point lies straight below or above, so no search is needed.
  bool uniform = std::all_of(model.begin(), model.end(), [&](float z) { return z == M; });
  if (uniform) {
    *dz = *dist = d;
    return 0;
  }
  SearchNearest(i, j, h, d, FileRow, &model, dz, dist, nearestPoint);
  return 0;
}

namespace {
// The view's NC-search click measures through this from the start.
const bool kDeviationMeasureInstalled = (gMeasureDeviation = MeasureDeviationAtPickedCell, true);
}  // namespace
