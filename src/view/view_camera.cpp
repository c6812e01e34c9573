#include "view/view_camera.h"

#include <cmath>
#include <limits>

#include "kernel/stock_grid.h"

static ViewState StartView();

ViewState gView = StartView();
LightState gLight;
DrawLattice gDrawLattice;

static void ProjectPoint(double x, double y, double z, double* sx, double* sy) {
  const ViewState& v = gView;
  const double dx = x - v.centre[0];
  const double dy = y - v.centre[1];
  const double dz = z - v.centre[2];
  const double X = dx * v.cosAz - dy * v.sinAz;
  const double B = dx * v.sinAz + dy * v.cosAz;
  if (v.tiltDeg == 0.0) {
    *sx = v.originX + v.scale * X;
    *sy = v.originY - v.scale * B;
    return;
  }
  if (v.tiltDeg == 90.0) {
    *sx = v.originX + v.scale * X;
    *sy = v.originY - v.scale * dz;
    return;
  }
  const double C = B * v.cosTilt - dz * v.sinNegTilt;
  const double a = v.azimuthDeg;
  // The axis-aligned azimuths stay parallel so that their pictures line up
  // with the machine axes.
  if (v.perspective && a != 0.0 && a != 90.0 && a != 180.0 && a != 270.0) {
    const double D = B * v.sinNegTilt + dz * v.cosTilt;
    const double F = v.scale * v.eyeDistance / (v.eyeDistance - D);
    *sx = v.originX + X * F;
    *sy = v.originY - C * F;
    return;
  }
  *sx = v.originX + v.scale * X;
  *sy = v.originY - v.scale * C;
}

// Points far outside the window (a huge zoom, a point behind the eye) must not
// wrap round onto the picture, so they stop at the edge of the integer range.
template <typename T>
static T TruncateToRange(double v) {
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (!(v > lo)) return std::numeric_limits<T>::min();
  if (!(v < hi)) return std::numeric_limits<T>::max();
  return static_cast<T>(std::trunc(v));
}

void ProjectPointShort(double x, double y, double z, std::int16_t* sx, std::int16_t* sy) {
  double px = 0.0, py = 0.0;
  ProjectPoint(x, y, z, &px, &py);
  *sx = TruncateToRange<std::int16_t>(px);
  *sy = TruncateToRange<std::int16_t>(py);
}

void ProjectPointInt(double x, double y, double z, int* sx, int* sy) {
  double px = 0.0, py = 0.0;
  ProjectPoint(x, y, z, &px, &py);
  *sx = TruncateToRange<int>(px);
  *sy = TruncateToRange<int>(py);
}

int ComputeViewSector(double a) {
  if (a == 0.0) return 0;
  if (a < 45.0) return 1;
  if (a < 90.0) return 2;
  if (a == 90.0) return 3;
  if (a < 135.0) return 4;
  if (a < 180.0) return 5;
  if (a == 180.0) return 6;
  if (a < 225.0) return 7;
  if (a < 270.0) return 8;
  if (a == 270.0) return 9;
  if (a < 315.0) return 10;
  return 11;
}

static void DeriveViewTransform(ViewState& v) {
  constexpr double kDegToRad = 0.0174532925199433;
  v.azimuthDeg = v.azimuth;
  v.tiltDeg = v.tilt;
  const double a = v.azimuthDeg * kDegToRad;
  const double t = -v.tiltDeg * kDegToRad;
  v.cosAz = std::cos(a);
  v.sinAz = std::sin(a);
  v.cosTilt = std::cos(t);
  v.sinNegTilt = std::sin(t);
  v.eyeDir = {v.sinAz * v.sinNegTilt, v.cosAz * v.sinNegTilt, v.cosTilt};
}

static ViewState StartView() {
  ViewState v;
  DeriveViewTransform(v);
  return v;
}

void UpdateViewTransform() {
  DeriveViewTransform(gView);
  // The traversal order of the drawn cells comes with the renderer.
  if (gStockGrid.state != STOCK_STATE_NONE) gView.sector = ComputeViewSector(gView.azimuthDeg);
}

void ProjectStockGridToScreen() {}

void ResetViewCameraGlobals() {
  gView = StartView();
  gLight = LightState{};
  gDrawLattice = DrawLattice{};
}
