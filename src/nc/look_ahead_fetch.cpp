#include "nc/look_ahead_fetch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "definitions/controller_table.h"
#include "definitions/plugin_tables.h"
#include "kernel/program_flags.h"
#include "nc/block_driver.h"
#include "nc/arc_geometry.h"
#include "nc/block_interpreter.h"
#include "nc/canned_cycles.h"
#include "nc/comp_geometry.h"
#include "nc/cutter_compensation.h"
#include "nc/editor_services.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/pending_moves.h"

namespace {

constexpr int ONLY_G40_OFFSET = 1;
constexpr int ONLY_G40_RESET = 2;

void MarkArc() {
  if (IsArc(gNcBlock.motion)) gNcModal.arcSeen = 1;
}

bool BuiltInRecordEnd() { return gReaderPluginIndex < 0 && LineBeginsRecord(gNcReader.lineText); }

void EndProgramAtRecord() {
  gNcModal.incremental = 0;
  gNcReader.readState =
      gNcPendingMoves.pointCount > 0 || gNcLookAhead.lineCount > 0 ? NC_READ_DRAINING : NC_READ_END;
}

void ClearLineBuffer() {
  NcLookAhead& la = gNcLookAhead;
  la.showingBuffered = la.shownIndex = la.lineCount = 0;
}

// A block that moves only along the tool axis waits in the axis list with the
// line it came from; 0 on a full list.
bool CollectAxisMove() {
  NcPendingMoves& p = gNcPendingMoves;
  // A list handed out in full keeps its index until the run loop has seen
  // the last move; a new collection starts it afresh.
  if (p.axisMoveCount == 0) p.axisMoveIndex = 0;
  if (!CollectToolAxisMove()) return false;
  p.axisMoveLines[p.axisMoveCount - 1] = gNcReader.lineNo;
  gNcLookAhead.axisMovesReleasable = 0;
  return true;
}

// The queue first, else the block kept in older.
void HandOutQueuedOrOlder() {
  if (gNcLookAhead.queueCount > 0) PopQueuedSegment();
  else RestoreLookAheadBlock();
  gNcBlock.moveGiven = 1;
}

void ShowFromSecondLine() {
  NcLookAhead& la = gNcLookAhead;
  la.shownIndex = 1;
  la.showingBuffered = 1;
}

// The start-up block leaves for the offset start of the element after it.
void HandOutStartUpBlock() {
  NcLookAhead& la = gNcLookAhead;
  NcBlock& b = gNcBlock;
  RestoreLookAheadBlock();
  b.moveGiven = 1;
  const int32_t f = gPlaneAxes.first, s = gPlaneAxes.second;
  b.words[f] = la.offsetNewest.previousWords[f];
  b.words[s] = la.offsetNewest.previousWords[s];
  if (IsArc(b.motion)) DirectionFromCentre(b.arcCentre, b.words, b.endDirection, b.endRadius);
  MarkArc();
}

// The moves around an outside corner into the build list.
void BuildOutsideCorner() {
  NcLookAhead& la = gNcLookAhead;
  NcModalState& m = gNcModal;
  const NcPendingMoves& p = gNcPendingMoves;
  const int32_t side = m.compRadius > 0.0 ? MOTION_CW_ARC : MOTION_CCW_ARC;
  la.buildCount = 0;
  if (m.cornerArc) {
    m.cornerArc = 0;
    la.buildMotions[0] = side;
    for (int a = 0; a < 3; ++a) {
      la.buildPoints[0][a] = la.offsetPrevious.previousWords[a];
      la.cornerArcCentre[a] = la.older.words[a];
      la.cornerArcStart[a] = la.offsetOlder.words[a];
    }
    la.buildCount = 1;
    return;
  }
  int32_t count = 0;
  AppendArcEnvelopePoints(side, la.offsetOlder.words, la.offsetPrevious.previousWords, la.older.words,
                          std::fabs(m.compRadius), gPlaneAxes.first, gPlaneAxes.second, count,
                          la.buildPoints, NC_JOIN_MOVE_MAX);
  const bool axisMoves = p.axisMoveCount > 0;
  // With tool-axis moves waiting, every corner move comes after them (at
  // their height), as without look-ahead; otherwise the first one follows the
  // block at once.
  if (count > 1 && !axisMoves) {
    la.extraPending = 1;
    la.extraMotion = MOTION_LINEAR;
    for (int a = 0; a < 3; ++a) la.extraPoint[a] = la.buildPoints[0][a];
    for (int32_t k = 1; k < count; ++k)
      for (int a = 0; a < 3; ++a) la.buildPoints[k - 1][a] = la.buildPoints[k][a];
    --count;
  }
  for (int32_t k = 0; k < count; ++k) {
    la.buildMotions[k] = MOTION_LINEAR;
    if (axisMoves) la.buildPoints[k][gPlaneAxes.normal] = p.axisMoveValues[p.axisMoveCount - 1];
  }
  la.buildCount = count;
}

// The first line of compensation, or a line read while it is requested.
void TakeRequestedLine(bool cancelled) {
  NcLookAhead& la = gNcLookAhead;
  const bool moves = IsPlaneMove() || IsToolAxisOnlyMove();
  if (cancelled) {
    // G40 before compensation started: it never does; the block is plain.
    ClearLineBuffer();
    la.compState = COMP_STATE_OFF;
    MarkArc();
    return;
  }
  // The start-up element is the first block that moves at all, a move along
  // the tool axis or a full circle included, as without look-ahead.
  if (moves) {
    la.compState = COMP_STATE_STARTING;
    la.cancelPending = 0;
    ComputeCutterCompOffset(COMP_OFFSET_START_UP);
    SavePreviousBlock();
    la.axisMovesReleasable = 1;
  }
  QueueCurrentLine();
}

void RunStarting() {
  NcLookAhead& la = gNcLookAhead;
  InterpretNcBlock(gNcReader.lineText);
  gNcReader.blockNo = gNcReader.lineNo;
  if (la.compState == COMP_STATE_OFF) {  // G40: the next plane move cancels
    la.compState = COMP_STATE_STARTING;
    la.cancelPending = 1;
  }
  if (!IsPlaneMove()) {
    if (IsToolAxisOnlyMove() && !CollectAxisMove()) return;
    QueueCurrentLine();
    return;
  }
  la.axisMovesReleasable = 1;
  if (la.cancelPending) {
    la.cancelPending = 0;
    ComputeCutterCompOffset(COMP_OFFSET_CANCEL);
    SavePreviousBlock();
    RestoreLookAheadBlock();
    gNcBlock.moveGiven = 1;
    MarkArc();
    la.compState = COMP_STATE_ENDING;
  } else {
    ComputeCutterCompOffset(COMP_OFFSET_NORMAL);
    SavePreviousBlock();
    HandOutStartUpBlock();
    la.compState = COMP_STATE_ACTIVE;
    la.restoreRawFirst = 1;
  }
  ShowFromSecondLine();
  if (gRunMode > 0 && LineEditorLinked()) FollowLineEditor(la.lineNumbers[0]);
  QueueCurrentLine();
}

// The cancel element from the block in gNcBlock; the block before it is
// handed out and the cancel move follows at the next call.
void HandOutBeforeEnding(bool swapQueue) {
  NcLookAhead& la = gNcLookAhead;
  ComputeCutterCompOffset(COMP_OFFSET_CANCEL);
  SavePreviousBlock();
  if (swapQueue && la.buildCount > 0) SwapSegmentQueue();
  HandOutQueuedOrOlder();
  MarkArc();
  la.compState = COMP_STATE_ENDING;
  la.cancelPending = 0;
  // Tool-axis moves read before the cancel come out before it.
  la.axisMovesReleasable = 1;
}

// A G40 on a line without a plane move waits for the element that cancels:
// the next plane move, or the block itself at the end of record (ONLY G40
// OFFSET) or on the next line without one (ONLY G40 RESET), as without
// look-ahead. Until then the raw block stays the base of the next line, so
// that the words after the cancel are the programmed ones.
void RunActive() {
  NcLookAhead& la = gNcLookAhead;
  NcBlock& b = gNcBlock;
  if (la.restoreRawFirst) RestorePreviousBlock();
  InterpretNcBlock(gNcReader.lineText);
  gNcReader.blockNo = gNcReader.lineNo;
  if (gNcReader.errorCode != NC_ERROR_NONE) return;
  const bool cancelBefore = la.cancelPending != 0;
  if (la.compState == COMP_STATE_CANCELLING) {
    la.compState = COMP_STATE_ACTIVE;
    la.cancelPending = 1;
  }
  const bool cancelling = la.cancelPending != 0;
  if (!IsPlaneMove()) {
    if (IsToolAxisOnlyMove() && !CollectAxisMove()) return;
    if (cancelBefore && gController.onlyG40 == ONLY_G40_RESET) {
      HandOutBeforeEnding(true);
      la.axisMovesReleasable = 1;
      ShowFromSecondLine();
    } else {
      la.restoreRawFirst = 0;
    }
    QueueCurrentLine();
    return;
  }
  la.restoreRawFirst = 1;
  if (BuiltInRecordEnd()) {
    if (cancelling && gController.onlyG40 == ONLY_G40_OFFSET) {
      HandOutBeforeEnding(true);
      return;
    }
    EndProgramAtRecord();
    return;
  }
  if (gNcModal.g52Block) {
    ComputeCutterCompOffset(cancelling ? COMP_OFFSET_CANCEL : COMP_OFFSET_NORMAL);
    SavePreviousBlock();
    HandOutQueuedOrOlder();
    for (int a = 0; a < 3; ++a) gWorkOrigin[a] = gNcModal.g52OriginBefore[a];
    MarkArc();
    return;
  }
  la.axisMovesReleasable = 1;
  if (cancelling) {
    // The corner moves before the last block are not dropped, whatever
    // ONLY G40 says.
    HandOutBeforeEnding(true);
  } else {
    ComputeCutterCompOffset(COMP_OFFSET_NORMAL);
    SavePreviousBlock();
    const int32_t outside = ComputeCornerTurn();
    if (la.buildCount > 0) SwapSegmentQueue();
    if (outside) {
      BuildOutsideCorner();
      HandOutQueuedOrOlder();
    } else {
      la.buildCount = 0;
      if (JoinInsideCorner()) {
        la.buildCount = 1;
        la.buildMotions[0] = MOTION_LINEAR;
        for (int a = 0; a < 3; ++a) la.buildPoints[0][a] = la.offsetPrevious.previousWords[a];
      }
      b.moveGiven = 1;
      if (la.queueCount > 0) {
        SaveLookAheadBlock();
        PopQueuedSegment();
      }
    }
  }
  MarkArc();
  ShowFromSecondLine();
  QueueCurrentLine();
}

// Compensation holds a plane block (the start-up block, or the newest one).
bool HoldsBlock() {
  const int32_t state = gNcLookAhead.compState;
  return state == COMP_STATE_STARTING || state == COMP_STATE_ACTIVE;
}

// The input ended while a plane block is held: the joining moves into it
// and the block itself come out now, its cancel move back to its programmed
// end next, and the tool-axis moves read after it once compensation is off.
void HandOutHeldBlockAtEndPreRead() {
  NcLookAhead& la = gNcLookAhead;
  PrepareCancelAtHeldBlockEnd();
  if (la.buildCount > 0) SwapSegmentQueue();
  HandOutQueuedOrOlder();
  MarkArc();
  la.compState = COMP_STATE_ENDING;
  la.cancelPending = 0;
  la.axisMovesReleasable = 0;
  gNcReader.readState = NC_READ_DRAINING;
  ShowFromSecondLine();
}

void EndCompensation() {
  ClearLineBuffer();
  gNcLookAhead.compState = COMP_STATE_OFF;
  gRunPaused = 0;
}

// A handed-out tool-axis move whose line is the one shown; otherwise the
// shown line moves on without a move.
void HandOutAxisMoveOfShownLine() {
  NcBlock& b = gNcBlock;
  NcPendingMoves& p = gNcPendingMoves;
  NcLookAhead& la = gNcLookAhead;
  b.moveGiven = 1;
  const int32_t k = p.axisMoveIndex;
  // A move whose line is shown, or one the shown line can no longer reach
  // (its line has passed, or no buffered line is left to move on to), comes
  // out now: the shown line never moves on forever without it.
  const int32_t line = p.axisMoveLines[k], shown = la.lineNumbers[la.shownIndex];
  if (line <= shown || !la.showingBuffered || la.lineCount <= 1) {
    const bool last = k + 1 >= p.axisMoveCount;
    const NcModalState& m = gNcModal;
    b.replayed = 1;
    gNcReader.blockNo = p.axisMoveLines[k];
    b.motion = p.axisMoveMotions[k];
    for (int a = 0; a < 3; ++a) b.previousWords[a] = b.words[a];
    if (last && m.g52Block)
      for (int a = 0; a < 3; ++a) {
        const double shift = m.g52OriginBefore[a] - m.g52OriginAfter[a];
        b.previousWords[a] += shift;
        b.end[a] += shift;
      }
    b.words[gPlaneAxes.normal] = p.axisMoveValues[k];
    ++p.axisMoveIndex;
    if (last) {
      p.axisMoveCount = 0;
      if (m.g52Block)
        for (int a = 0; a < 3; ++a) gWorkOrigin[a] = m.g52OriginAfter[a];
    }
  } else {
    b.replayed = 0;
    for (int a = 0; a < 3; ++a) b.previousWords[a] = b.words[a];
  }
  AdvanceBufferedLine();
  gRunPaused = 0;
}

}  // namespace

