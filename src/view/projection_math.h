// The steps of the point projection shared by the single-point projections and
// the per-node projection of the grid.
#pragma once
#include <cmath>
#include <limits>

#include "view/view_camera.h"

// The perspective is never applied at the four axis-aligned azimuths, so that
// those pictures line up with the machine axes.
inline bool UsesPerspective(const ViewState& v) {
  const double a = v.azimuthDeg;
  return v.perspective && a != 0.0 && a != 90.0 && a != 180.0 && a != 270.0;
}

// Points at or behind the eye would divide by zero or mirror through it: the
// depth stops a little in front of the eye, which throws such points far off
// the picture instead.
constexpr double kNearestEyeGap = 1e-3;  // mm

inline double PerspectiveFactor(const ViewState& v, double depth) {
  double gap = v.eyeDistance - depth;
  if (!(gap >= kNearestEyeGap)) gap = kNearestEyeGap;
  return v.scale * v.eyeDistance / gap;
}

// Points far outside the window (a huge zoom, a point near the eye) must not
// wrap round onto the picture, so they stop at the edge of the integer range.
template <typename T>
inline T TruncateToRange(double v) {
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (!(v > lo)) return std::numeric_limits<T>::min();
  if (!(v < hi)) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}
