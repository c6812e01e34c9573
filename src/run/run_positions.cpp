#include "run/run_positions.h"

std::array<double, 3> gControlPoint{};
std::array<double, 3> gPreviousToolPosition{};
std::array<double, 3> gToolPointOnStock{};
std::array<double, 3> gSavedControlPoint{};

void ResetRunPositions() {
  gControlPoint = {};
  gPreviousToolPosition = {};
  gToolPointOnStock = {};
  gSavedControlPoint = {};
}
