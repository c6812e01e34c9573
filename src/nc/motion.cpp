/*
 * Extends the arc cosine's half turn to a full one by the cross product's sign and the motion.
 */
#include "nc/motion.h"

#include <cmath>
#include <numbers>

double ArcSweptAngle(double cosine, double cross, int32_t motion, ArcClosure closure) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  if (cosine >= 1.0) return closure == ArcClosure::kWholeTurn ? kTwoPi : 0.0;
  const double angle = std::acos(cosine < -1.0 ? -1.0 : cosine);
  const bool clockwise = motion == MOTION_CW_ARC;
  // Cosine 0 with cross 1 sweeps pi/2 counter-clockwise, 3 pi/2 clockwise.
  return (clockwise && cross > 0.0) || (!clockwise && cross < 0.0) ? kTwoPi - angle : angle;
}
