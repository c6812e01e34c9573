// Where along a stepped line the tool can meet the stock: the kernel cuts
// nothing at a position whose tool tip is above the stock's top or whose
// footprint misses the grid's XY rectangle, so those steps can be passed over.
#pragma once

// The steps first..last (within 1..n) of the line start + k x delta (program
// axes) whose tool footprint can reach the stock, with a margin of a pitch and
// a step on every side; 0 when no step can (first and last are then unset).
int FindReachableSteps(const double* start, const double* delta, int n, int& first, int& last);
