/*
 * Copies program-wide state into gCutContext and connects the cutting code to it through
 * callbacks. FillCutInputs fills the move and then the context, and is installed with the two
 * other services during static initialisation. The context is a snapshot: a changed setting
 * reaches it only at the next FillCutContext.
 */
#include "run/cut_inputs.h"

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_context.h"
#include "kernel/cut_services.h"
#include "nc/cut_move_fill.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "view/stock_pick.h"
#include "view/tool_figure.h"
#include "view/view_camera.h"

void FillCutContext() {
  CutContext& c = gCutContext;
  c.batchMode = gBatchMode;
  c.fastEngine = gFastEngine;
  c.optimisingRun = gOptimisingRun;
  c.runMode = gRunMode;
  for (int k = 0; k < 3; ++k) {
    c.workOrigin[k] = gWorkOrigin[k];
    c.toolPointOnStock[k] = gToolPointOnStock[k];
    c.controlPoint[k] = gControlPoint[k];
    c.previousToolPosition[k] = gPreviousToolPosition[k];
  }
  c.watchedNode = gStockPick.watchedNode;
  c.watchedHeight = gStockPick.watchedHeight;
  c.heightTest = gStockPick.heightTest;
  // Keeps the step at 1 or more: 0 becomes 1, 4 stays 4.
  c.latticeStep = gDrawLattice.step < 1 ? 1 : gDrawLattice.step;
  c.projectNode = ProjectPointShort;

  const DefineSettings& d = gDefineSettings;
  c.arborLevel = d.arborLevel;
  c.heightCheck = d.heightCheck;
  c.chipWidthCheck = d.chipWidthCheck;
  c.interferenceLevel = d.interferenceLevel;
  c.rapidFeedrate = d.rapidFeedrate;
  c.rapidClearanceTest = d.toolClearanceMode != CLEARANCE_NONE;
  c.movingPitch = d.movingPitch;
  c.gridColumnAxis = gAxisMapping.gridColumnAxis;
  c.gridRowAxis = gAxisMapping.gridRowAxis;
  c.gridHeightAxis = gAxisMapping.gridHeightAxis;
  c.radiusOffsetMarks = gController.radiusOffsetPenki && gController.radiusOffsetAlarmSeen;
  c.toolNo = gCurrentToolNo;
  // The pot test must come first: for a number that is no pot, && stops before the number is used
  // as an index into limits.
  c.toolVolumeLimits = IsToolPot(gCurrentToolNo) && gToolTable.limits[gCurrentToolNo].kind != 0;
  c.torqueOutput = gOptimizeSettings.vValue == 1;
  c.toolClearanceMode = d.toolClearanceMode;
  c.toolClearance = d.toolClearance;
  c.arborClearanceMode = d.arborClearanceMode;
  c.arborClearance = d.arborClearance;
  c.lengthType = d.lengthType;
  c.machineAttachments = gMachine.attachmentCount > 0;
  c.cutBands = d.threadncBands;
  c.offsetBands = d.threadnoBands;
}

namespace {
// The figure of the tool display, from the arbor as the table holds it
// (without the clearance growth).
void BuildSelectedToolFigure(int pot) {
  // With the tool display switched off the figure is left as it was. Otherwise pot goes straight
  // in as an index, so callers must pass a valid pot number.
  if (!gDefineSettings.toolDisplay) return;
  BuildToolShape(gToolTable.arbors[pot]);
}
}  // namespace

void FillCutInputs() {
  FillCutMove();
  FillCutContext();
}

// Runs without an explicit call: the comma expression that initialises kCutServicesInstalled calls
// it and then yields true. The record is filled completely before SetCutServices receives it, so a
// new service must be assigned above that call.
void InstallCutServices() {
  CutServices services;
  services.takeInputs = FillCutInputs;
  services.returnArcSign = TakeBackCutMoveArc;
  services.refreshToolFigure = BuildSelectedToolFigure;
  SetCutServices(services);
}

namespace {
// The cutters have their inputs from the start, before the shell installs its services.
const bool kCutServicesInstalled = (InstallCutServices(), true);
}  // namespace