int QueueCurrentLine() {
  NcLookAhead& la = gNcLookAhead;
  if (la.lineCount >= NC_LOOK_AHEAD_LINES) {
    gNcReader.errorCode = NC_ERROR_TABLE_LIMIT;
    return 0;
  }
  la.lineNumbers[la.lineCount] = gNcReader.lineNo;
  std::memcpy(la.lineTexts[la.lineCount], gNcReader.lineText, sizeof la.lineTexts[0]);
  ++la.lineCount;
  return 1;
}

void SwapSegmentQueue() {
  NcLookAhead& la = gNcLookAhead;
  la.queueCount = la.buildCount;
  for (int32_t k = 0; k < la.buildCount; ++k) {
    la.queueMotions[k] = la.buildMotions[k];
    for (int a = 0; a < 3; ++a) la.queuePoints[k][a] = la.buildPoints[k][a];
  }
  for (int a = 0; a < 3; ++a) {
    la.queueArcCentre[a] = la.cornerArcCentre[a];
    la.queueArcStart[a] = la.cornerArcStart[a];
  }
  la.queuePosition = 0;
  la.buildCount = 0;
}

void PopQueuedSegment() {
  NcLookAhead& la = gNcLookAhead;
  NcBlock& b = gNcBlock;
  b.replayed = 1;
  // Joining moves run at the programmed feed, not at an arc's scaled one.
  b.feed = gNcModal.modalFeed;
  gNcReader.blockNo = la.older.lineNo;
  const int32_t k = la.queuePosition;
  b.motion = la.queueMotions[k];
  for (int a = 0; a < 3; ++a) {
    b.previousWords[a] = b.words[a];
    b.words[a] = la.queuePoints[k][a];
  }
  ++la.queuePosition;
  if (IsArc(b.motion)) {
    // The arc starts where the element before it ended, not at the words of
    // a line interpreted meanwhile.
    for (int a = 0; a < 3; ++a) {
      b.arcCentre[a] = la.queueArcCentre[a];
      b.previousWords[a] = la.queueArcStart[a];
    }
    MeasureArcBetweenEnds();
    gNcModal.arcSeen = 1;
  }
  if (la.queuePosition >= la.queueCount) {
    la.queueCount = 0;
    la.queuePosition = -1;
  }
}

