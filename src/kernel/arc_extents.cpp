/*
 * Computes axis-aligned boxes of circular arcs, for a point in a chosen plane and for a disc
 * carried along an XY arc. Both start from the arc's ends, turn the start direction and the sweep
 * into an angular interval, and push a side out to the circle where that interval reaches an axis
 * direction. A sweep close to a whole turn skips this and takes the box from centre and radius. No
 * state is kept between calls.
 */
#include "kernel/arc_extents.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kClockwiseArc = 2;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kFullCircleTolerance = 0.01;
constexpr double kCentreTolerance = 0.001;
constexpr double kQuadrantTolerance = 0.01;

// The arc cosine covers only 0 to pi, so the sign of v picks the lower half: (0, -1) gives 2*pi -
// pi/2 = 3*pi/2. The clamp keeps a quotient rounded past 1 from yielding NaN. Callers must rule
// out a zero vector first.
double DirectionAngle(double u, double v) {
  const double len = std::sqrt(u * u + v * v);
  const double theta = std::acos(std::clamp(u / len, -1.0, 1.0));
  return v < 0.0 ? kTwoPi - theta : theta;
}

bool IsFullCircle(double sweep) { return std::fabs(kTwoPi - sweep) < kFullCircleTolerance; }

// The arc's angular interval [lo, hi], with hi below 2*pi and lo above -2*pi.
void ArcInterval(int motion, double startAngle, double sweep, double* lo, double* hi) {
  if (motion == kClockwiseArc) {
    *lo = startAngle - sweep;
    *hi = startAngle;
    return;
  }
  *lo = startAngle;
  *hi = startAngle + sweep;
  // Counter-clockwise from 3*pi/2 over pi ends at 5*pi/2, so the interval becomes [-pi/2, pi/2]
  // and the test for angle 0 finds it.
  if (*hi >= kTwoPi) {
    *lo -= kTwoPi;
    *hi -= kTwoPi;
  }
}

// Widened at both ends, so an arc that stops just short of an axis direction through rounding
// still counts as reaching it.
bool Passes(double phi, double lo, double hi) {
  return phi - kQuadrantTolerance <= hi && phi + kQuadrantTolerance >= lo;
}

}  // namespace

void ComputeArcExtents(int firstAxis, int secondAxis, int normalAxis, int motion, const double start[3],
                       const double end[3], const double centre[3], double radius, double sweep, double min[3],
                       double max[3]) {
  const int a = firstAxis, b = secondAxis, n = normalAxis;
  min[n] = std::min(start[n], end[n]);
  max[n] = std::max(start[n], end[n]);
  if (IsFullCircle(sweep)) {
    min[a] = centre[a] - radius;
    min[b] = centre[b] - radius;
    max[a] = centre[a] + radius;
    max[b] = centre[b] + radius;
    return;
  }
  min[a] = std::min(start[a], end[a]);
  max[a] = std::max(start[a], end[a]);
  min[b] = std::min(start[b], end[b]);
  max[b] = std::max(start[b], end[b]);
  const double ua = start[a] - centre[a], ub = start[b] - centre[b];
  // A start on the centre has no angle; the box of the two end points stands.
  if (std::sqrt(ua * ua + ub * ub) < kCentreTolerance) return;
  double lo = 0.0, hi = 0.0;
  ArcInterval(motion, DirectionAngle(ua, ub), sweep, &lo, &hi);
  // Only 0 stands for the first axis' direction, not 2*pi as well.
  if (Passes(0.0, lo, hi)) max[a] = std::max(max[a], centre[a] + radius);
  // The interval may lie on either side of zero, so a direction is tried at both of its angles,
  // one turn apart.
  if (Passes(kPi / 2, lo, hi) || Passes(-3 * kPi / 2, lo, hi)) max[b] = std::max(max[b], centre[b] + radius);
  if (Passes(kPi, lo, hi) || Passes(-kPi, lo, hi)) min[a] = std::min(min[a], centre[a] - radius);
  if (Passes(3 * kPi / 2, lo, hi) || Passes(-kPi / 2, lo, hi)) min[b] = std::min(min[b], centre[b] - radius);
}

void ComputeArcToolExtents(int motion, const double start[3], const double end[3], const double centre[3],
                           double arcRadius, double sweep, double toolRadius, double min[2], double max[2]) {
  const double r = toolRadius;
  const double Rt = arcRadius + toolRadius;
  if (IsFullCircle(sweep)) {
    for (int k = 0; k < 2; ++k) {
      min[k] = centre[k] - Rt;
      max[k] = centre[k] + Rt;
    }
    return;
  }
  const double ux = start[0] - centre[0], uy = start[1] - centre[1];
  const double len = std::sqrt(ux * ux + uy * uy);
  if (len < kCentreTolerance) return;
  const double nx = ux / len, ny = uy / len;
  // The disc's diameter across the path at the start; the normal's sign varies, hence min and max.
  min[0] = std::min(start[0] - r * nx, start[0] + r * nx);
  max[0] = std::max(start[0] - r * nx, start[0] + r * nx);
  min[1] = std::min(start[1] - r * ny, start[1] + r * ny);
  max[1] = std::max(start[1] - r * ny, start[1] + r * ny);

  // The end cap: the sides toward which the tool travels at the end.
  const bool cw = motion == kClockwiseArc;
  auto growMaxX = [&] { max[0] = std::max(max[0], end[0] + r); };
  auto growMinX = [&] { min[0] = std::min(min[0], end[0] - r); };
  auto growMaxY = [&] { max[1] = std::max(max[1], end[1] + r); };
  auto growMinY = [&] { min[1] = std::min(min[1], end[1] - r); };
  // Counter-clockwise at (3, 4) from the centre, travel is toward (-4, 3): quadrant 1, so min X
  // and max Y grow.
  switch (GetDirectionQuadrant(end, centre)) {
    case 1:
      if (cw) { growMaxX(); growMinY(); } else { growMinX(); growMaxY(); }
      break;
    case 2:
      if (cw) { growMaxX(); growMaxY(); } else { growMinX(); growMinY(); }
      break;
    case 3:
      if (cw) { growMinX(); growMaxY(); } else { growMaxX(); growMinY(); }
      break;
    case 4:
      if (cw) { growMinX(); growMinY(); } else { growMaxX(); growMaxY(); }
      break;
    default:
      break;
  }

  double lo = 0.0, hi = 0.0;
  ArcInterval(motion, DirectionAngle(nx, ny), sweep, &lo, &hi);
  // Assigned outright: with both ends on the arc, the disc reaches no farther than Rt from the
  // centre.
  if (Passes(0.0, lo, hi) || Passes(kTwoPi, lo, hi)) max[0] = centre[0] + Rt;
  if (Passes(kPi / 2, lo, hi) || Passes(-3 * kPi / 2, lo, hi)) max[1] = centre[1] + Rt;
  if (Passes(kPi, lo, hi) || Passes(-kPi, lo, hi)) min[0] = centre[0] - Rt;
  if (Passes(3 * kPi / 2, lo, hi) || Passes(-kPi / 2, lo, hi)) min[1] = centre[1] - Rt;
}

// An angle on a boundary falls in the higher quadrant: exactly pi/2 gives 2.
int GetDirectionQuadrant(const double point[3], const double centre[3]) {
  const double dx = point[0] - centre[0], dy = point[1] - centre[1];
  if (std::sqrt(dx * dx + dy * dy) < kCentreTolerance) return 0;
  const double theta = DirectionAngle(dx, dy);
  if (theta < kPi / 2) return 1;
  if (theta < kPi) return 2;
  if (theta < 3 * kPi / 2) return 3;
  return 4;
}
