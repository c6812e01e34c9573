#include "run/simulator_engine.h"

#include <cmath>

#include "definitions/axis_mapping.h"
#include "definitions/machine_table.h"
#include "definitions/plugin_tables.h"
#include "definitions/plugin_tool_records.h"
#include "definitions/settings.h"
#include "definitions/sound_slots.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/stock_grid.h"
#include "nc/alarms.h"
#include "nc/block_driver.h"
#include "nc/block_transforms.h"
#include "nc/nc_state.h"
#include "nc/reading_warnings.h"
#include "run/move_stepper.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "run/run_steps.h"
#include "stock/stock_backup.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/path_overlay.h"
#include "view/tool_display.h"
#include "view/view_repaint.h"

SimulatorArcTypes gSimulatorArcTypes;

namespace {

constexpr UINT CMD_SIMULATOR_BASE = 32941;
// Lines moving more than this in X or Y go to the module whole.
constexpr double WHOLE_MOVE_MIN_XY = 0.1;

SimulatorPlugin& Module() { return gSimulatorPlugins[gSimulatorPluginIndex]; }

void PlaceToolOnStock() {
  const int col = gAxisMapping.gridColumnAxis, row = gAxisMapping.gridRowAxis;
  gToolPointOnStock = gControlPoint;
  if (col >= 0 && col < 3) gToolPointOnStock[col] -= gStockGrid.originX;
  if (row >= 0 && row < 3) gToolPointOnStock[row] -= gStockGrid.originY;
}

// One CUTWORK call; 1 to go on, 0 when the run ends.
int CutWork(int motion, double* start, double* end) {
  NcBlock& b = gNcBlock;
  int block = gNcReader.blockNo;
  int plane = gNcModal.plane;
  double feed = b.feed;
  gPluginResult = 0;
  Module().cutWork(&block, &motion, start, end, b.centre, &plane, &feed, gPluginBlockText.data(), &gPluginResult);
  return gPluginResult > 0 ? 1 : 0;
}

// The current tool to the module, as copies: the entries only read them.
void HandToolToModule(bool geometry) {
  SimulatorPlugin& m = Module();
  CurrentTool& c = gCurrentTool;
  PluginToolArgs& a = gPluginToolArgs;
  if (m.getTool != nullptr) {
    ToolRecordToPluginArgs(c.tool, a.typeCode, a.radiusPair, a.sidePair[0], a.edgePair);
    ToolRecord t = c.tool;
    float shift = c.shift;
    int pen = c.pen;
    m.getTool(&a.typeCode, &t.diameter, a.radiusPair, &t.cornerOffset, &t.cornerHeight, &t.bottomAngle, a.sidePair,
              a.edgePair, &t.fluteLength, &shift, &pen);
  }
  if (geometry) ComputeToolGeometry(c.tool);
  if (m.getToolLen != nullptr) {
    ToolLengthRecord l = c.length;
    ToolLengthToPluginArgs(l, a.lengthExtras);
    m.getToolLen(&l.kind, &l.projectionLength, &l.neckLength, &l.taperLength, a.lengthExtras);
  }
  if (m.getArbor != nullptr) {
    ArborRecord r = c.arbor;
    float divisions[kArborMaxSteps] = {};
    for (int k = 0; k < kArborMaxSteps; ++k) divisions[k] = static_cast<float>(r.divisions[k]);
    m.getArbor(&r.defined, &r.kind, &r.stepCount, r.diameters, r.heights, divisions);
  }
}

// The change decision of the normal run, without its logs, sounds and
// highlight; the new tool goes to the module.
void ChangeToolForBlock(HWND hwnd) {
  const int pot = TakeToolChangeRequest(hwnd);
  if (pot == 0) return;
  gCurrentToolNo = pot;
  SelectTool(pot, 1, 0.0);
  SelectTool(pot, 0, gStockGrid.pitch);
  HandToolToModule(false);
  // The stock as the module has cut it so far.
  if (!gBatchMode) RepaintViewOnly(hwnd);
  RepaintToolDisplay(hwnd, TOOL_REPAINT_ALL);
}

// Where the last linear move handed over ended: the steps of a move passed
// over (where the tool cannot reach the stock, or its whole assembly lies
// below the stock's bottom) are joined into one linear move from there.
double gHandedEnd[3] = {0.0, 0.0, 0.0};

// gHandedEnd to the control point, handed over as a linear move.
int HandOverFrom(const double* from) {
  PlaceToolOnStock();
  double start[3] = {from[0], from[1], from[2]};
  const int go = CutWork(MOTION_LINEAR, start, gControlPoint.data());
  for (int a = 0; a < 3; ++a) gHandedEnd[a] = gControlPoint[a];
  return go ? STEP_GO_ON : STEP_END_MOVE;
}

// One step of a line or an arc, handed over as a linear move.
int CutWorkStep(HWND, int, int, const double*) { return HandOverFrom(gPreviousToolPosition.data()); }

// The first or last step passed over, or a deep step standing for those
// before it: the line from where the last move handed over ended.
int CutWorkJoinedStep(HWND, int, int, const double*) { return HandOverFrom(gHandedEnd); }

// One point of a NURBS curve: the chord from the point handed over before
// (the point before it, unless points that cannot reach the stock were passed
// over).
int CutWorkCurvePoint(HWND, int, int, bool, double) { return HandOverFrom(gHandedEnd); }

int CutInSteps(HWND hwnd, double length) {
  const NcBlock& b = gNcBlock;
  // The fast engine's count (a pure Z move is one step whatever its length).
  const int n = gPureZMove ? 1 : ComputeFastStepCount(length, MovePitch(), 0, 0.0);
  StepForm form;
  form.count = n;
  form.singlePrecision = true;
  form.normalRise = b.moveVector[gPlaneAxes.normal];
  // The steps the module could not cut anything at go over as one move: a
  // line of 10^17 mm would otherwise be 2^31 - 1 calls. A line's steps are
  // joined along the line itself; an arc's by the chord of steps whose box
  // misses the stock.
  form.jumpUnreachable = true;
  form.tipMatters = gCurrentTool.tool.type != TOOL_KEGAKI;
  form.airStep = CutWorkJoinedStep;
  form.deepStep = CutWorkJoinedStep;
  return StepAlongMove(hwnd, form, CutWorkStep) == STEP_GO_ON ? BLOCK_NEXT : BLOCK_END_RUN;
}

// A NURBS curve span by span, each point handed over as a stepped line; the
// points of a piece that cannot reach the stock are joined into the chord to
// the point after them, those of a piece deep below the stock into the chord
// to its last point.
int CutNurbsCurve(HWND hwnd) {
  const NcBlock& b = gNcBlock;
  for (int a = 0; a < 3; ++a) gHandedEnd[a] = b.start[a];  // the first point's start: the block's
  const bool kegaki = gCurrentTool.tool.type == TOOL_KEGAKI;
  const int result = StepAlongNurbsCurve(hwnd, CutWorkCurvePoint, true, !kegaki, nullptr, CutWorkCurvePoint);
  return result == STEP_END_MOVE ? BLOCK_END_RUN : BLOCK_NEXT;
}

int ProcessBlock(HWND hwnd) {
  NcBlock& b = gNcBlock;
  const NcReaderState& r = gNcReader;
  if (EndRunOnNcError()) return BLOCK_END_RUN;
  if (!r.programStarted || b.skip) return BLOCK_NEXT;
  if (b.toolChange != 0) ChangeToolForBlock(hwnd);
  if (b.gCode == 92) return BLOCK_NEXT;
  TransformBlockPoints();
  if (CheckBlockPositionRange() && EndRunOnNcError()) return BLOCK_END_RUN;
  if (gMessagePumpOn) PumpMessages();
  for (int a = 0; a < 3; ++a) b.moveVector[a] = b.end[a] - b.start[a];
  const double* mv = b.moveVector;
  const bool straight = b.motion == MOTION_RAPID || b.motion == MOTION_LINEAR;
  gPureZMove = straight && mv[0] == 0.0 && mv[1] == 0.0 ? 1 : 0;
  if (IsArc(b.motion) && b.arcLength == 0.0) return BLOCK_NEXT;
  for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
  if (gDefineSettings.pathResult && !gBatchMode) {
    HPEN* pens = gGdi.pathPens[PATH_PEN_CUT];
    DrawCurrentBlockPath(pens[PATH_STYLE_SOLID], pens[PATH_STYLE_DOT], pens[PATH_STYLE_DASHDOT]);
  }
  if (b.motion >= 4) return b.motion == MOTION_NURBS ? CutNurbsCurve(hwnd) : BLOCK_NEXT;
  const double length = straight ? std::sqrt(mv[0] * mv[0] + mv[1] * mv[1] + mv[2] * mv[2])
                                 : std::sqrt(b.arcLength * b.arcLength + mv[gPlaneAxes.normal] * mv[gPlaneAxes.normal]);
  if (length < MinMoveLength()) return BLOCK_NEXT;
  const SimulatorArcTypes& t = gSimulatorArcTypes;
  const int h = gPlaneAxes.normal;
  const bool whole =
      straight ? std::fabs(b.end[0] - b.start[0]) > WHOLE_MOVE_MIN_XY || std::fabs(b.end[1] - b.start[1]) > WHOLE_MOVE_MIN_XY
               : t.arcWhole == 1 && (h == 2 || t.arcOtherPlanes == 1) && (b.start[h] == b.end[h] || t.arcHelical == 1);
  if (!whole) return CutInSteps(hwnd, length);
  for (int a = 0; a < 3; ++a) gPreviousToolPosition[a] = b.start[a];
  return CutWork(b.motion, b.start, b.end) ? BLOCK_NEXT : BLOCK_END_RUN;
}

// The start up to the block loop; 0 when the module cancelled it.
int StartSimulatorRun(HWND hwnd) {
  SimulatorPlugin& m = Module();
  BeginFreshRun(hwnd);  // the log of a command-line run, the one-run flags
  if (m.parameter != nullptr) {
    gPluginResult = 1;
    m.parameter(&gPluginResult);
    if (gPluginResult == 0) return 0;
  }
  gSimulatorArcTypes = SimulatorArcTypes{};
  if (m.pathType != nullptr)
    m.pathType(&gSimulatorArcTypes.arcWhole, &gSimulatorArcTypes.arcOtherPlanes, &gSimulatorArcTypes.arcHelical);
  SaveStockBackup();
  SetWaitCursor();
  StockGrid& g = gStockGrid;
  double max[3] = {g.maxX, g.maxY, g.topZ}, origin[3] = {g.originX, g.originY, g.bottomZ}, pitch = g.pitch;
  int nx = g.nx, ny = g.ny;
  gPluginResult = 0;
  m.getWork(max, origin, &pitch, &nx, &ny, g.heights, g.paint, g.cutLineNumbers, &gPluginResult);
  if (gPluginResult == 0) return 0;
  if (m.start != nullptr) {
    gPluginResult = 1;
    m.start(&gPluginResult);
    if (gPluginResult == 0) {
      if (m.end != nullptr) m.end();
      return 0;
    }
  }
  HandToolToModule(true);
  ResetInterpreterState();
  RecordRunStart();
  if (gGridLayerSwitches.shareMode) gSyncDisplayCounter = 0;
  return 1;
}

bool AnyHeightDiffers() {
  const StockGrid& g = gStockGrid;
  for (int k = 1; k < g.nodeCount; ++k)
    if (g.heights[k] != g.heights[0]) return true;
  return false;
}

void EndSimulatorRun(HWND hwnd) {
  SimulatorPlugin& m = Module();
  if (m.end != nullptr) m.end();
  CloseRunNcSource();
  if (AnyHeightDiffers()) gStockGrid.state = STOCK_STATE_CUT;
  NcReaderState& r = gNcReader;
  const bool alarm = gPluginResult < 0;
  if (alarm || r.errorCode > 0) {
    gContact.toolNo = gCurrentToolNo;
    for (int a = 0; a < 3; ++a) gContact.position[a] = gControlPoint[a];
    gContact.minRadius = gContact.minRadiusHeight = gContact.maxRadius = gContact.maxRadiusHeight = 0.0;
    gControlPoint = gRunStartPoint;
    for (int a = 0; a < 3; ++a) gWorkOrigin[a] = gRunStartWorkOrigin[a];
  } else if (gContact.toolNo > 0) {
    gContact.toolNo = -1;
    RepaintToolDisplay(hwnd, TOOL_REPAINT_ALL);
  }
  gRunEndCode = 0;
  gRunMode = 0;
  // Checked after the tool went back: a program without its start character
  // cut nothing, so the control point stays where it is.
  if (!r.programStarted && r.errorCode == 0) r.errorCode = NC_ERROR_NO_START_CODE;
  // The simulator's alarm and an NC error are what the verification found.
  if (alarm || r.errorCode > 0) NoteProgramFault();
  if (alarm) ShowAlarm(hwnd, gRunLogMode, gNcFilePath, -gPluginResult);
  if (r.errorCode > 0) {
    gCutHighlight = CUT_HIGHLIGHT_NONE;
    RepaintToolDisplay(hwnd, TOOL_REPAINT_ALL);
    if (gDefineSettings.sound) PlaySystemSoundAndWait("SystemHand");
    gRunEndCode = 100 + r.errorCode;
    ShowAlarm(hwnd, gRunLogMode, gNcFilePath, gRunEndCode);
  }
  ReportRunReadingWarnings(hwnd, gRunLogMode, gNcFilePath, !alarm && !gRunStopped && r.errorCode == 0);
  if (!gBatchMode) {
    TakeReadLineIntoNcCell();  // the cell shows the last line, as at the normal engine's end
    BeginMainPaint(hwnd);
    DrawStopModeCells();
    DrawNcLineCell();
    DrawControlPointCells(1);
    EndMainPaint(hwnd);
    RepaintStockView(hwnd);
  }
  SetModeCursor();
}

}  // namespace

void HandleSimulatorRunCommand(HWND window, int slot) {
  if (slot < 0 || slot >= PLUGIN_SLOTS || !IsRunCommandAccepted(CMD_SIMULATOR_BASE + slot)) return;
  gSimulatorPluginIndex = slot;
  if (gStockGrid.state == STOCK_STATE_NONE || gStockGrid.heights == nullptr || !IsSimulatorSlotLoaded(slot)) return;
  SimulatorPlugin& m = Module();
  if (m.getWork == nullptr || m.cutWork == nullptr) return;
  if (!StartSimulatorRun(window)) {
    gRunMode = 0;
    return;
  }
  gRunMode = RUN_MODE_CUT_AND_SHOW;
  gPluginResult = 1;
  if (OpenRunNcSource(window)) {
    BringMainWindowForward(window);
    while (gNcReader.readState < NC_READ_END && !MainWindowClosing(window)) {
      FetchNextNcBlock();
      if (ProcessBlock(window) == BLOCK_END_RUN) break;
    }
  }
  EndSimulatorRun(window);
}

void ResetSimulatorEngineGlobals() {
  gSimulatorArcTypes = SimulatorArcTypes{};
}
