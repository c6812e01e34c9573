// What one delivered block does in a run: the skips, the tool change, the
// transforms, the optimiser's machine words, the moves that are not cut, and
// the choice between stepping, sweeping and a NURBS curve.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/sound_slots.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/arc_extents.h"
#include "kernel/current_tool.h"
#include "kernel/cut_ahead.h"
#include "kernel/cut_results.h"
#include "kernel/height_queries.h"
#include "kernel/stock_grid.h"
#include "nc/alarms.h"
#include "nc/block_transforms.h"
#include "nc/look_ahead_fetch.h"
#include "nc/nc_state.h"
#include "nc/opt_nc_writer.h"
#include "nc/plugin_tool_exchange.h"
#include "nc/reading_warnings.h"
#include "nc/run_logs.h"
#include "platform/window/window.h"
#include "run/move_stepper.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "run/run_steps.h"
#include "run/tool_requirement_output.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/progress.h"
#include "view/run_view_services.h"
#include "view/tool_display.h"

// What the tool display repaints for a prepared pot: its magazine strip only.
constexpr int kRepaintMagazineStrip = 2;

bool PotDefined(int pot) {
  const ToolTable& t = gToolTable;
  return pot > 0 && pot < t.potCount && pot < static_cast<int>(t.tools.size()) && t.tools[pot].defined;
}

void RepaintToolDisplay(HWND hwnd, int what) {
  if (gBatchMode) return;
  if (gToolDialogWindow != nullptr) {
    gToolDialogRepaint = what;
    SendMessage(gToolDialogWindow, WM_PAINT, 0, 0);
  }
  SetFocus(hwnd);
}

int TakeToolChangeRequest(HWND hwnd) {
  NcBlock& b = gNcBlock;
  const int p = b.toolChange;
  if (gMachine.atcType == ATC_TYPE_WAIT2 && b.mCode == 6 && b.tWord != 0) {
    if (!PotDefined(p)) {
      NoteMissingTool(p);
      return 0;
    }
    // The prepared tool goes in; without one prepared there is nothing to change to.
    const int pot = gNextToolNo;
    gNextToolNo = p;
    return PotDefined(pot) ? pot : 0;
  }
  if (gMachine.atcType == ATC_TYPE_DIRECT || b.mCode == 6 || gReaderPluginIndex >= 0) {
    // Taken or dropped, the request is done with: the next blocks must not
    // change the tool again.
    b.toolChange = 0;
    if (!PotDefined(p)) {
      // The section goes on with the tool in the spindle, which the alarm names.
      NoteMissingTool(p);
      return 0;
    }
    gNextToolNo = p;
    return p;
  }
  if (PotDefined(p) && p != gNextToolNo) {
    gNextToolNo = p;
    RepaintToolDisplay(hwnd, kRepaintMagazineStrip);
  }
  return 0;
}

namespace {

bool CutModes() { return gRunMode == RUN_MODE_REAL_CUT || gRunMode == RUN_MODE_SKIP_CUT; }

// The tool change the block asks for; the block is processed on afterwards.
void ChangeToolForBlock(HWND hwnd) {
  const int pot = TakeToolChangeRequest(hwnd);
  if (pot == 0) return;
  if (!gFastEngine) {
    if (gOptimisingRun) WriteCutDataToolChange(pot);
    if (pot < static_cast<int>(gToolTable.limits.size()) && gToolTable.limits[pot].kind > 10) {
      if (!gLimitLogFile.file) OpenLimitLog(pot);
      if (gLimitLogFile.file) std::fprintf(gLimitLogFile.file.get(), "T%02d\n", pot);
    }
    WriteToolRequirementLine(0, 0);
  }
  if (CutModes() && gDefineSettings.sound) {
    PurgeSound();
    PlaySoundToEnd(SOUND_TOOL_CHANGE);
    PlaySoundLoop(SOUND_AIR_CUT);
  }
  if (CutModes()) gCutHighlight = CUT_HIGHLIGHT_NONE;
  gCurrentToolNo = pot;
  SelectTool(pot, 1, 0.0);
  SelectTool(pot, 0, gStockGrid.pitch);
  RepaintToolDisplay(hwnd, TOOL_REPAINT_ALL);
}

void DrawBlockPath(int penKind) {
  if (gBatchMode) return;
  HPEN* pens = gGdi.pathPens[penKind];
  DrawCurrentBlockPath(pens[PATH_STYLE_SOLID], pens[PATH_STYLE_DOT], pens[PATH_STYLE_DASHDOT]);
}

// A move that stays above the stock, or an upward plunge.
void PassOverMove() {
  DrainCutAhead();
  const bool fastMode2 = gFastEngine && gRunMode == RUN_MODE_SKIP_CUT;
  if (!gFastEngine && CutModes() && !gBatchMode) DrawControlPointCells(1);
  if (gOptimisingRun) ProcessBlockForOptNc(OPT_STEP_AIR, 1);
  gCutResult.materialRemoved = 0;
  ChangeHighlight(gNcBlock.motion == MOTION_RAPID ? CUT_HIGHLIGHT_NONE : CUT_HIGHLIGHT_AIR);
  if (gDefineSettings.toolDisplay && (gFastEngine ? fastMode2 : CutModes())) RedrawToolAtBlockEnd();
}

}  // namespace

