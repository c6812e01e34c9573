// The tool positions the run loops keep for the cutters and the shell; the
// commanded position itself is in definitions/control_point.h.
#pragma once
#include <array>

#include "definitions/control_point.h"


// gControlPoint less the stock origin in X and Y, set before each cut.
extern std::array<double, 3> gToolPointOnStock;
// The second tool position that the I key exchanges with gControlPoint; the
// escape key keeps the position where it stopped a run here.
extern std::array<double, 3> gSavedControlPoint;

void ResetRunPositions();
