// Offsetting a height grid on the stock lattice, optionally on worker threads
// (their handles live in the cutting pool's handle array).
#pragma once

// Offsets source into destination by value (positive adds material); the
// source is only read. Returns 1 when done, 0 when it was not.
int OffsetHeightGrid(float* destination, const float* source, double value);
