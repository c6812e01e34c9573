// Stand-ins for the services the run engines call whose units have not
// landed yet. Each body goes when its owner's code arrives; nothing here is
// behaviour to keep.
#include <cmath>

#include "kernel/cut_results.h"
#include "kernel/per_position_cutter.h"
#include "kernel/sweep_cutter.h"
#include "nc/block_driver.h"
#include "nc/block_interpreter.h"
#include "nc/block_transforms.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"
#include "nc/opt_nc_writer.h"
#include "shell/paused_menus.h"
#include "shell/program_modes.h"
#include "shell/run_controller.h"
#include "shell/run_positions.h"
#include "view/run_view_services.h"
#include "definitions/axis_mapping.h"
#include "kernel/stock_grid.h"

// Block driver: one line read and interpreted per call, no pending moves.
void FetchNextNcBlock() {
  NcBlock& b = gNcBlock;
  NcReaderState& r = gNcReader;
  b.skip = 0;
  b.nWord = b.sWord = b.oWord = b.tWord = b.gCode = 0;
  b.toolChange = 0;
  b.arcAngle = b.arcLength = 0.0;
  b.mCode = -1;
  if (r.readState == NC_READ_DRAINING) {
    r.readState = NC_READ_END;
    return;
  }
  if (!ReadNextNcLine()) return;
  InterpretNcBlock(r.lineText);
}

void TransformBlockPoints() {
  NcBlock& b = gNcBlock;
  for (int a = 0; a < 3; ++a) b.start[a] = b.end[a];
  for (int a = 0; a < 3; ++a) b.end[a] = b.words[a];
  if (gNcModal.lengthComp != 0) b.end[gAxisMapping.gridHeightAxis] += gNcModal.lengthOffset;
  if (b.motion == MOTION_CW_ARC || b.motion == MOTION_CCW_ARC) {
    for (int a = 0; a < 3; ++a) b.centre[a] = b.arcCentre[a];
    if (gNcModal.lengthComp != 0) b.centre[gAxisMapping.gridHeightAxis] += gNcModal.lengthOffset;
  }
}

// NURBS: no curve is ever usable until the NURBS unit lands.
NurbsCurve gNurbs;
int IsNurbsCurveUsable() { return 0; }
void EvalNurbsPoint(int32_t, double, double point[3]) { point[0] = point[1] = point[2] = 0.0; }
double MeasureNurbsSpan(int32_t) { return 0.0; }
void FreeNurbsBuffers() { gNurbs.allocated = 0; }

// Optimised-NC writer.
FileStream gOptNcFile;
FileStream gCutDataFile;
double gVolumePerLength = 0.0;
double gMomentPerLength = 0.0;
void OpenOptNcOutputs() {}
void ProcessBlockForOptNc(int, int) {}
void WriteOptNcStartPosition() {}
void WriteOptNcMachineWords(int, int, int) {}
void CloseOptNcOutputs() {}
int BuildOptNcFilePath(std::string& path) {
  path.clear();
  return 0;
}
int BuildCutDataFilePath(std::string& path) {
  path.clear();
  return 0;
}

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
void ResetNurbsGlobals() { gNurbs = NurbsCurve{}; }
void ResetOptNcWriterGlobals() {
  gOptNcFile.reset();
  gCutDataFile.reset();
  gVolumePerLength = gMomentPerLength = 0.0;
}
