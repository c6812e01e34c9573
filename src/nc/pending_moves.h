// The moves that one NC line has generated and the block driver still has to
// hand out (canned-cycle and corner points). The line source and the end words
// of the interpreter only ask whether any are left.
#pragma once
#include <cstdint>

struct NcPendingMoves {
  int32_t pointCount = 0;  // cycle or corner points still pending
};

extern NcPendingMoves gNcPendingMoves;

void ResetPendingMovesGlobals();
