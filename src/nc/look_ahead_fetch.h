// The look-ahead fetch that takes the block driver's place under radius
// compensation when the controller sets PRE READ: it reads one plane move
// ahead, joins the offset elements, and hands out one move per call from its
// queue while the line buffer keeps the shown line on the move simulated.
// Outside compensation the block driver's own paths run unchanged, so that
// both fetches hand out the same moves.
#pragma once
#include <cstdint>

// Hands out the next move in gNcBlock while compensation is requested or
// runs, or while its last moves are queued; returns 1. Returns 0, touching
// nothing, when the look-ahead is idle and the block driver's own path goes on.
int FetchNextNcBlockPreRead();

// The line just interpreted by the block driver asked for G41/G42 (state
// requested): it is taken as the look-ahead's first line.
void StartLookAheadCompensation();

// 1 when the next block can be handed out without a new line from the run
// loop's own read (the loop then skips its stop check).
int HasQueuedBlocks();

// 1 when the block just fetched must not be simulated. Forgets the handed-out
// tool-axis moves once the last one has been recognised.
int IsBlockHeldByLookAhead();

// Appends the main-file line number and the line text to the line buffer; 0,
// with NC_ERROR_TABLE_LIMIT, when the buffer is full.
int QueueCurrentLine();

// The build list becomes the queue.
void SwapSegmentQueue();

// Hands out the next queued move (a G39 arc about the corner it was built for).
void PopQueuedSegment();
