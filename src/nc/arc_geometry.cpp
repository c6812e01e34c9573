#include "nc/arc_geometry.h"

#include <cmath>
#include <numbers>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "nc/cutter_compensation.h"
#include "nc/nc_state.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Start and end of the block fall together in the working plane.
bool SamePlanePoint(const NcBlock& b, int f, int s) {
  return b.previousWords[f] == b.words[f] && b.previousWords[s] == b.words[s];
}

// The centre of an R arc: on the perpendicular bisector of the chord, on the
// side that the direction and the sign of R choose.
void CentreFromRadius(NcBlock& b, int f, int s, int n) {
  const double r = b.startRadius;
  const double mf = (b.words[f] - b.previousWords[f]) * 0.5;
  const double ms = (b.words[s] - b.previousWords[s]) * 0.5;
  const double d2 = mf * mf + ms * ms;
  const double h2 = r * r - d2;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  double pf = ms;
  double ps = -mf;
  const int direction = gNcModal.arcDirection;
  if ((direction == MOTION_CW_ARC && r < 0.0) || (direction == MOTION_CCW_ARC && r > 0.0)) {
    pf = -pf;
    ps = -ps;
  }
  // The chord is not empty here, so the side vector has a length.
  const double pLength = std::sqrt(pf * pf + ps * ps);
  pf /= pLength;
  ps /= pLength;
  b.arcCentre[f] = b.previousWords[f] + mf + pf * h;
  b.arcCentre[s] = b.previousWords[s] + ms + ps * h;
  b.startDirection[f] = b.previousWords[f] - b.arcCentre[f];
  b.startDirection[s] = b.previousWords[s] - b.arcCentre[s];
  b.startDirection[n] = 0.0;
  // A radius of 0 describes no circle through two different points.
  if (r == 0.0) gNcReader.errorCode = NC_ERROR_IJK;
}

// Radii below this are a point on the centre: far below any least input
// increment, far above what rounding leaves of two equal coordinates.
constexpr double kOnCentre = 1e-9;

// One end of the arc lies on its centre and the other does not: a typo in one
// word (I5. for I-5.), which describes no circle at all. The arc would sweep
// nothing and leave the tool at its end unseen, whatever R-TOLERANCE allows.
bool OneEndOnCentre(double r1, double r2) { return (r1 < kOnCentre) != (r2 < kOnCentre); }

}  // namespace

void TakeHeidenhainCircleCentre() {
  NcBlock& b = gNcBlock;
  const int f = gPlaneAxes.first;
  const int s = gPlaneAxes.second;
  const double baseF = gNcModal.incremental ? b.previousWords[f] : 0.0;
  const double baseS = gNcModal.incremental ? b.previousWords[s] : 0.0;
  b.arcCentre[f] = baseF + gNcModal.ijkWords[f];
  b.arcCentre[s] = baseS + gNcModal.ijkWords[s];
  gNcModal.ijkGiven = 2;
}

void CompleteArcGeometry() {
  NcBlock& b = gNcBlock;
  const int f = gPlaneAxes.first;
  const int s = gPlaneAxes.second;
  const int n = gPlaneAxes.normal;
  b.arcNormal[f] = 0.0;
  b.arcNormal[s] = 0.0;
  b.arcNormal[n] = 1.0;
  b.helixLift = b.words[n] - b.previousWords[n];

  if (gNcModal.arcMode == 1) {
    if (gController.dialect == DIALECT_HEIDENHAIN) {
      b.startDirection[f] = b.previousWords[f] - b.arcCentre[f];
      b.startDirection[s] = b.previousWords[s] - b.arcCentre[s];
      b.startDirection[n] = 0.0;
    } else if (gNcModal.ijkGiven != 0) {
      // I/J/K are always relative to the start.
      b.arcCentre[f] = b.previousWords[f] + gNcModal.ijkWords[f];
      b.arcCentre[s] = b.previousWords[s] + gNcModal.ijkWords[s];
      b.startDirection[f] = -gNcModal.ijkWords[f];
      b.startDirection[s] = -gNcModal.ijkWords[s];
      b.startDirection[n] = 0.0;
    }
  } else if (gNcModal.arcMode == 2 && !SamePlanePoint(b, f, s)) {
    CentreFromRadius(b, f, s, n);
  }
  b.arcCentre[n] = b.previousWords[n];

  // No full circle is made from R, nor from a block without I/J/K.
  if ((gNcModal.arcMode == 2 || gNcModal.ijkGiven == 0) && SamePlanePoint(b, f, s)) {
    b.arcAngle = 0.0;
    b.arcLength = 0.0;
    return;
  }
  MeasureArcFromCentre(gNcModal.arcDirection);
}

void MeasureArcFromCentre(int32_t direction) {
  NcBlock& b = gNcBlock;
  const int f = gPlaneAxes.first;
  const int s = gPlaneAxes.second;
  const int n = gPlaneAxes.normal;
  b.endDirection[f] = b.words[f] - b.arcCentre[f];
  b.endDirection[s] = b.words[s] - b.arcCentre[s];
  b.endDirection[n] = 0.0;
  const double r1 = std::hypot(b.startDirection[f], b.startDirection[s]);
  const double r2 = std::hypot(b.endDirection[f], b.endDirection[s]);
  if (static_cast<float>(std::fabs(r1 - r2)) >= gController.radiusTolerance || OneEndOnCentre(r1, r2))
    gNcReader.errorCode = NC_ERROR_IJK;

  b.startRadius = r1;
  b.endRadius = r2;
  // A point on the centre has no direction: it stays 0 rather than NaN.
  if (r1 > 0.0) {
    b.startDirection[f] /= r1;
    b.startDirection[s] /= r1;
  } else {
    b.startDirection[f] = b.startDirection[s] = 0.0;
  }
  if (r2 > 0.0) {
    b.endDirection[f] /= r2;
    b.endDirection[s] /= r2;
  } else {
    b.endDirection[f] = b.endDirection[s] = 0.0;
  }
  b.arcCross = b.startDirection[f] * b.endDirection[s] - b.startDirection[s] * b.endDirection[f];
  b.arcAngle = ArcBlockSweptAngle(b, direction);
  b.arcLength = (r1 + r2) * b.arcAngle * 0.5;
}

double ArcBlockSweptAngle(const NcBlock& b, int32_t motion) {
  const int f = gPlaneAxes.first;
  const int s = gPlaneAxes.second;
  // From the start round to it: so also where rounding leaves the cosine of a
  // direction with itself short of 1.
  if (SamePlanePoint(b, f, s)) return kTwoPi;
  if (b.startRadius == 0.0 || b.endRadius == 0.0) return 0.0;  // an end on the centre: no arc to sweep
  const double cosine = b.startDirection[f] * b.endDirection[f] + b.startDirection[s] * b.endDirection[s];
  const double cross = b.startDirection[f] * b.endDirection[s] - b.startDirection[s] * b.endDirection[f];
  return ArcSweptAngle(cosine, cross, motion, ArcClosure::kWholeTurn);
}

void MeasureArcBetweenEnds() {
  NcBlock& b = gNcBlock;
  DirectionFromCentre(b.arcCentre, b.previousWords, b.startDirection, b.startRadius);
  DirectionFromCentre(b.arcCentre, b.words, b.endDirection, b.endRadius);
  b.arcAngle = ArcBlockSweptAngle(b, b.motion);
  b.arcLength = (b.startRadius + b.endRadius) * b.arcAngle * 0.5;
}