int ProcessNcBlock(HWND hwnd) {
  NcBlock& b = gNcBlock;
  const NcReaderState& r = gNcReader;
  SetMoveReachTop(std::numeric_limits<double>::infinity());  // until this block's move says more
  // Positions cut ahead go on through straight moves; anything else is done
  // on the results of every position before it.
  const bool line = b.motion == MOTION_RAPID || b.motion == MOTION_LINEAR;
  if (!line || b.toolChange != 0 || b.gCode == 92 || b.gCode == 68 || gMessagePumpOn) DrainCutAhead();
  if (EndRunOnNcError()) return BLOCK_END_RUN;
  gCutResult.cutDirectionSummary = -1;
  NoteSummaryReset();
  if (!r.programStarted || b.skip || (gController.preRead && IsBlockHeldByLookAhead())) return BLOCK_NEXT;
  if (gOptimisingRun) {
    // An output the disk no longer takes ends the run (said once, at the write).
    if (OptNcOutputsFailed()) {
      gRunStopped = 1;
      return BLOCK_END_RUN;
    }
    BeginOptNcBlock();
  }
  if (b.toolChange != 0) ChangeToolForBlock(hwnd);
  if (b.gCode == 92) {
    if (gOptimisingRun) WriteOptNcStartPosition();
    return BLOCK_NEXT;
  }
  if (b.gCode == 68) return BLOCK_NEXT;
  TransformBlockPoints();
  if (CheckBlockPositionRange() && EndRunOnNcError()) return BLOCK_END_RUN;
  if (gDefineSettings.progressBar && r.level == 0) UpdateNcReadProgress(0);
  if (gMessagePumpOn) PumpMessages();
  for (int a = 0; a < 3; ++a) b.moveVector[a] = b.end[a] - b.start[a];
  const double* mv = b.moveVector;

  const bool straight = b.motion == MOTION_RAPID || b.motion == MOTION_LINEAR;
  if (straight && mv[0] == 0.0 && mv[1] == 0.0 && mv[2] == 0.0) {
    const bool redraw = gFastEngine ? gRunMode == RUN_MODE_SKIP_CUT : gDefineSettings.toolDisplay && CutModes();
    if (redraw) RedrawToolAtBlockEnd();
    return BLOCK_NEXT;
  }
  gPureZMove = straight && mv[0] == 0.0 && mv[1] == 0.0 && mv[2] != 0.0 ? 1 : 0;
  if (IsArc(b.motion) && b.arcLength == 0.0) return BLOCK_NEXT;

  if (!gFastEngine) gToolUsedSinceLine = 1;
  for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
  if (EndRunOnNcError()) return BLOCK_END_RUN;

  if (gRunMode == RUN_MODE_TOOL_TIP_PATH || gRunMode == RUN_MODE_COMMAND_POINT_PATH) {
    DrawBlockPath(gRunMode == RUN_MODE_TOOL_TIP_PATH ? PATH_PEN_TOP : PATH_PEN_CONTROL);
    if (b.motion == MOTION_NURBS) b.motion = MOTION_RAPID;
    return BLOCK_NEXT;
  }
  if ((gRunMode == RUN_MODE_CUT_AND_SHOW && gDefineSettings.pathResult) ||
      (CutModes() && gDefineSettings.pathStart))
    DrawBlockPath(PATH_PEN_CUT);

  gPeakFilter = PeakFilter{};
  if (b.motion >= 4) {
    if (b.motion == MOTION_NURBS) return CutNurbsBlock(hwnd);
    LogPendingInterference();
    return BLOCK_NEXT;
  }
  if (gDefineSettings.ignoreG00 && b.motion == MOTION_RAPID) {
    // Not simulated, but moved: the optimised program goes there too.
    if (gOptimisingRun) ProcessBlockForOptNc(OPT_STEP_AIR, 1);
    return BLOCK_NEXT;
  }

  const int h = gAxisMapping.gridHeightAxis;
  const double lift = gWorkOrigin[h] - gCurrentTool.shift;
  const double tipStart = b.start[h] + lift, tipEnd = b.end[h] + lift;
  // An arc about another axis than the heights' reaches beyond its ends.
  double arcLow[3] = {}, arcHigh[3] = {};
  const bool turning = IsArc(b.motion) && gPlaneAxes.normal != h;
  if (turning)
    ComputeArcExtents(gPlaneAxes.first, gPlaneAxes.second, gPlaneAxes.normal, b.motion, b.start, b.end, b.centre,
                      b.startRadius, b.arcAngle, arcLow, arcHigh);
  if (EndRunOnTipBeyondHeights(tipStart) || EndRunOnTipBeyondHeights(tipEnd) ||
      (turning && (EndRunOnTipBeyondHeights(arcLow[h] + lift) || EndRunOnTipBeyondHeights(arcHigh[h] + lift))))
    return BLOCK_END_RUN;
  const bool reachable = gCurrentTool.tool.type != TOOL_KEGAKI && (straight || gPlaneAxes.normal == h);
  const bool aboveTop = tipStart > gStockGrid.topZ && tipEnd > gStockGrid.topZ;
  // One tall node far off must not make every move below it a stepped one.
  if (reachable && straight && !aboveTop)
    SetMoveReachNearSegment(b.start, b.end, std::min(tipStart, tipEnd), std::max(tipStart, tipEnd));
  else
    SetMoveReachTop(std::numeric_limits<double>::infinity());
  const bool above = reachable && (aboveTop || std::min(tipStart, tipEnd) > MoveReachTop());
  if ((gPureZMove && mv[2] > 0.0) || above) {
    PassOverMove();
    return BLOCK_NEXT;
  }

  double length;
  if (straight) {
    length = std::sqrt(mv[0] * mv[0] + mv[1] * mv[1] + mv[2] * mv[2]);
  } else {
    const double rise = b.helixLift;
    length = std::sqrt(b.arcLength * b.arcLength + rise * rise);
  }
  if (length < MinMoveLength()) return BLOCK_NEXT;
  if (gFastEngine) return CutFastMove(hwnd, length);
  const bool kegaki = gCurrentTool.tool.type == TOOL_KEGAKI && gCurrentTool.tool.diameter > 0.0f;
  const double steps = std::max(length / MovePitch(), kegaki ? 2.0 * length / gCurrentTool.tool.diameter : 0.0);
  if (gOptimisingRun && !CheckOptNcStepCount(steps)) {
    gRunStopped = 1;
    return BLOCK_END_RUN;
  }

  const int n = ComputeStepCount(length, MovePitch(), gCurrentTool.tool.type == TOOL_KEGAKI,
                                 gCurrentTool.tool.diameter);
  gStepLength = length / n;
  if (n == 1 && gOptimizeSettings.peakFilter && !gPureZMove && gCurrentTool.tool.type != TOOL_TAPER_BALL &&
      0.2 * gStockGrid.pitch > gStepLength) {
    const double planar = mv[0] * mv[0] + mv[1] * mv[1];
    gPeakFilter.active = 1;
    gPeakFilter.depthThreshold = gStepLength * 5.0;
    gPeakFilter.edgeDistance = std::sqrt(planar);
    gPeakFilter.factor = planar / gStockGrid.cellArea;
  }
  return CutMoveInSteps(hwnd, n);
}
