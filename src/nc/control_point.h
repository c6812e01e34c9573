// The commanded tool position the interpreter moves from block to block and
// the position before the current step. The run's steps, the readers of stock
// and tool definitions and the view read them; the run's own positions are in
// run/run_positions.h.
#pragma once
#include <array>

// Commanded tool position in program coordinates.
extern std::array<double, 3> gControlPoint;
// The control point before the current step (a move's start for its first step).
extern std::array<double, 3> gPreviousToolPosition;

// Back to the start values (reset with the run's positions, ResetRunPositions).
void ResetControlPoint();
