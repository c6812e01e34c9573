#include "nc/nc_state.h"

#include <cstdlib>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"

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

void SetPlaneAxes() {
  // The code may still carry the sign of an earlier choice; its size is the plane.
  int32_t p = std::abs(gNcModal.plane);
  if (p != 17 && p != 18) p = 19;
  const int32_t* m = gAxisMapping.planeCodes;
  int32_t plane;
  if (m[0] == p || m[0] == -p) {
    plane = m[0] == p ? 17 : -17;
    gPlaneAxes = {0, 1, 2};
  } else if (m[1] == p || m[1] == -p) {
    plane = m[1] == p ? 18 : -18;
    gPlaneAxes = {2, 0, 1};
  } else {
    plane = m[2] == p ? 19 : -19;
    gPlaneAxes = {1, 2, 0};
  }
  gNcModal.plane = plane;
}

void SelectDefaultWorkOrigin() {
  // Only the normal dialect starts in G54; the others start on EXOFS alone.
  const bool startInG54 = gController.dialect == DIALECT_STANDARD;
  gNcModal.workOffsetIndex = startInG54 ? 1 : 0;
  for (int a = 0; a < 3; ++a)
    gWorkOrigin[a] = gWorkOffsets.entries[0][a] + (startInG54 ? gWorkOffsets.entries[1][a] : 0.0);
}
