// The fast engine: the same block loop as the normal engine, but lines and
// plane arcs go to the kernel's sweep cutter as whole moves, one call each,
// whose lines the cutting pool's threads (threadnc bands) share. No optimiser,
// load limits, requirement file or path modes.
#include "definitions/axis_mapping.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_ahead.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "kernel/sweep_cutter.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/run_logs.h"
#include "run/cut_inputs.h"
#include "run/instance_sync.h"
#include "run/move_stepper.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_hold.h"
#include "run/run_positions.h"
#include "run/run_steps.h"
#include "stock/stock_backup.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/progress.h"
#include "view/run_view_services.h"

namespace {

void StartFastRun(HWND hwnd, UINT id) {
  BeginFreshRun(hwnd);
  gCutHighlight = CUT_HIGHLIGHT_CUTTING;
  if (gDefineSettings.progressBar) StartNcReadProgress(hwnd, gNcFilePath, "加工状況", "Cutting");
  SaveStockBackup();
  gRunMode = id == CMD_FAST_SKIP_CUT ? RUN_MODE_SKIP_CUT : RUN_MODE_CUT_AND_SHOW;
  ResetInterpreterState();
  RecordRunStart();
  if (gDefineSettings.threadncBands >= 1) StartCutThreads();
  if (gGridLayerSwitches.shareMode) gSyncDisplayCounter = 0;
}

void ShowSweepHighlight(bool alarm, bool rapid) {
  if (gCutResult.materialRemoved)
    ChangeHighlight(alarm ? CUT_HIGHLIGHT_ALARM : CUT_HIGHLIGHT_CUTTING);
  else
    ChangeHighlight(rapid ? CUT_HIGHLIGHT_NONE : CUT_HIGHLIGHT_AIR);
}

// After a swept move: the highlight from the removed-material flag alone.
void SetSweepHighlight() {
  const NcBlock& b = gNcBlock;
  const DefineSettings& d = gDefineSettings;
  const CutResult& c = gCutResult;
  const bool fastFeed = b.motion == MOTION_RAPID || b.feed >= d.rapidFeedrate;
  const bool alarm = (d.interferenceLevel > 0 && fastFeed) || (d.spindleCheck > 0 && gNcModal.spindle == 0) ||
                     c.arborHit || c.taperHit || c.attachmentHit || c.lengthHit || c.chipHit;
  ShowSweepHighlight(alarm, b.motion == MOTION_RAPID);
}

// The highlight of the last move swept ahead (never an alarm: such a sweep
// raises no check, and the run hands none out while the spindle check is on),
// set when its results come (the cut-ahead drain).
bool gSweepHighlightPending = false;
bool gPendingSweepRapid = false;

void TakePendingSweepHighlight() {
  if (!gSweepHighlightPending) return;
  gSweepHighlightPending = false;
  ShowSweepHighlight(false, gPendingSweepRapid);
}

// A batch run whose moves' results decide nothing hands its sweeps to the
// bands cutting ahead.
void AllowSweepsAhead(bool allow) {
  const DefineSettings& d = gDefineSettings;
  AllowCutAhead(allow && gBatchMode && !d.sound && d.spindleCheck == 0 && gSyncSettings.syncMode == SYNC_MODE_NONE &&
                    (gRunMode == RUN_MODE_SKIP_CUT || gRunMode == RUN_MODE_CUT_AND_SHOW),
                TakePendingSweepHighlight);
}

// What follows a move swept ahead: what does not depend on its results now.
int FinishSweptAhead(HWND hwnd) {
  gSweepHighlightPending = true;
  gPendingSweepRapid = gNcBlock.motion == MOTION_RAPID;
  if (gCutHighlight == CUT_HIGHLIGHT_ALARM) gCutHighlight = CUT_HIGHLIGHT_CUTTING;
  if (CheckStepEnd(hwnd) != STEP_GO_ON) return BLOCK_END_RUN;
  LogPendingInterference();
  return BLOCK_NEXT;
}

int SweepWholeMove(HWND hwnd) {
  StockGrid& g = gStockGrid;
  const NcBlock& b = gNcBlock;
  for (int a = 0; a < 3; ++a) {
    gPreviousToolPosition[a] = b.start[a];
    gControlPoint[a] = b.end[a];
  }
  if (gMessagePumpOn) {
    DrainCutAhead();  // a paint reads the grid
    PumpMessages();
  }
  const int result = SweepToolAlongMove(g.heights, g.paint, g.nx, g.ny, g.maxI, g.maxJ, g.pitch, gRunMode);
  ++gRunCounters.sweepCalls;
  if (result == -1) return -1;
  if (LastPositionHandedAhead()) return FinishSweptAhead(hwnd);
  if (gCutResult.materialRemoved) g.state = STOCK_STATE_CUT;
  SetSweepHighlight();
  if (gRunMode == RUN_MODE_SKIP_CUT) RedrawAfterStep();
  if (CheckStepEnd(hwnd) != STEP_GO_ON) return BLOCK_END_RUN;
  LogPendingInterference();
  return BLOCK_NEXT;
}

}  // namespace

