// The compensation state and the look-ahead line buffer that the line source
// and the interpreter consult. The compensation and the look-ahead fetch own
// what these fields mean beyond the start values given here.
#pragma once
#include <cstdint>

#include "nc/nc_state.h"

enum CompState : int32_t {
  COMP_STATE_OFF = 0,         // no compensation
  COMP_STATE_REQUESTED = 1,   // G41 or G42 read, no plane move yet
  COMP_STATE_STARTING = 2,    // the start-up block is computed and held
  COMP_STATE_ACTIVE = 3,      // each new plane move releases the block before it
  COMP_STATE_CANCELLING = 4,  // G40 read while compensation ran
  COMP_STATE_ENDING = 5,      // the cancel is computed; the last block comes next
};

constexpr int NC_LOOK_AHEAD_LINES = 10;

struct NcLookAhead {
  int32_t compState = COMP_STATE_OFF;
  int32_t lineCount = 0;        // lines in the line buffer
  int32_t shownIndex = 0;       // the buffered line simulated, shown and stop-checked next
  int32_t lineNumbers[NC_LOOK_AHEAD_LINES] = {};
  char lineTexts[NC_LOOK_AHEAD_LINES][NC_LINE_CAPACITY] = {};
  int32_t showingBuffered = 0;  // buffered lines remain to be shown one by one
};

extern NcLookAhead gNcLookAhead;

// Moves to the next buffered line once the last one has been shown; the
// look-ahead fetch gives it its full meaning.
void AdvanceBufferedLine();

void ResetLookAheadGlobals();
