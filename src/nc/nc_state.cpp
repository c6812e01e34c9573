#include "nc/nc_state.h"

#include <cstdlib>
#include <cstring>

#include "definitions/axis_mapping.h"
#include "definitions/controller_services.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "nc/nc_program_store.h"

NcBlock gNcBlock;
NcModalState gNcModal;
NcReaderState gNcReader;
PlaneAxes gPlaneAxes;
double gWorkOrigin[3];

namespace {

// What a controller-table read sets in the interpreter's state.
void ResetModalForControllerRead() {
  NcModalState& m = gNcModal;
  m.initialPlane = 17;
  for (int a = 0; a < 3; ++a) {
    m.axisScale[a] = 1.0;
    m.scaleCentre[a] = 0.0;
  }
  std::memset(m.localShift, 0, sizeof m.localShift);
  m.workOffsetIndex = 1;
  FreeNcFileIndex();
}

void SetAxisScaleFromController(int axis, double scale) { gNcModal.axisScale[axis] = scale; }

void SetInitialPlaneFromController(int plane) {
  gNcModal.initialPlane = plane;
  gNcModal.plane = plane;
}

void UseExofsAloneFromController() { gNcModal.workOffsetIndex = 0; }

void SetWorkOriginFromController() {
  int i = gNcModal.workOffsetIndex;
  if (!IsWorkOffsetNumber(i)) i = 1;
  const double* entry = gWorkOffsets.entries[i];
  const double* exofs = gWorkOffsets.entries[WORK_OFFSET_EXOFS];
  for (int a = 0; a < 3; ++a) {
    gWorkOrigin[a] = gController.dialect == DIALECT_STANDARD ? entry[a] + exofs[a] : entry[a];
  }
}

void TakeControllerPlaneAndOrigin() {
  SetPlaneAxes();
  SetWorkOriginFromController();
}

ControllerReadHooks InterpreterControllerHooks() {
  ControllerReadHooks hooks;
  hooks.beforeRead = ResetModalForControllerRead;
  hooks.axisScale = SetAxisScaleFromController;
  hooks.initialPlane = SetInitialPlaneFromController;
  hooks.exofsAlone = UseExofsAloneFromController;
  hooks.afterRead = TakeControllerPlaneAndOrigin;
  return hooks;
}

// Installed as the interpreter's state loads: a program that holds gNcModal
// has the controller read set it.
const bool kControllerReadHooksInstalled = (SetControllerReadHooks(InterpreterControllerHooks()), true);

}  // namespace

void ResetNcStateGlobals() {
  gNcBlock = NcBlock{};
  gNcModal = NcModalState{};
  gNcReader = NcReaderState{};  // closes the files it held
  gPlaneAxes = PlaneAxes{};
  for (double& o : gWorkOrigin) o = 0.0;
}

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
