/*
 * Turns a click into a grid node by walking the projected cells from the nearest back, then
 * derives the point, section radii, distances and deviation shown for it. PickStockPoint drives
 * the rest: it asks PickStockCellAtCursor for the node, updates gRecordedPoints, gMeasure and the
 * watched node according to gMouseMode, and paints last, because the panel cells read what was
 * just stored. The search relies on the draw lattice and the screen coordinates left by the last
 * projection, so it finds nothing before those exist.
 */
#include "view/stock_pick.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "definitions/settings.h"
#include "definitions/sound_slots.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "platform/os/clock.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "view/cell_walk.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/measure_result.h"
#include "view/paint_cycle.h"
#include "view/recorded_points.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

StockPick gStockPick;
// While this is null, DrawDeviation takes the result as 1, the same as for no picked node.
DeviationMeasure gMeasureDeviation = nullptr;
MeasureResult gMeasure;

namespace {

// Sleep(0) gives up the rest of the time slice after the sound is started.
void PlayPickSound(int slot) {
  if (!gDefineSettings.sound) return;
  PlaySoundOnce(slot);
  Sleep(0);
}

// Heights lie row by row along i and the index is not checked, so MeasureRadii clamps both
// coordinates first.
float HeightAt(int i, int j) { return gStockGrid.heights[i + j * gStockGrid.nx]; }

// Reverse of the drawing walk, nearest cells first; stops at the first cell
// whose screen box holds (x, y).
bool FindCellNode(int x, int y, int* outI, int* outJ) {
  const DrawLattice& L = gDrawLattice;
  const StockGrid& g = gStockGrid;
  if (L.lastColCell < 0 || L.lastRowCell < 0 || g.screenXY == nullptr) return false;
  // The visible range can run in either direction, hence min and max; clamping keeps a range that
  // reaches past the lattice on existing cells.
  const int colLo = std::clamp(std::min(L.visColFirstCell, L.visColLastCell), 0, L.lastColCell);
  const int colHi = std::clamp(std::max(L.visColFirstCell, L.visColLastCell), 0, L.lastColCell);
  const int rowLo = std::clamp(std::min(L.visRowFirstCell, L.visRowLastCell), 0, L.lastRowCell);
  const int rowHi = std::clamp(std::max(L.visRowFirstCell, L.visRowLastCell), 0, L.lastRowCell);
  // Drawing goes from far to near, so the opposite direction meets the nearest cell first. Where
  // cells overlap on the screen, the first hit is the one left visible.
  const int colDir = L.colDir < 0 ? 1 : -1, rowDir = L.rowDir < 0 ? 1 : -1;  // reversed
  const int colStart = colDir > 0 ? colLo : colHi, colEnd = colDir > 0 ? colHi : colLo;
  const int rowStart = rowDir > 0 ? rowLo : rowHi, rowEnd = rowDir > 0 ? rowHi : rowLo;
  const std::int16_t* sxs = g.screenXY;
  // screenXY holds the x of every node, then the y of every node, so y starts nodeCount entries
  // later.
  const std::int16_t* sys = g.screenXY + g.nodeCount;
  auto test = [&](int c, int r) {
    // With step 4, cell 2 spans nodes 8 to 12; the last cell ends at maxI instead, since the grid
    // need not be a multiple of the step.
    const int i0 = c * L.step, i1 = c == L.lastColCell ? g.maxI : i0 + L.step;
    const int j0 = r * L.step, j1 = r == L.lastRowCell ? g.maxJ : j0 + L.step;
    const int ni[4] = {i0, i1, i0, i1}, nj[4] = {j0, j0, j1, j1};
    int sx[4], sy[4];
    for (int k = 0; k < 4; ++k) {
      const int idx = ni[k] + nj[k] * g.nx;
      sx[k] = sxs[idx];
      sy[k] = sys[idx];
    }
    // This tests the bounding box of the four corners, not the exact outline, and its edges count
    // as inside.
    if (x < *std::min_element(sx, sx + 4) || x > *std::max_element(sx, sx + 4) ||
        y < *std::min_element(sy, sy + 4) || y > *std::max_element(sy, sy + 4))
      return false;
    // The nearest corner is chosen by |dx| + |dy|; on a tie the earlier corner stays. Only drawn
    // corners can result, so a coarse step skips the nodes between them.
    int best = 0, bestDist = std::abs(sx[0] - x) + std::abs(sy[0] - y);
    for (int k = 1; k < 4; ++k) {
      const int d = std::abs(sx[k] - x) + std::abs(sy[k] - y);
      if (d < bestDist) best = k, bestDist = d;
    }
    *outI = ni[best];
    *outJ = nj[best];
    return true;
  };
  // The nesting has to match that of the drawing walk for the current sector, or the reversed
  // order would no longer be nearest first.
  const bool columnsOuter = ColumnsOuter(gView.sector);
  const int outerStart = columnsOuter ? colStart : rowStart, outerEnd = columnsOuter ? colEnd : rowEnd;
  const int innerStart = columnsOuter ? rowStart : colStart, innerEnd = columnsOuter ? rowEnd : colEnd;
  const int outerDir = columnsOuter ? colDir : rowDir, innerDir = columnsOuter ? rowDir : colDir;
  // The end is tested after the cell, so both ends are included and a range of a single cell is
  // still visited once.
  for (int o = outerStart;; o += outerDir) {
    for (int n = innerStart;; n += innerDir) {
      if (columnsOuter ? test(o, n) : test(n, o)) return true;
      if (n == innerEnd) break;
    }
    if (o == outerEnd) break;
  }
  return false;
}

// Both sections need a neighbour on each side, so a node on the edge is measured one node further
// in: with nx = 100, i = 0 uses 1 and i = 99 uses 98.
void MeasureRadii(int i, int j) {
  const StockGrid& g = gStockGrid;
  const int ci = std::clamp(i, 1, std::max(1, g.nx - 2));
  const int cj = std::clamp(j, 1, std::max(1, g.ny - 2));
  // A grid one node wide has no neighbours on that axis: the section is flat.
  if (g.nx < 3) {
    gMeasure.radiusX = FLAT_SECTION_RADIUS;
  } else {
    const int cjx = std::clamp(j, 0, g.ny - 1);
    const float c = HeightAt(ci, cjx);
    gMeasure.radiusX = SectionRadius(HeightAt(ci - 1, cjx) - c, HeightAt(ci + 1, cjx) - c, g.pitch, g.cellArea);
  }
  if (g.ny < 3) {
    gMeasure.radiusY = FLAT_SECTION_RADIUS;
  } else {
    const int ciy = std::clamp(i, 0, g.nx - 1);
    const float c = HeightAt(ciy, cj);
    gMeasure.radiusY = SectionRadius(HeightAt(ciy, cj - 1) - c, HeightAt(ciy, cj + 1) - c, g.pitch, g.cellArea);
  }
}

void DrawLine(HDC dc, int x0, int y0, int x1, int y1) {
  const POINT p[2] = {{x0, y0}, {x1, y1}};
  Polyline(dc, p, 2);
}

// Results 1 and 2 change only the panel cells, and other nonzero results draw nothing. On 0, lines
// run from the picked node to the model point and, when dist is nonzero, to the nearest point; the
// sign of dz selects the pen for both.
void DrawDeviation(HDC dc, int sx, int sy) {
  float dz = 0.0f, dist = 0.0f;
  double model[3] = {0.0, 0.0, 0.0}, nearest[3] = {0.0, 0.0, 0.0};
  const int result = gMeasureDeviation ? gMeasureDeviation(&dz, &dist, model, nearest) : 1;
  if (result == 1 || result == 2) {
    DrawDeviationCells(result, dz, dist);
    return;
  }
  if (result != 0) return;
  DrawDeviationCells(0, dz, dist);
  if (dz == 0.0f) return;
  SelectObject(dc, dz > 0.0f ? gGdi.plusPen : gGdi.minusPen);
  std::int16_t px = 0, py = 0;
  ProjectPointShort(model[0], model[1], model[2], &px, &py);
  DrawLine(dc, sx, sy, px, py);
  if (dist != 0.0f) {
    ProjectPointShort(nearest[0], nearest[1], nearest[2], &px, &py);
    DrawLine(dc, sx, sy, px, py);
  }
}

}  // namespace