void StartLookAheadCompensation() { TakeRequestedLine(false); }

int FetchNextNcBlockPreRead() {
  NcLookAhead& la = gNcLookAhead;
  NcBlock& b = gNcBlock;
  NcReaderState& r = gNcReader;
  if (la.compState == COMP_STATE_OFF && la.queueCount == 0 && la.queuePosition != -1 && !la.extraPending)
    return 0;
  if (la.queueCount > 0) {
    b.moveGiven = 1;
    PopQueuedSegment();
    gRunPaused = 0;
    return 1;
  }
  if (la.queuePosition == -1) {
    b.replayed = 0;
    b.moveGiven = 1;
    if (la.compState == COMP_STATE_CANCELLING) RestorePreviousModal();
    else RestoreLookAheadBlock();
    MarkArc();
    la.queuePosition = 0;
    gRunPaused = 0;
    return 1;
  }
  if (la.extraPending) {
    b.moveGiven = 1;
    b.replayed = 1;
    r.blockNo = la.older.lineNo;
    b.motion = la.extraMotion;
    b.feed = gNcModal.modalFeed;
    for (int a = 0; a < 3; ++a) {
      b.previousWords[a] = b.words[a];
      b.words[a] = la.extraPoint[a];
    }
    la.extraPending = 0;
    gRunPaused = 0;
    return 1;
  }
  if (la.compState == COMP_STATE_OFF) return 0;
  const NcPendingMoves& p = gNcPendingMoves;
  if (p.axisMoveCount > 0 && la.axisMovesReleasable) {
    HandOutAxisMoveOfShownLine();
    return 1;
  }
  b.replayed = 0;
  b.moveGiven = 0;
  if (la.compState == COMP_STATE_ENDING) {
    RestorePreviousModal();
    bool moved = b.arcLength != 0.0;
    for (int a = 0; a < 3; ++a) moved = moved || b.previousWords[a] != b.words[a];
    b.moveGiven = moved ? 1 : 0;
    MarkArc();
    EndCompensation();
    // A cancel that came with the end of record ends the program after its move.
    if (BuiltInRecordEnd() && r.level == 0) r.readState = NC_READ_DRAINING;
    return 1;
  }
  if (r.readState == NC_READ_DRAINING) {
    r.readState = NC_READ_END;
    return 1;
  }
  if (!ReadNextNcLine()) {
    if (r.errorCode == NC_ERROR_NONE && r.readState != NC_READ_ACTIVE && HoldsBlock())
      HandOutHeldBlockAtEndPreRead();
    return 1;
  }
  if (la.showingBuffered && la.shownIndex <= la.lineCount - 1) {
    AdvanceBufferedLine();
    if (la.showingBuffered) return 1;
  }
  if (BuiltInRecordEnd()) {
    if (HoldsBlock() && r.level == 0) {
      HandOutHeldBlockAtEndPreRead();
      return 1;
    }
    if (la.compState == COMP_STATE_ACTIVE && la.cancelPending && gController.onlyG40 == ONLY_G40_OFFSET) {
      // The G40 block, still as interpreted, is the cancel element.
      HandOutBeforeEnding(true);
      ShowFromSecondLine();
      return 1;
    }
    // Inside a sub-program file the record mark is passed over, as without
    // look-ahead.
    if (r.level > 0) {
      b.skip = 1;
      return 1;
    }
    EndProgramAtRecord();
    return 1;
  }
  switch (la.compState) {
    case COMP_STATE_REQUESTED:
      InterpretNcBlock(r.lineText);
      r.blockNo = r.lineNo;
      TakeRequestedLine(la.compState == COMP_STATE_OFF);
      break;
    case COMP_STATE_STARTING:
    case COMP_STATE_ACTIVE:
      if (la.compState == COMP_STATE_STARTING) RunStarting();
      else RunActive();
      // M02/M30 of a program in memory end the input as well.
      if (r.errorCode == NC_ERROR_NONE && r.readState != NC_READ_ACTIVE && HoldsBlock())
        HandOutHeldBlockAtEndPreRead();
      break;
    default:  // cancelled by a line without a plane move
      EndCompensation();
      break;
  }
  return 1;
}

