// Stand-ins for services the block driver calls whose units have not landed
// yet. Each goes when its owner's code arrives.
#include <algorithm>
#include <cmath>

#include "definitions/axis_mapping.h"
#include "kernel/current_tool.h"
#include "kernel/height_queries.h"
#include "kernel/stock_grid.h"
#include "nc/check_pass.h"
#include "nc/nc_state.h"
#include "shell/program_modes.h"

namespace {

// Grid index range of [a, b]; false when it misses the grid.
bool IndexRange(double a, double b, int count, int maxIndex, int& first, int& last) {
  const double inv = 1.0 / gStockGrid.pitch;
  const double f = std::ceil(a * inv);
  const double l = std::trunc(b * inv);
  if (f >= count || l < 0.0) return false;
  first = f < 0.0 ? 0 : static_cast<int>(f);
  last = l >= count ? maxIndex : static_cast<int>(l);
  return true;
}

}  // namespace

// The kernel's query, until the height-query unit lands.
int FindStockAboveHeight(const double* p1, const double* p2, double z, double* out) {
  const StockGrid& g = gStockGrid;
  if (g.state == STOCK_STATE_NONE || gRunMode > RUN_MODE_CUT_AND_SHOW || g.heights == nullptr) return 0;
  const int col = gAxisMapping.gridColumnAxis, row = gAxisMapping.gridRowAxis;
  const double t = z + gWorkOrigin[gAxisMapping.gridHeightAxis] - gCurrentTool.shift;
  const double x1 = p1[col] + gWorkOrigin[col] - g.originX, x2 = p2[col] + gWorkOrigin[col] - g.originX;
  const double y1 = p1[row] + gWorkOrigin[row] - g.originY, y2 = p2[row] + gWorkOrigin[row] - g.originY;
  int i0, i1, j0, j1;
  if (!IndexRange(std::min(x1, x2), std::max(x1, x2), g.nx, g.maxI, i0, i1)) return 0;
  if (!IndexRange(std::min(y1, y2), std::max(y1, y2), g.ny, g.maxJ, j0, j1)) return 0;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i)
      if (g.heights[i + j * g.nx] > t) {
        out[0] = g.originX - gWorkOrigin[col] + g.coords[i];
        out[1] = g.originY - gWorkOrigin[row] + g.coords[j];
        return 1;
      }
  return 0;
}

// Set by the check pass while it runs.
int gCheckPassActive = 0;
