/*
 * Does component-wise arithmetic on the caller's arrays of three doubles, and rounds doubles to
 * 32-bit integers with a defined result for out-of-range input.
 */
#include "kernel/vector_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

void AddVectors(const double a[3], const double b[3], double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] + b[k];
}

void SubtractVectors(const double a[3], const double b[3], double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}

// out[0] is written before the later lines read a[0] and b[0], so an out shared with an input
// would spoil the other components.
void ComputeCrossProduct(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double ComputeDotProduct(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double ComputeVectorLength(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double ComputePointDistance(const double a[3], const double b[3]) {
  double d[3];
  SubtractVectors(a, b, d);
  return ComputeVectorLength(d);
}

// 2.5 becomes trunc(3.0) = 3 and -2.5 becomes trunc(-3.0) = -3; zero skips both branches and stays
// 0.
int32_t RoundToInt(double x) {
  if (std::isnan(x)) return 0;
  double r = 0.0;
  if (x > 0.0)
    r = std::trunc(x + 0.5);
  else if (x < 0.0)
    r = std::trunc(x - 0.5);
  // Converting an out-of-range double is undefined; NC values can be anything.
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}
