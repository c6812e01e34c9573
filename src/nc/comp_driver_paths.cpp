// The compensation paths of the block driver without PRE READ: the start-up
// after G41/G42, the compensating path that releases the older of two kept
// plane blocks once the newer is known, and the cancel move after G40.
//
// A G40 met before compensation has really started (on the line of the first
// or the second element, or between them) ends it with that element, so that
// the start-up block is never lost and the cancel always has a move.
#include <cmath>

#include "definitions/controller_table.h"
#include "definitions/plugin_tables.h"
#include "nc/block_driver.h"
#include "nc/block_interpreter.h"
#include "nc/canned_cycles.h"
#include "nc/comp_geometry.h"
#include "nc/cutter_compensation.h"
#include "nc/look_ahead_fetch.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/pending_moves.h"

namespace {

constexpr int32_t kCompensating = 1;
constexpr int32_t kCancelRequested = 2;
constexpr int ONLY_G40_OFFSET = 1;
constexpr int ONLY_G40_RESET = 2;

void TakeBlockNumber() {
  NcReaderState& r = gNcReader;
  r.blockNo = r.level == 0 ? r.lineNo : r.levelLine[r.level];
}

bool BuiltInRecordEnd() { return gReaderPluginIndex < 0 && LineBeginsRecord(gNcReader.lineText); }

void EndProgramAtRecord() {
  gNcModal.incremental = 0;
  gNcReader.readState = gNcPendingMoves.pointCount > 0 ? NC_READ_DRAINING : NC_READ_END;
}

// Reads and interprets the next line; 0 at the end of input, at the end of
// record (the program ends there) or on an error. A record mark inside a
// sub-program file is passed over, as everywhere in the driver.
bool InterpretNextLine() {
  for (;;) {
    if (!ReadNextNcLine()) {
      // The end of a sub-program file: the caller's next line follows.
      if (gNcReader.errorCode == NC_ERROR_NONE && gNcReader.readState == NC_READ_ACTIVE) continue;
      return false;
    }
    if (!BuiltInRecordEnd()) break;
    if (gNcReader.level == 0) {
      EndProgramAtRecord();
      return false;
    }
  }
  InterpretNcBlock(gNcReader.lineText);
  TakeBlockNumber();
  // M02/M30 of a program in memory end the look-up as well.
  return gNcReader.errorCode == NC_ERROR_NONE && gNcReader.readState == NC_READ_ACTIVE;
}

bool Moves() { return IsPlaneMove() || IsToolAxisOnlyMove(); }

void MarkArc() {
  if (IsArc(gNcBlock.motion)) gNcModal.arcSeen = 1;
}

// The cancel element is computed from the block in gNcBlock; the older block
// is handed out now and the cancel move at the next call.
void HandOutBeforeCancel() {
  ComputeCutterCompOffset(COMP_OFFSET_CANCEL);
  SavePreviousBlock();
  RestoreLookAheadBlock();
  gNcLookAhead.compState = kCancelRequested;
  MarkArc();
}

// The pending points around an outside corner from the older element's end to
// the newer element's start.
void QueueOutsideCorner() {
  NcLookAhead& la = gNcLookAhead;
  NcModalState& m = gNcModal;
  NcPendingMoves& p = gNcPendingMoves;
  const int32_t side = m.compRadius > 0.0 ? MOTION_CW_ARC : MOTION_CCW_ARC;
  const double radius = std::fabs(m.compRadius);
  p.pointCount = p.pointIndex = 0;
  if (m.cornerArc) {
    m.cornerArc = 0;
    p.pointMotions[0] = side;
    for (int a = 0; a < 3; ++a) {
      p.points[0][a] = la.offsetPrevious.previousWords[a];
      p.pointArcCentre[a] = la.older.words[a];
    }
    p.pointCount = 1;
    return;
  }
  int32_t count = 0;
  AppendArcEnvelopePoints(side, la.offsetOlder.words, la.offsetPrevious.previousWords, la.older.words,
                          radius, gPlaneAxes.first, gPlaneAxes.second, count, p.points,
                          NC_PENDING_POINT_MAX);
  for (int32_t k = 0; k < count; ++k) {
    p.pointMotions[k] = MOTION_LINEAR;
    if (p.axisMoveCount > 0) p.points[k][gPlaneAxes.normal] = p.axisMoveValues[p.axisMoveCount - 1];
  }
  p.pointCount = count;
}

// Collects a block that moves only along the tool axis; 0 on a full list.
bool CollectIfToolAxis() { return !IsToolAxisOnlyMove() || CollectToolAxisMove(); }

}  // namespace