// With the middle point at the origin, a is the height of the circle's centre and b its offset
// along the section, up to sign. For d = e = 1, pitch 1 and cellArea 1, a = 1 and b = 0, giving
// 1.0; d = e = -1 gives -1.0.
double SectionRadius(float d, float e, double pitch, double cellArea) {
  const float s = d + e;
  // A sum of zero covers an even slope (d = -e) as well as a level section; both are straight, and
  // a would divide by zero.
  if (s == 0.0f) return FLAT_SECTION_RADIUS;
  const float a = static_cast<float>(0.5 * (2.0 * cellArea + (d * d + e * e)) / s);
  const float twoDaMinusD2 = 2.0f * d * a - d * d;
  const float b = static_cast<float>(0.5 * (twoDaMinusD2 - cellArea) / pitch);
  const float r2 = a * a + b * b;
  const double r = std::sqrt(static_cast<double>(r2));
  // floor, not an integer conversion: a nearly straight section gives a radius
  // beyond any integer range.
  const double radius = std::floor(10.0 * r + 0.5) * 0.1;
  return a < 0.0f ? -radius : radius;
}

// Intersects the perpendicular bisectors of p1-p2 and p2-q within the plane of the three points.
// For (0,0,0), (2,0,0), (2,2,0) the bisectors start at (1,0,0) and (2,1,0), s is -0.125, the
// centre is (1,1,0) and the radius 1.414.
double ComputeThreePointRadius(const float p1[3], const float p2[3], const double q[3]) {
  double L[3], W[3], m1[3], m2[3];
  for (int k = 0; k < 3; ++k) {
    L[k] = static_cast<double>(p2[k]) - p1[k];
    W[k] = q[k] - p2[k];
    m1[k] = (p2[k] + q[k]) / 2.0;
    m2[k] = (static_cast<double>(p1[k]) + p2[k]) / 2.0;
  }
  auto cross = [](const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  };
  double N[3], M1[3], M2[3];
  // N is normal to the plane, so M1 and M2 lie in it, perpendicular to W and L. Points on a line
  // make N zero, every det then vanishes and the loop falls through.
  cross(L, W, N);
  cross(W, N, M1);
  cross(L, N, M2);
  // m1 + s M1 = m2 + t M2 in the first pair of coordinates that determines s.
  const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (const auto& p : pairs) {
    const int u = p[0], v = p[1];
    const double det = -M1[u] * M2[v] + M2[u] * M1[v];
    if (std::fabs(det) <= 0.001) continue;
    const double ru = m2[u] - m1[u], rv = m2[v] - m1[v];
    const double s = (-ru * M2[v] + M2[u] * rv) / det;
    double dist2 = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double c = m1[k] + s * M1[k] - q[k];
      dist2 += c * c;
    }
    return std::sqrt(dist2);
  }
  return COLLINEAR_RADIUS;
}

