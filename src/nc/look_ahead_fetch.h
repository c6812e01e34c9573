// The look-ahead fetch that takes the block driver's place when the controller
// sets PRE READ.
#pragma once

// Leaves the next move in gNcBlock, reading one plane move ahead.
void FetchNextNcBlockPreRead();
