// The tool positions the run loops keep for the interpreter and the cutters.
#pragma once
#include <array>

// Commanded tool position in program coordinates.
extern std::array<double, 3> gControlPoint;
// The control point before the current step (a move's start for its first step).
extern std::array<double, 3> gPreviousToolPosition;
// gControlPoint less the stock origin in X and Y, set before each cut.
extern std::array<double, 3> gToolPointOnStock;
// The second tool position that the I key exchanges with gControlPoint; the
// escape key keeps the position where it stopped a run here.
extern std::array<double, 3> gSavedControlPoint;

void ResetRunPositions();
