/*
 * Defines the two shared tool positions and zeroes both together.
 */
#include "definitions/control_point.h"

std::array<double, 3> gControlPoint{};
std::array<double, 3> gPreviousToolPosition{};

void ResetControlPoint() {
  gControlPoint = {};
  gPreviousToolPosition = {};
}