int CutFastMove(HWND hwnd, double length) {
  const NcBlock& b = gNcBlock;
  if (gRunMode == RUN_MODE_SKIP_CUT && !gBatchMode) DrawControlPointCells(1);
  const int type = gCurrentTool.tool.type;
  const bool ball = type == TOOL_BALL;
  // The sweep takes the lowest envelope over the path, which rises away from
  // the tool's axis: a marking tool engraves at its own depth below the
  // reference surface whatever the height, and a radius mill's arc dips to a
  // ring, so both are cut position by position by their own cutters.
  const bool sweepable = type != TOOL_KEGAKI && type != TOOL_RADIUS;
  const int h = gPlaneAxes.normal;
  const bool straight = b.motion == MOTION_RAPID || b.motion == MOTION_LINEAR;
  const bool arc = IsArc(b.motion);
  const bool whole = straight ? !gPureZMove && (b.start[2] == b.end[2] || ball)
                              : arc && (gPlaneAxes.normal == gAxisMapping.gridHeightAxis || ball) &&
                                    b.start[h] == b.end[h];
  gSingleAxisMove = 0;
  if (sweepable && whole) {
    const int swept = SweepWholeMove(hwnd);
    if (swept != -1) return swept;
  }
  // Stepped: a helix, a move the sweep refused (an arc it has no closed form
  // for, a sloped ball move whose holder may meet the stock), a sloped line of
  // a non-ball tool, a plunge (one step), every move of a tool the sweep does
  // not model.
  const int n = gPureZMove ? 1
                           : ComputeFastStepCount(length, MovePitch(), type == TOOL_KEGAKI, gCurrentTool.tool.diameter);
  gStepLength = length / n;
  return CutMoveInSteps(hwnd, n);
}

LRESULT RunFastCommand(HWND hwnd, UINT id) {
  if (gStockGrid.state == STOCK_STATE_NONE) return 0;
  if (id != CMD_FAST_SKIP_CUT && id != CMD_FAST_CUT_AND_SHOW) return 0;
  if (!IsRunCommandAccepted(id)) return 0;
  const int continuing = gRunPaused;
  gFastEngine = 1;
  // The cutters take their inputs from the run, whatever else of the program is linked.
  InstallCutServices();
  SetCutGridParams(gStockGrid.heights, gStockGrid.paint, gStockGrid.cutLineNumbers, gStockGrid.nx, gStockGrid.ny,
                   gStockGrid.maxI, gStockGrid.maxJ, gStockGrid.cellArea);
  ComputeClearanceRadii();
  SetWaitCursor();
  if (continuing) {
    gRunMode = static_cast<int>(id - CMD_FAST_CONTINUE_BASE);
    ResumeHeldRun(hwnd);
  } else {
    StartFastRun(hwnd, id);
    if (!OpenRunNcSource(hwnd)) {
      RunEndSequence(hwnd);
      return 0;
    }
  }
  BringMainWindowForward(hwnd);
  if (!gBatchMode) BeginMainPaint(hwnd);
  AllowSweepsAhead(true);
  const int outcome = RunBlockLoop(hwnd, continuing);
  AllowSweepsAhead(false);
  if (outcome == BLOCK_END_RUN) RunEndSequence(hwnd);
  return 0;
}
