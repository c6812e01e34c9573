#include "run/step_reach.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "definitions/axis_mapping.h"
#include "kernel/current_tool.h"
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

}  // namespace

int FindReachableSteps(const double* start, const double* delta, int n, int& first, int& last) {
  const StockGrid& g = gStockGrid;
  const AxisMapping& axes = gAxisMapping;
  const int col = AxisOf(axes.gridColumnAxis), row = AxisOf(axes.gridRowAxis), up = AxisOf(axes.gridHeightAxis);
  // The kernel's own coordinates of a step: the grid's from its first node in
  // X and Y, the tool tip's height in Z.
  const double x0 = start[col] - g.originX + gWorkOrigin[col], y0 = start[row] - g.originY + gWorkOrigin[row];
  const double z0 = start[up] + gWorkOrigin[up] - gCurrentTool.shift;
  const double stepLength = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
  const double margin = WidestToolRadius() + g.pitch + stepLength;
  const double values[] = {x0, y0, z0, delta[col], delta[row], delta[up], margin, g.topZ};
  for (double v : values)
    if (!std::isfinite(v)) {  // nothing to reason about: every step is taken
      first = 1;
      last = n;
      return 1;
    }
  double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
  Narrow(x0, delta[col], -margin, g.nx * g.pitch + margin, lo, hi);
  Narrow(y0, delta[row], -margin, g.ny * g.pitch + margin, lo, hi);
  Narrow(z0, delta[up], -std::numeric_limits<double>::max(), g.topZ + g.pitch + stepLength, lo, hi);
  if (!(lo <= hi) || hi < 1.0 || lo > n) return 0;
  first = lo < 1.0 ? 1 : static_cast<int>(std::max(1.0, std::floor(lo) - 1.0));
  last = hi > n ? n : static_cast<int>(std::min(static_cast<double>(n), std::ceil(hi) + 1.0));
  return 1;
}