int HasQueuedBlocks() {
  const NcLookAhead& la = gNcLookAhead;
  switch (la.compState) {
    case COMP_STATE_OFF:
      return 0;
    case COMP_STATE_REQUESTED:
    case COMP_STATE_STARTING:
      return 1;
    case COMP_STATE_ACTIVE:
      if (!la.showingBuffered) return 1;
      break;
    default:
      break;
  }
  return la.queueCount > 0 || la.queuePosition == -1 || la.extraPending ? 1 : 0;
}

int IsBlockHeldByLookAhead() {
  const NcLookAhead& la = gNcLookAhead;
  NcPendingMoves& p = gNcPendingMoves;
  const bool axisMove =
      p.axisMoveIndex > 0 && p.axisMoveLines[p.axisMoveIndex - 1] <= gNcReader.blockNo;
  if (axisMove && p.axisMoveCount == 0) p.axisMoveIndex = 0;
  switch (la.compState) {
    case COMP_STATE_REQUESTED:
      return 1;
    case COMP_STATE_STARTING:
      return axisMove ? 0 : 1;
    case COMP_STATE_ACTIVE:
      if (axisMove) return 0;
      if (!la.restoreRawFirst) return 1;
      return la.showingBuffered && la.shownIndex > 1 ? 1 : 0;
    default:
      return 0;
  }
}
