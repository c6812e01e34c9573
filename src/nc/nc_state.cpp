#include "nc/nc_state.h"

NcBlock gNcBlock;
NcModalState gNcModal;
NcReaderState gNcReader;
PlaneAxes gPlaneAxes = {0, 1, 2};
double gWorkOrigin[3];

namespace {

// The values the records hold when the program starts; fields not named are 0.
void SetProgramStartValues() {
  gNcBlock.mCode = -1;
  gNcModal.plane = 17;
  gNcModal.initialPlane = 17;
  gNcModal.cycleCode = 80;
  gNcModal.lastCycleCode = 80;
  gNcModal.cycleRepeat = 1;
  gNcModal.returnToInitial = 1;
  gNcModal.workOffsetIndex = 1;
  gNcModal.arcMode = 1;
  for (double& s : gNcModal.axisScale) s = 1.0;
  gPlaneAxes = {0, 1, 2};
}

}  // namespace

void ResetNcStateGlobals() {
  gNcBlock = NcBlock{};
  gNcModal = NcModalState{};
  gNcReader = NcReaderState{};  // closes the files it held
  for (double& o : gWorkOrigin) o = 0.0;
  SetProgramStartValues();
}

// Static records start zeroed; the few non-zero start values are set once here.
static const bool gNcStateStartValuesSet = (SetProgramStartValues(), true);
