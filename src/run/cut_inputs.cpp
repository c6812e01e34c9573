#include "run/cut_inputs.h"

#include "kernel/cut_context.h"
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
