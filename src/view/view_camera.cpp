#include "view/view_camera.h"

#include <cmath>

ViewState gView;
LightState gLight;
DrawLattice gDrawLattice;

// Until the full camera lands this is a plain top view about the rotation
// centre: enough for the cutters to store plausible screen points and for the
// overlays to place things, with no tilt and no perspective.
void ProjectPointShort(double x, double y, double /*z*/, std::int16_t* sx, std::int16_t* sy) {
  const double px = gView.originX + (x - gView.centre[0]) * gView.scale;
  const double py = gView.originY - (y - gView.centre[1]) * gView.scale;
  auto clampShort = [](double v) {
    if (!(v > -32768.0)) return static_cast<std::int16_t>(-32768);
    if (v > 32767.0) return static_cast<std::int16_t>(32767);
    return static_cast<std::int16_t>(std::trunc(v));
  };
  *sx = clampShort(px);
  *sy = clampShort(py);
}

void ProjectStockGridToScreen() {}

void ResetViewCameraGlobals() {
  gView = ViewState{};
  gLight = LightState{};
  gDrawLattice = DrawLattice{};
}
