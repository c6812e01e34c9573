// Stand-ins for the services the run engines call whose units have not
// landed yet. Each body goes when its owner's code arrives; nothing here is
// behaviour to keep.
#include <cmath>

#include "kernel/cut_results.h"
#include "kernel/per_position_cutter.h"
#include "kernel/sweep_cutter.h"
#include "nc/nc_state.h"
#include "platform/window/message_box.h"
#include "shell/optimize_dialog.h"
#include "shell/paused_menus.h"
#include "shell/program_modes.h"
#include "shell/run_controller.h"
#include "shell/run_positions.h"
#include "view/run_view_services.h"
#include "definitions/axis_mapping.h"
#include "kernel/stock_grid.h"

// Whole-move sweep: the line cut position by position at the fast engine's
// step count; arcs refused.
int SweepToolAlongMove(float* heights, uint8_t* paint, int nx, int ny, int maxI, int maxJ, double pitch,
                       int runMode) {
  const NcBlock& b = gNcBlock;
  if (b.motion != MOTION_RAPID && b.motion != MOTION_LINEAR) return -1;
  double mv[3], length = 0.0;
  for (int a = 0; a < 3; ++a) {
    mv[a] = b.end[a] - b.start[a];
    length += mv[a] * mv[a];
  }
  length = std::sqrt(length);
  const int n = ComputeFastStepCount(length, MovePitch());
  CutResult sum;
  const int col = gAxisMapping.gridColumnAxis, row = gAxisMapping.gridRowAxis;
  for (int k = 1; k <= n; ++k) {
    for (int a = 0; a < 3; ++a) gControlPoint[a] = k == n ? b.end[a] : b.start[a] + k * mv[a] / n;
    gToolPointOnStock = gControlPoint;
    gToolPointOnStock[col] -= gStockGrid.originX;
    gToolPointOnStock[row] -= gStockGrid.originY;
    CutAtToolPosition(heights, paint, gStockGrid.cutLineNumbers, nx, ny, maxI, maxJ, pitch, gStockGrid.cellArea,
                      runMode, k, mv[0] / n, mv[1] / n, mv[2] / n);
    sum.materialRemoved |= gCutResult.materialRemoved;
    sum.arborHit |= gCutResult.arborHit;
    sum.taperHit |= gCutResult.taperHit;
    sum.removedVolume += gCutResult.removedVolume;
  }
  gCutResult.materialRemoved = sum.materialRemoved;
  gCutResult.arborHit = sum.arborHit;
  gCutResult.taperHit = sum.taperHit;
  gCutResult.removedVolume = sum.removedVolume;
  return 0;
}

// View painters and menus of a held run.
void BeginMainPaint() {}
void EndMainPaint() {}
void DrawControlPointCells(int) {}
void DrawStopModeCells() {}
void DrawCurrentBlockPath(HPEN, HPEN, HPEN) {}
void ProjectToolShape() {}
void DrawTool() {}
void DisableMenusWhilePaused(HWND) {}
void EnableMenusAfterPause(HWND) {}

// The optimisation dialog: confirms without asking.
int ShowOptimizeDialog(HWND) { return IDOK; }
