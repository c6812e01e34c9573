#include "run/step_reach.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "definitions/axis_mapping.h"
#include "kernel/current_tool.h"
#include "kernel/height_queries.h"
#include "kernel/cutting_profile.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"

namespace {

int AxisOf(int axis) { return axis >= 0 && axis < 3 ? axis : 0; }

// The widest radius any part of the current tool can cut or check with: the
// cutting part, neck and shank, their clearances, the arbor steps and the
// attachment. The kernel's footprint at any height is one of these.
double WidestToolRadius() {
  const ToolProfile& p = gToolProfile;
  double r = std::max({p.cuttingRadius, p.neckRadius, p.shankRadius, p.toolClearanceRadius, p.arborRadius,
                       p.grownCuttingRadius, p.grownNeckRadius, p.grownShankRadius, p.attachmentOuterHalfWidth,
                       static_cast<double>(gCurrentTool.tool.diameter) * 0.5});
  for (double a : p.arborStepRadius) r = std::max(r, a);
  for (double a : p.attachmentHalfWidth) r = std::max(r, a);
  return r;
}

// Narrows [lo, hi] of k to where c0 + k x dc lies within [low, high].
void Narrow(double c0, double dc, double low, double high, double& lo, double& hi) {
  if (dc == 0.0) {
    if (c0 < low || c0 > high) hi = -std::numeric_limits<double>::infinity();
    return;
  }
  const double a = (low - c0) / dc, b = (high - c0) / dc;
  lo = std::max(lo, std::min(a, b));
  hi = std::min(hi, std::max(a, b));
}

// The kernel's own coordinates of a program point: the grid's from its first
// node in X and Y, the tool tip's height in Z.
void ToKernelFrame(const double* point, double* out) {
  const StockGrid& g = gStockGrid;
  const AxisMapping& axes = gAxisMapping;
  const int col = AxisOf(axes.gridColumnAxis), row = AxisOf(axes.gridRowAxis), up = AxisOf(axes.gridHeightAxis);
  out[0] = point[col] - g.originX + gWorkOrigin[col];
  out[1] = point[row] - g.originY + gWorkOrigin[row];
  out[2] = point[up] + gWorkOrigin[up] - gCurrentTool.shift;
}

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

int FindReachableSteps(const double* start, const double* delta, int n, bool tipMatters, int& first, int& last) {
  const StockGrid& g = gStockGrid;
  const AxisMapping& axes = gAxisMapping;
  const int col = AxisOf(axes.gridColumnAxis), row = AxisOf(axes.gridRowAxis), up = AxisOf(axes.gridHeightAxis);
  double p0[3];
  ToKernelFrame(start, p0);
  const double stepLength = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
  const double margin = WidestToolRadius() + g.pitch + stepLength;
  if (!AllFinite({p0[0], p0[1], p0[2], delta[col], delta[row], delta[up], margin, g.topZ})) {
    first = 1;  // nothing to reason about: every step is taken
    last = n;
    return 1;
  }
  double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
  Narrow(p0[0], delta[col], -margin, g.nx * g.pitch + margin, lo, hi);
  Narrow(p0[1], delta[row], -margin, g.ny * g.pitch + margin, lo, hi);
  if (tipMatters) Narrow(p0[2], delta[up], -std::numeric_limits<double>::max(), g.topZ + g.pitch + stepLength, lo, hi);
  if (!(lo <= hi) || hi < 1.0 || lo > n) return 0;
  first = lo < 1.0 ? 1 : static_cast<int>(std::max(1.0, std::floor(lo) - 1.0));
  last = hi > n ? n : static_cast<int>(std::min(static_cast<double>(n), std::ceil(hi) + 1.0));
  return 1;
}

int BoxCanReachStock(const double* lo, const double* hi, bool tipMatters) {
  const StockGrid& g = gStockGrid;
  double a[3], b[3];
  ToKernelFrame(lo, a);
  ToKernelFrame(hi, b);
  const double margin = WidestToolRadius() + g.pitch;
  if (!AllFinite({a[0], a[1], a[2], b[0], b[1], b[2], margin, g.topZ})) return 1;
  const auto overlaps = [](double p, double q, double low, double high) {
    return std::max(p, q) >= low && std::min(p, q) <= high;
  };
  if (!overlaps(a[0], b[0], -margin, g.nx * g.pitch + margin)) return 0;
  if (!overlaps(a[1], b[1], -margin, g.ny * g.pitch + margin)) return 0;
  if (tipMatters && std::min(a[2], b[2]) > g.topZ + g.pitch) return 0;
  return 1;
}

int SegmentStaysInAir(const double* from, const double* to) {
  double a[3], b[3];
  ToKernelFrame(from, a);
  ToKernelFrame(to, b);
  const double tip = std::min(a[2], b[2]);
  const double highest = HighestNodeNearSegment(from, to);
  if (highest == STOCK_HEIGHT_NONE) return 1;  // the reach misses the grid
  return std::isfinite(tip) && tip > highest ? 1 : 0;
}
