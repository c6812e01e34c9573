// The whole-move sweep of circular moves: an arc in the XY plane for any tool,
// and a ball mill's arc in one of the two vertical planes.
#pragma once

#include "kernel/sweep_cutter.h"

// Sweeps the arc of gCutMove with the move's set-up (start, end, footprint).
// A negative startRadius is first made positive in gCutMove, its radii and
// directions negated with it, and given back to the run's block; m.move takes
// that form. Returns 0, or -1 (nothing cut) for an arc the
// caller must cut position by position.
int SweepArcMove(SweepMove& m);
// The same for m.move as it stands (its radius already made positive); writes
// nothing shared but the grid's nodes, so pieces of it may run side by side.
int SweepArcShape(SweepMove& m);

// The sign rule alone: a negative startRadius made positive, together with
// endRadius and both directions (the same geometric arc).
void NormaliseArcRadiusSign(CutMove& move);
// The same for the block being cut, through the cut services.
void NormaliseArcRadiusSign();
