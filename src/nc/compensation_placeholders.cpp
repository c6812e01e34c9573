// Stand-ins for the compensation paths and the look-ahead fetch until the
// compensation unit lands: moves pass uncompensated, and a PRE READ
// controller is fetched like any other.
#include "definitions/controller_table.h"
#include "nc/block_driver.h"
#include "nc/block_interpreter.h"
#include "nc/cutter_compensation.h"
#include "nc/look_ahead_fetch.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_state.h"

void StartCutterCompInDriver() {}

void FetchCompensatedBlock() {
  InterpretNcBlock(gNcReader.lineText);
  const int32_t level = gNcReader.level;
  gNcReader.blockNo = level == 0 ? gNcReader.lineNo : gNcReader.levelLine[level];
}

void FinishCompensationCancel() {
  gNcLookAhead.compState = COMP_STATE_OFF;
  gNcBlock.moveGiven = 0;
}

void FetchNextNcBlockPreRead() {
  const int preRead = gController.preRead;
  gController.preRead = 0;
  FetchNextNcBlock();
  gController.preRead = preRead;
}

int IsBlockHeldByLookAhead() { return 0; }