void FindGridNodeAtPoint(int x, int y, int* i, int* j) {
  *i = -1;
  *j = 0;
  const RECT& r = gCanvas.viewRect;
  // Pixels on the border of the view rectangle count as outside.
  if (gStockGrid.state == STOCK_STATE_NONE || x <= r.left || x >= r.right || y <= r.top || y >= r.bottom) return;
  if (!FindCellNode(x, y, i, j)) {
    *i = -1;
    *j = 0;
  }
}

void FindGridNodeAtPoint(int* i, int* j) { FindGridNodeAtPoint(gViewDrag.cursor.x, gViewDrag.cursor.y, i, j); }

void PickStockCellAtCursor(HWND window, int* i, int* j) {
  // The flag is used up here, and the cursor and view-plane point keep their values from the pick
  // before.
  if (gStockPick.suppressOnce == 1) {
    *i = -1;
    *j = 0;
    gStockPick.nodeI = -1;
    gStockPick.nodeJ = 0;
    gStockPick.suppressOnce = 0;
    return;
  }
  POINT p{0, 0};
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  // The old position must be saved before the new one overwrites it.
  gViewDrag.previousCursor = gViewDrag.cursor;
  gViewDrag.cursor = p;
  double point[3] = {0.0, 0.0, 0.0};
  ScreenToViewPlanePoint(p.x, p.y, point);
  gStockPick.viewPlanePoint = {point[0], point[1], point[2]};
  FindGridNodeAtPoint(p.x, p.y, i, j);
  gStockPick.nodeI = *i;
  gStockPick.nodeJ = *j;
}

