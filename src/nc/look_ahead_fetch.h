// The look-ahead fetch that takes the block driver's place when the controller
// sets PRE READ.
#pragma once

// Leaves the next move in gNcBlock, reading one plane move ahead.
void FetchNextNcBlockPreRead();

// 1 when the move just fetched is held back by the look-ahead (the run loops
// and the check pass then leave it alone).
int IsBlockHeldByLookAhead();
