#include "nc/look_ahead_state.h"

#include "nc/pending_moves.h"

NcLookAhead gNcLookAhead;
NcPendingMoves gNcPendingMoves;

void AdvanceBufferedLine() {
  // Stand-in until the look-ahead fetch lands: the buffer is drained.
  gNcLookAhead.showingBuffered = 0;
  gNcLookAhead.lineCount = 0;
  gNcLookAhead.shownIndex = 0;
}

void ResetLookAheadGlobals() { gNcLookAhead = NcLookAhead{}; }

void ResetPendingMovesGlobals() { gNcPendingMoves = NcPendingMoves{}; }
