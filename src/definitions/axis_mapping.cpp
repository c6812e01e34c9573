// Axis mapping: plane orientation codes and grid axes from the axis letters.
#include "definitions/axis_mapping.h"

AxisMapping gAxisMapping;

namespace {

// Grid axes (column, row, height) a plane gives when its two letters are the
// X and Y CHAR letters in either order.
constexpr int kPlaneGridAxes[3][3] = {
    {AXIS_X, AXIS_Y, AXIS_Z},  // G17
    {AXIS_Z, AXIS_X, AXIS_Y},  // G18
    {AXIS_Y, AXIS_Z, AXIS_X},  // G19
};

// The machine axes whose NC letters form each plane: G17 X-Y, G18 Z-X, G19 Y-Z.
constexpr int kPlaneAxes[3][2] = {{AXIS_X, AXIS_Y}, {AXIS_Z, AXIS_X}, {AXIS_Y, AXIS_Z}};

int PlaneMagnitude(char a, char b, const char* c, bool* onGrid) {
  *onGrid = false;
  if (a == c[AXIS_X] && b == c[AXIS_Y]) { *onGrid = true; return 17; }
  if (a == c[AXIS_Y] && b == c[AXIS_X]) { *onGrid = true; return -17; }
  if (a == c[AXIS_Z] && b == c[AXIS_X]) return 18;
  if (a == c[AXIS_X] && b == c[AXIS_Z]) return -18;
  if (a == c[AXIS_Y] && b == c[AXIS_Z]) return 19;
  return -19;
}

}  // namespace

void ResolveAxisMapping() {
  AxisMapping& m = gAxisMapping;
  for (int p = 0; p < 3; ++p) {
    const int first = kPlaneAxes[p][0];
    const int second = kPlaneAxes[p][1];
    bool onGrid = false;
    int code = PlaneMagnitude(m.axisLetters[first], m.axisLetters[second], m.charLetters, &onGrid);
    // The sign flags belong to the NC letters X, Y, Z, which are the plane's
    // own axis indices here.
    if (m.signFlags[first]) code = -code;
    if (m.signFlags[second]) code = -code;
    m.planeCodes[p] = code;
    if (onGrid) {
      m.gridColumnAxis = kPlaneGridAxes[p][0];
      m.gridRowAxis = kPlaneGridAxes[p][1];
      m.gridHeightAxis = kPlaneGridAxes[p][2];
    }
  }
}

void ResetAxisMappingGlobals() { gAxisMapping = AxisMapping{}; }
