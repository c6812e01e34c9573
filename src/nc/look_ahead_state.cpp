/*
 * Steps the shown line through the look-ahead's line buffer, and sets the shared look-ahead state
 * back either for a run or as a whole.
 */
#include "nc/look_ahead_state.h"

#include <cstring>

#include "kernel/program_flags.h"
#include "nc/editor_services.h"

NcLookAhead gNcLookAhead;

void AdvanceBufferedLine() {
  NcLookAhead& la = gNcLookAhead;
  if (la.lineCount == 0) return;
  // A lone line only goes off show; it stays in the buffer.
  if (la.lineCount == 1) {
    la.showingBuffered = 0;
    la.shownIndex = 0;
  } else if (++la.shownIndex > la.lineCount - 1) {
    // The last line stays as the one the next look-ahead starts from.
    const int32_t last = la.lineCount - 1;
    la.lineNumbers[0] = la.lineNumbers[last];
    std::memcpy(la.lineTexts[0], la.lineTexts[last], sizeof la.lineTexts[0]);
    la.shownIndex = 0;
    la.showingBuffered = 0;
    la.lineCount = 1;
  }
  if (gRunMode > 0 && LineEditorLinked() && la.shownIndex > 0) FollowLineEditor(la.lineNumbers[la.shownIndex]);
}

// Texts, points and most snapshot fields keep their old contents; the zero counts are what empties
// the buffer and the queues.
void ClearLookAheadForRun() {
  NcLookAhead& la = gNcLookAhead;
  la.compState = COMP_STATE_OFF;
  la.lineCount = la.shownIndex = la.showingBuffered = 0;
  la.restoreRawFirst = la.axisMovesReleasable = la.cancelPending = 0;
  la.outsideCorner = 0;
  la.buildCount = la.queueCount = la.queuePosition = 0;
  la.extraPending = 0;
  la.previous.feed = la.older.feed = 0.0;
}

void ResetLookAheadGlobals() { gNcLookAhead = NcLookAhead{}; }
