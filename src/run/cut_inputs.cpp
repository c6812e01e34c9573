#include "run/cut_inputs.h"

#include "kernel/cut_context.h"
#include "kernel/cut_services.h"
#include "nc/cut_move_fill.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "view/stock_pick.h"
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
  c.latticeStep = gDrawLattice.step < 1 ? 1 : gDrawLattice.step;
  c.projectNode = ProjectPointShort;
}

void FillCutInputs() {
  FillCutMove();
  FillCutContext();
}

void InstallCutServices() {
  CutServices services;
  services.takeInputs = FillCutInputs;
  services.returnArcSign = TakeBackCutMoveArc;
  SetCutServices(services);
}

namespace {
// The cutters have their inputs from the start, before the shell installs its services.
const bool kCutServicesInstalled = (InstallCutServices(), true);
}  // namespace
