#include "nc/nc_state.h"

#include <cstdlib>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"

NcBlock gNcBlock;
NcModalState gNcModal;
NcReaderState gNcReader;
PlaneAxes gPlaneAxes;
double gWorkOrigin[3];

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
