// The commanded tool position the interpreter moves from block to block and
// the position before the current step. The settings reader sets its start
// value (CONTROL POINT), so it lives with the definitions; the interpreter, the
// plug-in tool exchange, the run's steps, the stock and the view read and move
// it. The run's own positions are in run/run_positions.h.
#pragma once
#include <array>

// Commanded tool position in program coordinates.
extern std::array<double, 3> gControlPoint;
// The control point before the current step (a move's start for its first step).
extern std::array<double, 3> gPreviousToolPosition;

// Back to the start values (reset with the run's positions, ResetRunPositions).
void ResetControlPoint();