void PickStockPoint(HWND window) {
  StockGrid& g = gStockGrid;
  if (g.state == STOCK_STATE_NONE) return;
  const bool cellStop = gMouseMode == MOUSE_MODE_CELL_STOP_ONCE || gMouseMode == MOUSE_MODE_CELL_STOP;
  const bool measure = gMouseMode == MOUSE_MODE_MEASURE;
  const bool search = gMouseMode == MOUSE_MODE_NC_SEARCH;
  int i = -1, j = 0;
  PickStockCellAtCursor(window, &i, &j);
  if (i < 0 || i >= g.nx || j < 0 || j >= g.ny) {
    gInfoPanelState.pickedLineNo = PICKED_LINE_NONE;
    // nodeCount + 1 lies outside the grid, so a miss also ends any earlier watch.
    if (cellStop) gStockPick.watchedNode = g.nodeCount + 1;
    return;
  }
  const int node = i + j * g.nx;
  if (StockGridHasCutLineNumbers()) gInfoPanelState.pickedLineNo = g.cutLineNumbers[node];
  if (search) PlayPickSound(SOUND_TOUCH);
  // Node position relative to the work origin: i = 10, pitch 0.5, originX -20 and a work origin of
  // 5 give x = -20.
  const double P[3] = {i * g.pitch + g.originX - gWorkOrigin[0], j * g.pitch + g.originY - gWorkOrigin[1],
                       static_cast<double>(g.heights[node]) - gWorkOrigin[2]};
  RecordedPointList& list = gRecordedPoints;
  list.lastPoint = {P[0], P[1], P[2]};
  // Points are written by index, not appended, so both arrays must already have their full size.
  const bool listUsable = list.points.size() >= static_cast<size_t>(RECORDED_POINTS_MAX) &&
                          list.strokeContinues.size() >= static_cast<size_t>(RECORDED_POINTS_MAX);
  if (list.count > 0 && listUsable) {
    const auto& last = list.points[static_cast<size_t>(list.count - 1)];
    // The list stores floats, so P is narrowed before comparing. A repeat of the last point
    // returns before anything is measured, recorded or painted, which also avoids a zero distance.
    if (static_cast<float>(P[0]) == last[0] && static_cast<float>(P[1]) == last[1] &&
        static_cast<float>(P[2]) == last[2])
      return;
  }
  // A measure stroke is the only stroke that picks: its press starts it.
  if (measure) PlayPickSound(SOUND_WORK_SET);
  if (measure) {
    MeasureRadii(i, j);
    // Computed before this click is added, so count - 2 and count - 1 are the two earlier points
    // and P is the third; with fewer than two it is 0.
    gMeasure.threePointRadius =
        list.count >= 2 && listUsable
            ? ComputeThreePointRadius(list.points[static_cast<size_t>(list.count - 2)].data(),
                                      list.points[static_cast<size_t>(list.count - 1)].data(), P)
            : 0.0;
  }
  // A click on a full list empties it and is not recorded itself; the next measured click becomes
  // the first point.
  if (list.count >= RECORDED_POINTS_MAX) {
    list.count = 0;
    list.lastNodeI = list.lastNodeJ = -1;
    if (cellStop) gStockPick.watchedNode = g.nodeCount + 1;
  } else {
    if (measure && listUsable) {
      const size_t n = static_cast<size_t>(list.count);
      list.points[n] = {static_cast<float>(P[0]), static_cast<float>(P[1]), static_cast<float>(P[2])};
      list.strokeContinues[n] = 1;
      if (n > 0) {
        double len2 = 0.0;
        for (int k = 0; k < 3; ++k) {
          // Differences use the stored floats, so they agree with the list: (0,0,0) to (3,4,0)
          // gives a distance of 5.
          gMeasure.delta[k] = static_cast<double>(list.points[n][k]) - list.points[n - 1][k];
          len2 += gMeasure.delta[k] * gMeasure.delta[k];
        }
        gMeasure.distance = std::sqrt(len2);
      } else {
        gMeasure.delta[0] = gMeasure.delta[1] = gMeasure.delta[2] = gMeasure.distance = 0.0;
      }
      ++list.count;
    } else if (search) {
      gMeasure.delta[0] = gMeasure.delta[1] = gMeasure.delta[2] = gMeasure.distance = 0.0;
    }
    list.lastNodeI = i;
    list.lastNodeJ = j;
    if (cellStop) {
      // The height is kept with the node so that a later cut can be compared with the surface as
      // it was when picked.
      gStockPick.watchedNode = node;
      gStockPick.watchedHeight = g.heights[node];
    }
  }
  BeginMainPaint(window);
  DrawMeasuredPointCells();
  if (measure) DrawMeasuredValueCells();
  // The paint DC is read only after BeginMainPaint, and the cross and deviation lines are drawn
  // before EndMainPaint closes the paint.
  HDC dc = gCanvas.paint.hdc;
  const int sx = g.screenXY != nullptr ? g.screenXY[node] : 0;
  const int sy = g.screenXY != nullptr ? g.screenXY[g.nodeCount + node] : 0;
  if (dc != nullptr) {
    SelectObject(dc, gGdi.redPen);
    DrawLine(dc, sx - 2, sy, sx + 2, sy);
    DrawLine(dc, sx, sy - 2, sx, sy + 2);
    if (search) DrawDeviation(dc, sx, sy);
  }
  EndMainPaint(window);
}

// gMeasureDeviation is left installed, since it is a hook and not a result of picking.
void ResetStockPickGlobals() {
  gStockPick = StockPick{};
  gMeasure = MeasureResult{};
}

// Clears the measured values only; the picked and watched nodes stay.
void ResetMeasureResultGlobals() { gMeasure = MeasureResult{}; }
