// The fast engine's bands: a whole-move sweep split into pieces of its outer
// lines, cut side by side by the cutting pool's threads, each into results of
// its own that are merged in line order, so that every band count leaves the
// same grid, flags, contact and dirty rectangle as one thread.
#pragma once

#include "kernel/sweep_cutter.h"

// Sweeps the set-up move m (a line, or an arc when line is false) in pieces,
// or on the calling thread where the footprint is too small to pay for the
// hand-over, marks reach into the neighbours' lines, the lines depend on each
// other or no pool runs. Returns what the sweep returns (-1: an arc refused,
// nothing cut).
int SweepInPieces(SweepMove& m, bool line);
