/*
 * Holds the run's tool positions and zeroes them on reset.
 */
#include "run/run_positions.h"

std::array<double, 3> gToolPointOnStock{};
std::array<double, 3> gSavedControlPoint{};

void ResetRunPositions() {
  ResetControlPoint();
  gToolPointOnStock = {};
  gSavedControlPoint = {};
}
