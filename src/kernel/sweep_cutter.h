// The fast engine's whole-move cut: the tool swept along the current block in
// one call, each reachable node lowered once to the lowest height the tool
// reaches over it along the move.
#pragma once
#include <cstdint>

// 0 when the move was swept (also when nothing was cut); -1 when an arc in a
// vertical plane cannot be swept, and then nothing has been cut.
int SweepToolAlongMove(float* heights, uint8_t* paint, int nx, int ny, int maxI, int maxJ, double pitch,
                       int runMode);
