#include "nc/look_ahead_state.h"

NcLookAhead gNcLookAhead;

void AdvanceBufferedLine() {
  // Stand-in until the look-ahead fetch lands: the buffer is drained.
  gNcLookAhead.showingBuffered = 0;
  gNcLookAhead.lineCount = 0;
  gNcLookAhead.shownIndex = 0;
}

void ResetLookAheadGlobals() { gNcLookAhead = NcLookAhead{}; }
