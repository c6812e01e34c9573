// The steps of a move: the positions along lines, arcs and NURBS curves, the
// kernel call at each, and what the engine makes of each step's result (load
// limits, the optimiser's feed, the highlight, the redraw, the interference
// decision and the escape key).
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "definitions/axis_mapping.h"
#include "definitions/settings.h"
#include "definitions/sound_slots.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_ahead.h"
#include "kernel/cut_results.h"
#include "kernel/node_update.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "nc/interference_checks.h"
#include "nc/nc_state.h"
#include "nc/opt_nc_writer.h"
#include "nc/reading_warnings.h"
#include "nc/run_logs.h"
#include "platform/os/clock.h"
#include "platform/window/key_state.h"
#include "platform/window/window.h"
#include "run/move_stepper.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "run/run_steps.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/redraw.h"
#include "view/run_view_services.h"
#include "view/stock_render.h"

int EscapeKeyPressed(HWND hwnd) {
  if (gSyncSettings.syncMode != SYNC_MODE_NONE) return 0;
  if ((GetAsyncKeyState(gDefineSettings.escapeKey) & 0x8000) == 0) return 0;
  return GetForegroundWindow() == hwnd ? 1 : 0;
}

void StopRunByEscape() {
  if (gDefineSettings.sound) StopSound();
  gRunStopped = 1;
  if (gExitCodeOnStop) gExitCode = -1;
}

namespace {
uint32_t gLastCloseLook = 0;
}