void StartCutterCompInDriver() {
  if (gController.preRead != 0) {
    StartLookAheadCompensation();
    return;
  }
  NcLookAhead& la = gNcLookAhead;
  NcBlock& b = gNcBlock;
  // The start-up element is the first block that moves at all: a move along
  // the tool axis on the G41 line itself is not dropped.
  while (!Moves()) {
    if (la.compState != kCompensating) {  // G40 before any move
      la.compState = COMP_STATE_OFF;
      return;
    }
    if (!InterpretNextLine()) return;
  }
  if (la.compState != kCompensating) {  // G40 with the first move: it stays plain
    la.compState = COMP_STATE_OFF;
    MarkArc();
    return;
  }
  ComputeCutterCompOffset(COMP_OFFSET_START_UP);
  SavePreviousBlock();
  // The element after it; tool-axis moves between them wait in the axis list.
  bool cancel = false;
  for (;;) {
    if (!InterpretNextLine()) {
      // The input ended with the start-up block held: it is handed out.
      if (gNcReader.errorCode == NC_ERROR_NONE && gNcReader.readState != NC_READ_ACTIVE) HandOutHeldBlockAtEnd();
      return;
    }
    cancel = cancel || la.compState != kCompensating;
    if (IsPlaneMove()) break;
    if (!CollectIfToolAxis()) return;
  }
  if (cancel) {
    la.compState = kCompensating;
    HandOutBeforeCancel();
    return;
  }
  ComputeCutterCompOffset(COMP_OFFSET_NORMAL);
  SavePreviousBlock();
  RestoreLookAheadBlock();
  const int32_t f = gPlaneAxes.first, s = gPlaneAxes.second;
  b.words[f] = la.offsetPrevious.previousWords[f];
  b.words[s] = la.offsetPrevious.previousWords[s];
  if (IsArc(b.motion)) DirectionFromCentre(b.arcCentre, b.words, b.endDirection, b.endRadius);
  MarkArc();
}

void FetchCompensatedBlock() {
  NcLookAhead& la = gNcLookAhead;
  RestorePreviousBlock();
  InterpretNcBlock(gNcReader.lineText);
  TakeBlockNumber();
  if (gNcReader.errorCode != NC_ERROR_NONE) return;
  if (!IsPlaneMove()) {
    if (!CollectIfToolAxis()) return;
    for (;;) {
      if (!ReadNextNcLine()) {
        if (gNcReader.errorCode != NC_ERROR_NONE) return;
        // The end of a sub-program file: the caller's next line follows.
        if (gNcReader.readState == NC_READ_ACTIVE) continue;
        return HandOutHeldBlockAtEnd();
      }
      if (BuiltInRecordEnd()) {
        if (gNcReader.level == 0) return HandOutHeldBlockAtEnd();
        if (la.compState == kCancelRequested && gController.onlyG40 == ONLY_G40_OFFSET) {
          HandOutBeforeCancel();
          return;
        }
        continue;
      }
      InterpretNcBlock(gNcReader.lineText);
      TakeBlockNumber();
      if (gNcReader.errorCode != NC_ERROR_NONE) return;
      if (gNcReader.readState != NC_READ_ACTIVE) return HandOutHeldBlockAtEnd();
      if (gNcModal.g52Block) {
        ComputeCutterCompOffset(la.compState == kCancelRequested ? COMP_OFFSET_CANCEL : COMP_OFFSET_NORMAL);
        SavePreviousBlock();
        RestoreLookAheadBlock();
        for (int a = 0; a < 3; ++a) gWorkOrigin[a] = gNcModal.g52OriginBefore[a];
        MarkArc();
        return;
      }
      if (IsPlaneMove()) break;
      if (!CollectIfToolAxis()) return;
      if (la.compState == kCancelRequested && gController.onlyG40 == ONLY_G40_RESET) {
        HandOutBeforeCancel();
        return;
      }
    }
  }
  const bool cancelling = la.compState == kCancelRequested;
  ComputeCutterCompOffset(cancelling ? COMP_OFFSET_CANCEL : COMP_OFFSET_NORMAL);
  SavePreviousBlock();
  if (cancelling) {
    RestoreLookAheadBlock();
  } else if (ComputeCornerTurn()) {
    QueueOutsideCorner();
    RestoreLookAheadBlock();
  } else if (JoinInsideCorner()) {
    NcPendingMoves& p = gNcPendingMoves;
    p.pointIndex = 0;
    p.pointMotions[0] = MOTION_LINEAR;
    for (int a = 0; a < 3; ++a) p.points[0][a] = la.offsetPrevious.previousWords[a];
    p.pointCount = 1;
  }
  MarkArc();
}

void HandOutHeldBlockAtEnd() {
  PrepareCancelAtHeldBlockEnd();
  RestoreLookAheadBlock();
  gNcBlock.moveGiven = 1;
  gNcLookAhead.compState = kCancelRequested;
  gNcReader.readState = NC_READ_DRAINING;
  MarkArc();
}

void FinishCompensationCancel() {
  NcBlock& b = gNcBlock;
  RestorePreviousModal();
  bool moved = b.arcLength != 0.0;
  for (int a = 0; a < 3; ++a) moved = moved || b.previousWords[a] != b.words[a];
  b.moveGiven = moved ? 1 : 0;
  gNcLookAhead.compState = COMP_STATE_OFF;
  MarkArc();
  // A cancel that came with the end of record ends the program after its move.
  if (BuiltInRecordEnd() && gNcReader.level == 0) gNcReader.readState = NC_READ_DRAINING;
}
