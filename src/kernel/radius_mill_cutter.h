// The two tools the banded per-position cutter does not cut: the radius mill
// (a form cutter with a flat face and an arc around a ring) and the kegaki
// marking tool, which scribes a line at a fixed depth. Both run on the
// calling thread.
#pragma once
#include <cstdint>

#include "kernel/kegaki_cutter.h"

// Cuts one position of a radius mill: the preparation of the per-position
// cutter, then every row of the footprint on this thread with the radius
// mill's own envelope, swept-step distances, skip rule and chip-width check.
void CutRadiusMillAtToolPosition(float* heights, uint8_t* paint, int32_t* cutLineNumbers, int nx, int ny, int maxI,
                                 int maxJ, double pitch, double cellArea, int runMode, int stepIndex, int sweepCode,
                                 double stepDx, double stepDy);