int MainWindowClosing(HWND hwnd) {
  if (gMainWindowClosing) return 1;
  if (gBatchMode || hwnd == nullptr) return 0;
  // The run's pump takes one message in three seconds, the oldest first, so a
  // close could wait behind every mouse move of a minute: it is looked for in
  // the queue itself, at most once a millisecond.
  const uint32_t now = GetTickCount();
  if (now == gLastCloseLook) return 0;
  gLastCloseLook = now;
  MSG msg;
  if (PeekMessage(&msg, hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) RequestMainWindowClose();
  return gMainWindowClosing;
}

void StopRunForClose() {
  if (gDefineSettings.sound) StopSound();
  gRunStopped = 1;
}

void ChangeHighlight(int highlight) {
  if (gCutHighlight == highlight) return;
  gCutHighlight = highlight;
  const bool audible = gDefineSettings.sound &&
                       (gFastEngine ? gRunMode == RUN_MODE_SKIP_CUT
                                    : gRunMode == RUN_MODE_REAL_CUT || gRunMode == RUN_MODE_SKIP_CUT);
  if (!audible) return;
  if (highlight == CUT_HIGHLIGHT_CUTTING) PlaySoundLoop(SOUND_CUTTING);
  else if (highlight != CUT_HIGHLIGHT_ALARM) PlaySoundLoop(SOUND_AIR_CUT);
}

void RedrawAfterStep() {
  if (gBatchMode) return;
  RedrawDirtyRegion(gCanvas.backDc, gDefineSettings.toolDisplay);
  if (gDefineSettings.toolDisplay) RedrawToolAt(gCanvas.paint.hdc, gCanvas.backDc, gControlPoint.data());
}

void RedrawToolAtBlockEnd() {
  if (gBatchMode) return;
  RedrawToolAt(gCanvas.paint.hdc, gCanvas.backDc, gNcBlock.end);
}

namespace {

int SignedAxis(int axis) { return axis >= 0 && axis < 3 ? axis : 0; }

// The step's tool point relative to the stock, for the kernel.
void PlaceToolOnStock() {
  const int col = SignedAxis(gAxisMapping.gridColumnAxis), row = SignedAxis(gAxisMapping.gridRowAxis);
  gToolPointOnStock = gControlPoint;
  gToolPointOnStock[col] -= gStockGrid.originX;
  gToolPointOnStock[row] -= gStockGrid.originY;
}

// The kernel's cut of step k at the tool's placed position, counted.
void CutPlacedStep(int k, double dx, double dy, double dz) {
  StockGrid& g = gStockGrid;
  const int stepIndex = gRunMode == RUN_MODE_CUT_AND_SHOW ? 0 : k;
  CutAtToolPosition(g.heights, g.paint, g.cutLineNumbers, g.nx, g.ny, g.maxI, g.maxJ, g.pitch, g.cellArea, gRunMode,
                    stepIndex, dx, dy, dz);
  ++gRunCounters.cutCalls;
}

void CutHere(int k, double dx, double dy, double dz) {
  PlaceToolOnStock();
  if (gMessagePumpOn) {
    DrainCutAhead();  // a paint reads the grid
    PumpMessages();
  }
  if (gRunMode != RUN_MODE_CUT_AND_SHOW && !gBatchMode) DrawControlPointCells(k);
  CutPlacedStep(k, dx, dy, dz);
}

void CheckLoadLimit() {
  const CutResult& c = gCutResult;
  const NcBlock& b = gNcBlock;
  if (gOptimisingRun || gFastEngine || b.motion == MOTION_RAPID || !c.materialRemoved) return;
  const int pot = gCurrentToolNo;
  if (pot < 0 || pot >= static_cast<int>(gToolTable.limits.size())) return;
  const ToolLimitRecord& limit = gToolTable.limits[pot];
  const int summary = c.cutDirectionSummary;
  if (limit.kind == LIMIT_KIND_NONE || summary < 0 || summary > 3 || !(limit.values[summary] > 0.0f)) return;
  gVolumePerLength = c.removedVolume / gStepLength;
  gMomentPerLength = c.removedMoment / gStepLength;
  double value = gVolumePerLength;
  if (limit.kind != LIMIT_KIND_LIMIT && limit.kind != LIMIT_KIND_LIMIT_P) {
    gRemovalRate = gVolumePerLength * b.feed * (1.0 / 60.0);
    value = gRemovalRate;
  }
  if (!(value > limit.values[summary])) return;
  if (limit.kind == LIMIT_KIND_LIMIT || limit.kind == LIMIT_KIND_LIMITS) {
    gOverloadHit = 1;
    gContact.toolNo = pot;
    gContact.overloadCutDirection = summary;
    for (int a = 0; a < 3; ++a) gContact.position[a] = gControlPoint[a];
    return;
  }
  if (!gLimitLogFile.file) OpenLimitLog(pot);
  if (!gLimitLogFile.file) return;
  static const char* const kSuffix[4] = {"(A)\n", "(V)\n", "(U)\n", "(D)\n"};
  std::fprintf(gLimitLogFile.file.get(), "%d:X%fY%fZ%f:%f%s", gNcReader.lineNo, gControlPoint[0], gControlPoint[1],
               gControlPoint[2], value, kSuffix[summary]);
  ++gLimitLogFile.count;
}

// The step moved at the rapid rate: a rapid, or a feed at RAPID FEEDRATE or above.
bool StepAtRapidRate() {
  return gNcBlock.motion == MOTION_RAPID || gNcBlock.feed >= gDefineSettings.rapidFeedrate;
}

bool StepIsAlarm() {
  const CutResult& c = gCutResult;
  const DefineSettings& d = gDefineSettings;
  if (d.interferenceLevel > 0 && StepAtRapidRate() && !(gOptimisingRun && c.contact != CONTACT_NONE)) return true;
  if (d.spindleCheck > 0 && gNcModal.spindle == 0 && c.materialRemoved) return true;
  if (c.arborHit || c.taperHit || c.attachmentHit || c.lengthHit || c.chipHit) return true;
  return gOverloadHit && !gFastEngine;
}

// A rapid (or a feed at the rapid rate) that removed material: an alarm in
// every run but an optimising one, which writes the move as a feed instead.
bool StepCutAtRapid() {
  return gDefineSettings.interferenceLevel > 0 && StepAtRapidRate() && gCutResult.materialRemoved;
}

void SetStepHighlight() {
  const CutResult& c = gCutResult;
  const bool touched = c.materialRemoved || (!gFastEngine && c.contact != CONTACT_NONE);
  if (touched) {
    const bool alarm = StepIsAlarm();
    gStepCutState = alarm ? STEP_CUT_EVENT : STEP_CUT_PLAIN;
    ChangeHighlight(alarm ? CUT_HIGHLIGHT_ALARM : CUT_HIGHLIGHT_CUTTING);
  } else {
    gStepCutState = STEP_CUT_NONE;
    ChangeHighlight(gNcBlock.motion == MOTION_RAPID ? CUT_HIGHLIGHT_NONE : CUT_HIGHLIGHT_AIR);
  }
}

// A step whose position was handed ahead whose outcome its results cannot
// change: no optimiser, load limit, sound or view reads them, and no alarm can
// come of them (a position handed ahead raises no check, see cut_ahead.h).
bool StepDecidedWithoutResults() {
  if (!LastPositionHandedAhead()) return false;
  const NcBlock& b = gNcBlock;
  const DefineSettings& d = gDefineSettings;
  if (gOptimisingRun || gFastEngine || !gBatchMode || d.sound || gMessagePumpOn || gOverloadHit) return false;
  const bool fastFeed = b.motion == MOTION_RAPID || b.feed >= d.rapidFeedrate;
  if (d.interferenceLevel > 0 && fastFeed) return false;
  if (d.spindleCheck > 0 && gNcModal.spindle == 0) return false;
  const int pot = gCurrentToolNo;
  return b.motion == MOTION_RAPID || pot < 0 || pot >= static_cast<int>(gToolTable.limits.size()) ||
         gToolTable.limits[pot].kind == LIMIT_KIND_NONE;
}

// The highlight and step state of the last step decided without its results,
// set when they come (the cut-ahead drain).
bool gHighlightPending = false;
bool gPendingStepRapid = false;

void TakePendingHighlight() {
  if (!gHighlightPending) return;
  gHighlightPending = false;
  const CutResult& c = gCutResult;
  const bool touched = c.materialRemoved || c.contact != CONTACT_NONE;
  gStepCutState = touched ? STEP_CUT_PLAIN : STEP_CUT_NONE;
  ChangeHighlight(touched ? CUT_HIGHLIGHT_CUTTING : gPendingStepRapid ? CUT_HIGHLIGHT_NONE : CUT_HIGHLIGHT_AIR);
}

// EvaluateStep of such a step: what does not depend on the results now, the
// highlight and step state when they come. Until then the highlight is not
// the alarm, which no such step ends in.
int EvaluateStepAhead(HWND hwnd, bool last) {
  gHighlightPending = true;
  gPendingStepRapid = gNcBlock.motion == MOTION_RAPID;
  if (gCutHighlight == CUT_HIGHLIGHT_ALARM) gCutHighlight = CUT_HIGHLIGHT_CUTTING;
  if (gRunMode == RUN_MODE_SKIP_CUT && !last) return STEP_GO_ON;
  if (CheckStepEnd(hwnd) != STEP_GO_ON) return STEP_END_MOVE;
  gRunStopped = 0;
  return STEP_GO_ON;
}

// What follows a step's cut. last: the last step of the move (of the curve).
int EvaluateStep(HWND hwnd, int k, int n, bool last, bool nurbs) {
  if (StepDecidedWithoutResults()) return EvaluateStepAhead(hwnd, last);
  DrainCutAhead();
  CheckLoadLimit();
  if (gOptimisingRun) {
    gVolumePerLength = gCutResult.removedVolume / gStepLength;
    gMomentPerLength = gCutResult.removedMoment / gStepLength;
    const bool cutting = gCutResult.materialRemoved || gCutResult.contact != CONTACT_NONE;
    ProcessBlockForOptNc(cutting ? OPT_STEP_CUTTING : OPT_STEP_AIR, k);
    // The optimised program is safe there; the program as written is not.
    if (StepCutAtRapid()) NoteOptimisedRapidCut();
  }
  SetStepHighlight();
  const int hl = gCutHighlight;
  const bool alarm = hl == CUT_HIGHLIGHT_ALARM;
  if (gRunMode == RUN_MODE_REAL_CUT) {
    const bool redraw = nurbs ? hl != CUT_HIGHLIGHT_AIR || last : hl == CUT_HIGHLIGHT_CUTTING || alarm;
    if (redraw) RedrawAfterStep();
  } else if (gRunMode == RUN_MODE_SKIP_CUT) {
    if (!last && !alarm) return STEP_GO_ON;
    RedrawAfterStep();
  }
  if (alarm && !gFastEngine && (gRunMode == RUN_MODE_REAL_CUT || gRunMode == RUN_MODE_CUT_AND_SHOW)) {
    if (!gInterferenceEvents.logFile) OpenInterference2Log();
    if (gInterferenceEvents.secondLogMode) LogInterference2Event();
    if (gInterferenceEvents.logFile)
      std::fprintf(gInterferenceEvents.logFile.get(), "%d/%d:X%fY%fZ%f\n", k, n, gControlPoint[0], gControlPoint[1],
                   gControlPoint[2]);
  }
  if (CheckStepEnd(hwnd) != STEP_GO_ON) return STEP_END_MOVE;
  gRunStopped = 0;
  return STEP_GO_ON;
}

// One step of a line or an arc: the kernel's cut and what the engine makes of it.
int CutMoveStep(HWND hwnd, int k, int n, const double* step) {
  CutHere(k, step[0], step[1], step[2]);
  return EvaluateStep(hwnd, k, n, k == n, false);
}

// A step in the middle of a steady descent, cut only for what it leaves in
// the stock (heights, paint, lines, the marks every step of the piece makes)
// and in the lengths the tool needs (which grow with the depth as stepping
// grows them): its results are not looked at, and the length check is off
// for it, as it compares a node's height before the cut with the tip, which
// after the jump differs from what each step stepped would compare.
int CutDeepStep(HWND, int k, int, const double* step) {
  DrainCutAhead();
  const CutResult result = gCutResult;
  const ContactRecord contact = gContact;
  const int heightCheck = gDefineSettings.heightCheck;
  gDefineSettings.heightCheck = TOOL_CHECK_NO;
  PlaceToolOnStock();
  CutPlacedStep(k, step[0], step[1], step[2]);
  DrainCutAhead();
  gDefineSettings.heightCheck = heightCheck;
  const int watched = gCutResult.watchedNodeCut;
  gCutResult = result;
  gCutResult.watchedNodeCut |= watched;
  gContact = contact;
  return STEP_GO_ON;
}

// A passed-over step of an optimising run: recorded as the air step the
// kernel would have found there.
int RecordAirStep(HWND hwnd, int k, int n, const double*) {
  ClearCutResultForPosition();
  return EvaluateStep(hwnd, k, n, k == n, false);
}

// A point standing for a NURBS piece deep below the stock, as CutDeepStep.
int CutDeepCurvePoint(HWND hwnd, int k, int m, bool, double stepLength) {
  const NcBlock& b = gNcBlock;
  if (EndRunOnTipBeyondHeights(TipHeightOnStock(gControlPoint[gAxisMapping.gridHeightAxis]))) return STEP_END_MOVE;
  gStepLength = stepLength;
  const double step[3] = {b.end[0] - b.start[0], b.end[1] - b.start[1], b.end[2] - b.start[2]};
  return CutDeepStep(hwnd, k, m, step);
}

// A passed-over point of a NURBS curve in an optimising run, as RecordAirStep.
int RecordAirCurvePoint(HWND hwnd, int k, int m, bool last, double stepLength) {
  gStepLength = stepLength;
  ClearCutResultForPosition();
  return EvaluateStep(hwnd, k, m, last, true);
}

// One point of a NURBS curve.
int CutCurvePoint(HWND hwnd, int k, int m, bool last, double stepLength) {
  const NcBlock& b = gNcBlock;
  if (EndRunOnTipBeyondHeights(TipHeightOnStock(gControlPoint[gAxisMapping.gridHeightAxis]))) return STEP_END_MOVE;
  gStepLength = stepLength;
  CutHere(k, b.end[0] - b.start[0], b.end[1] - b.start[1], b.end[2] - b.start[2]);
  return EvaluateStep(hwnd, k, m, last, true);
}

}  // namespace

void AllowStepsAhead(bool allow) { AllowCutAhead(allow, TakePendingHighlight); }

double TipHeightOnStock(double position) {
  return position + gWorkOrigin[gAxisMapping.gridHeightAxis] - gCurrentTool.shift;
}

int EndRunOnTipBeyondHeights(double tip) {
  if (std::fabs(tip) <= FLT_MAX) return 0;
  if (gNcReader.errorCode == NC_ERROR_NONE) gNcReader.errorCode = NC_ERROR_POSITION_RANGE;
  return EndRunOnNcError();
}

int FinishMove() {
  if (gRunStopped) return BLOCK_END_RUN;
  if (gCutHighlight == CUT_HIGHLIGHT_ALARM && CheckInterferenceStop() != 0) return BLOCK_END_RUN;
  LogPendingInterference();
  return BLOCK_NEXT;
}

int CutMoveInSteps(HWND hwnd, int n) {
  const NcBlock& b = gNcBlock;
  const int f = gPlaneAxes.first, s = gPlaneAxes.second, h = gPlaneAxes.normal;
  const bool arc = IsArc(b.motion);
  gSingleAxisMove = 0;
  if (!arc && b.moveVector[h] / n == 0.0) {
    const double df = b.moveVector[f] / n, ds = b.moveVector[s] / n;
    if (df != 0.0 && ds == 0.0) gSingleAxisMove = 1;
    else if (ds != 0.0 && df == 0.0) gSingleAxisMove = 2;
  }
  StepForm form;
  form.count = n;
  form.normalRise = b.helixLift;
  form.turnedPlane = arc && gNcModal.rotationMode != 0;
  // The cut data hold a record of every step; the optimised program joins
  // the air steps passed over into the block their first and last step make.
  // (A kegaki step off the stock leaves the last result standing, so an
  // optimising run steps it.)
  const bool kegaki = gCurrentTool.tool.type == TOOL_KEGAKI;
  form.jumpUnreachable = !gOptimisingRun || (gOptimizeSettings.cutData <= 0 && !kegaki);
  form.tipMatters = !kegaki;
  if (gOptimisingRun) form.airStep = RecordAirStep;
  // A deep descent (and any kegaki move along the tool axis) repeats its
  // steps. An optimising run records each step's kind and feed: it jumps
  // only where each step repeats the results of the one before and the feed
  // does not follow the material removed.
  // A helix far below the stock is cut where nodes leave the tool's zones
  // (not in optimising runs, which record each step).
  if (form.jumpUnreachable && (arc ? !gOptimisingRun : !gOptimisingRun || !OptFeedFollowsRemoval())) {
    form.deepStep = CutDeepStep;
    form.deepOnlyRepeating = gOptimisingRun != 0;
    form.deepArcs = arc;
  }
  StepAlongMove(hwnd, form, CutMoveStep);
  return FinishMove();
}

int CutNurbsBlock(HWND hwnd) {
  // The optimising run records every point in its cut data, and each air
  // point of a curve its own block unless the air steps join into escapes:
  // then the first and last point of each piece passed over stand for it.
  const bool kegaki = gCurrentTool.tool.type == TOOL_KEGAKI;
  const bool jump = !gOptimisingRun || (gOptimizeSettings.cutData <= 0 && !kegaki && OptAirStepsJoin());
  const CurveAction air = gOptimisingRun ? RecordAirCurvePoint : nullptr;
  const CurveAction deep = gOptimisingRun ? nullptr : CutDeepCurvePoint;
  if (StepAlongNurbsCurve(hwnd, CutCurvePoint, jump, !kegaki, air, deep) == CURVE_NOT_USABLE) return BLOCK_NEXT;
  return FinishMove();
}
