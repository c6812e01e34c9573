// The block driver without PRE READ: pending moves first, then one line read
// and interpreted on the plain path (the compensation paths are the
// compensation unit's).
#include "nc/block_driver.h"

#include <algorithm>
#include <cmath>

#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "definitions/plugin_tables.h"
#include "nc/arc_geometry.h"
#include "nc/block_interpreter.h"
#include "nc/canned_cycles.h"
#include "nc/check_pass.h"
#include "nc/cutter_compensation.h"
#include "nc/look_ahead_fetch.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/pending_moves.h"
#include "nc/rapid_split.h"

// Holds three queues: split rapids, points and tool-axis moves. A count of 0 means empty, and
// count and index go back to 0 together when the last entry is handed out.
NcPendingMoves gNcPendingMoves;
// 0 is no return under way, 1 means the move to the intermediate point is out and the second leg
// is due, 2 means the move to a reference point is out. The next fetch turns 2 back to 0.
int32_t gRefReturnPhase = 0;

namespace {

int32_t ToolAxis() { return gPlaneAxes.normal; }

void TakeBlockNumber() {
  NcReaderState& r = gNcReader;
  // Inside a subprogram the number is that level's own line, not the line of the main program.
  r.blockNo = r.level == 0 ? r.lineNo : r.levelLine[r.level];
}

void ResetPerBlockFields() {
  NcBlock& b = gNcBlock;
  b.skip = 0;
  b.nWord = b.sWord = b.oWord = b.tWord = b.gCode = 0;
  b.arcAngle = b.arcLength = 0.0;
  // -1 stands for no M word, because M0 is a real code. The positions are not reset: the next
  // block starts from them.
  b.mCode = -1;
}

// The next segment of a split rapid; previousWords stays the rapid's start.
void HandOutSplitSegment() {
  NcBlock& b = gNcBlock;
  NcPendingMoves& p = gNcPendingMoves;
  b.replayed = 0;
  b.moveGiven = 1;
  b.motion = MOTION_RAPID;
  // Raised before use, so segments count from 1: the first one reads splitPoints[0], and the last
  // one has splitIndex equal to splitCount.
  ++p.splitIndex;
  if (gController.g00Mode == G00_MODE_ASYNC2)
    RapidAxisPositionAtTime(p.splitCount, p.splitIndex, b.words);
  else
    for (int a = 0; a < 3; ++a) b.words[a] = p.splitPoints[p.splitIndex - 1][a];
  if (p.splitIndex >= p.splitCount) p.splitCount = p.splitIndex = 0;
}

// Splits the rapid from previousWords to words; 1 when its first segment has
// been handed out.
bool SplitAndHandOut() {
  NcPendingMoves& p = gNcPendingMoves;
  p.splitCount = p.splitIndex = 0;
  SplitRapidMove(gController.g00Mode, gNcBlock.previousWords, gNcBlock.words, p.splitCount, p.splitPoints);
  // No segments means the rapid stays whole in the block, and the caller goes on with it.
  if (p.splitCount <= 0) {
    p.splitCount = 0;
    return false;
  }
  HandOutSplitSegment();
  return true;
}

// A block that set a local coordinate system keeps the old origin while its
// pending entries run; the last one starts from where the tool stands,
// expressed in the new frame, and its point is a point of the new frame.
void BeforeLastEntry() {
  const NcModalState& m = gNcModal;
  if (!m.g52Block) return;
  NcBlock& b = gNcBlock;
  for (int a = 0; a < 3; ++a) {
    // With the origin moving from 100 to 110 the shift is -10: a tool at 50 in the old frame
    // stands at 40 in the new one, the same place on the machine.
    const double shift = m.g52OriginBefore[a] - m.g52OriginAfter[a];
    b.previousWords[a] += shift;
    b.end[a] += shift;
  }
}

// Completes BeforeLastEntry: the origin changes only with the last entry, so the earlier ones are
// still run in the frame they were made in.
void AfterLastEntry() {
  const NcModalState& m = gNcModal;
  if (!m.g52Block) return;
  for (int a = 0; a < 3; ++a) gWorkOrigin[a] = m.g52OriginAfter[a];
}

void HandOutAxisMove() {
  NcBlock& b = gNcBlock;
  NcPendingMoves& p = gNcPendingMoves;
  const int32_t k = p.axisMoveIndex;
  const bool last = k + 1 >= p.axisMoveCount;
  b.replayed = 0;
  b.moveGiven = 1;
  b.motion = p.axisMoveMotions[k];
  for (int a = 0; a < 3; ++a) b.previousWords[a] = b.words[a];
  if (last) BeforeLastEntry();
  // Only the tool axis gets a new value; the other two stay where the previous block ended.
  b.words[ToolAxis()] = p.axisMoveValues[k];
  ++p.axisMoveIndex;
  if (last) {
    p.axisMoveCount = p.axisMoveIndex = 0;
    AfterLastEntry();
  }
}

// Centre, directions, radii, angle and length of a pending arc point.
void ComputePendingArcData() {
  // The centre must be set before measuring, and so must the start and end of the block, as both
  // directions are taken from it.
  for (int a = 0; a < 3; ++a) gNcBlock.arcCentre[a] = gNcPendingMoves.pointArcCentre[a];
  MeasureArcBetweenEnds();
}

void HandOutPendingPoint() {
  NcBlock& b = gNcBlock;
  NcPendingMoves& p = gNcPendingMoves;
  const int32_t k = p.pointIndex;
  const bool last = k + 1 >= p.pointCount;
  // Under compensation the point counts as replayed and takes the modal feed, since no line is
  // read for it that could supply one.
  if (gNcLookAhead.compState != COMP_STATE_OFF) {
    b.replayed = 1;
    b.feed = gNcModal.modalFeed;
  } else {
    b.replayed = 0;
  }
  TakeBlockNumber();
  b.motion = p.pointMotions[k];
  b.moveGiven = 1;
  for (int a = 0; a < 3; ++a) b.previousWords[a] = b.words[a];
  // Has to stand between the two copies: earlier, the copy of the old end would overwrite the
  // shift; later, the start would already be followed by the new point.
  if (last) BeforeLastEntry();
  for (int a = 0; a < 3; ++a) b.words[a] = p.points[k][a];
  ++p.pointIndex;
  if (IsArc(b.motion)) {
    ComputePendingArcData();
    gNcModal.arcSeen = 1;
  }
  // The queue is emptied only after the arc data is computed, and the origin switches last.
  if (last) {
    p.pointCount = p.pointIndex = 0;
    AfterLastEntry();
  }
}

void HandOutFirstLeg() {
  NcBlock& b = gNcBlock;
  const NcModalState& m = gNcModal;
  // Makes the next fetch that has nothing pending hand out the second leg instead of reading a
  // line.
  gRefReturnPhase = 1;
  b.motion = MOTION_RAPID;
  for (int a = 0; a < 3; ++a)
    if (m.refIntermediateGiven[a]) b.words[a] = m.refIntermediate[a];
}

void HandOutSecondLeg() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  b.motion = MOTION_RAPID;
  b.moveGiven = 1;
  for (int a = 0; a < 3; ++a) b.previousWords[a] = b.words[a];
  // lastPosition follows the move, so the next incremental word counts from the point reached
  // here.
  auto set = [&](int a, double v) {
    b.words[a] = v;
    m.lastPosition[a] = v;
  };
  if (m.refReturn == 1) {
    const int32_t index = m.refPointIndex;
    // A point number beyond REF-PT1..REF-PT4 counts as not defined.
    const bool defined = index >= 0 && index < REF_POINT_COUNT && gWorkOffsets.refPointDefined[index];
    // A defined reference point ends here with phase 2. The other ways out fall through to the
    // end, which clears both the phase and the return mode.
    if (defined) {
      gRefReturnPhase = 2;
      for (int a = 0; a < 3; ++a)
        if (m.refIntermediateGiven[a]) set(a, gWorkOffsets.refPoints[index][a]);
      return;
    }
    for (int a = 0; a < 3; ++a) {
      if (!m.refIntermediateGiven[a]) continue;
      // Without a reference point the point of the first G92 stands in for it. Z is lowered by an
      // active length offset: 100 with an offset of 30 gives 70.
      double v = m.firstG92Point[a];
      if (a == 2 && m.lengthComp != 0) v -= m.lengthOffset;
      set(a, v);
    }
  } else {
    for (int a = 0; a < 3; ++a)
      if (m.refG29Given[a]) set(a, m.refG29Point[a]);
  }
  gRefReturnPhase = 0;
  m.refReturn = 0;
}

// The cycle's moves of a hole block; the first is handed out now.
void StartCannedCycle() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  NcPendingMoves& p = gNcPendingMoves;
  const bool heidenhain = gController.dialect == DIALECT_HEIDENHAIN;
  p.pointCount = p.pointIndex = 0;
  // The line and the hole's start and end are kept here because the block's own words are about to
  // be replaced by the first cycle move.
  p.cycleLineSerial = b.lineSerial;
  for (int a = 0; a < 3; ++a) {
    p.cycleStartWords[a] = b.previousWords[a];
    p.cycleEndWords[a] = b.words[a];
  }
  int32_t count = 0;
  const int ok = ExpandCannedCycle(
      m.cycleCode, b.previousWords, b.words, heidenhain ? m.cycleP2 : m.cycleBottom,
      heidenhain ? m.cycleP1 : m.cycleR, heidenhain ? m.cycleP3 : m.cycleQ, m.cycleRepeat,
      m.cycleIncremental, m.returnToInitial, m.cycleInitialLevel, m.ospReturnLevel, gPlaneAxes.first,
      gPlaneAxes.second, count, p.pointMotions, p.points, NC_PENDING_POINT_MAX);
  // A cycle with more moves than the table holds is refused as a whole: the queue is still empty,
  // so no part of the hole is cut.
  if (!ok) {
    gNcReader.errorCode = NC_ERROR_TABLE_LIMIT;
    return;
  }
  SavePreviousBlock();
  if (count <= 0) return;
  p.pointCount = count;
  b.motion = p.pointMotions[0];
  for (int a = 0; a < 3; ++a) b.words[a] = p.points[0][a];
  // Entry 0 goes out with this block; HandOutPendingPoint continues with entry 1.
  p.pointIndex = 1;
  if (count == 1) {
    p.pointCount = p.pointIndex = 0;
  } else if (m.g52Block) {
    // With more moves to come the old origin returns until the last of them. A single move is
    // already the last, so it keeps the new origin.
    for (int a = 0; a < 3; ++a) gWorkOrigin[a] = m.g52OriginBefore[a];
  }
  if (IsArc(b.motion)) m.arcSeen = 1;
  // Segments of this first rapid come before the remaining points, because the fetch looks at the
  // split queue first. The check pass takes the rapid whole.
  if (b.motion == MOTION_RAPID && !gCheckPassActive) SplitAndHandOut();
}

void RunPlainPath() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  InterpretNcBlock(gNcReader.lineText);
  TakeBlockNumber();
  // Read after the line is interpreted, as the line itself may have switched compensation on.
  const int32_t state = gNcLookAhead.compState;
  if (b.motion == MOTION_RAPID && m.cycleCode == 80 && !gCheckPassActive &&
      !(state != COMP_STATE_OFF && m.compRadius != 0.0) && SplitAndHandOut())
    return;
  if (state == 1) {
    StartCutterCompInDriver();
    return;
  }
  // A cycle runs only on a line with an axis word, so a line that merely changes the feed drills
  // nothing.
  if (m.cycleCode != 80 && m.axisWordGiven) {
    // The flag suppresses the cycle for one block: the tool moves to the position and the next one
    // is drilled again.
    if (m.ospNcyl) {
      m.ospNcyl = 0;
      return;
    }
    StartCannedCycle();
    return;
  }
  if (m.refReturn == 1 || m.refReturn == 2) HandOutFirstLeg();
}

void EndProgramAtRecord() {
  gNcModal.incremental = 0;
  // Points still waiting keep the reader draining. The fetch hands them out first and turns
  // draining into the end once nothing is left.
  gNcReader.readState = gNcPendingMoves.pointCount > 0 ? NC_READ_DRAINING : NC_READ_END;
}

}  // namespace

void ResetPendingMovesGlobals() {
  gNcPendingMoves = NcPendingMoves{};
  gRefReturnPhase = 0;
}

// Only counts and indexes are cleared; the stored points and the cycle's start and end stay,
// unlike in ResetPendingMovesGlobals.
void ClearPendingMoves() {
  NcPendingMoves& p = gNcPendingMoves;
  p.splitCount = p.splitIndex = 0;
  p.pointCount = p.pointIndex = 0;
  p.axisMoveCount = p.axisMoveIndex = 0;
  gRefReturnPhase = 0;
}

int LineBeginsRecord(const char* line) {
  const char eor = gController.eorChar;
  // A blank as record character means there is none, so no line begins a record.
  if (eor == ' ') return 0;
  // One leading blank is allowed: with % as the character, "%" and " %" begin a record, but two
  // blanks before it do not.
  return line[0] == eor || (line[0] == ' ' && line[1] == eor) ? 1 : 0;
}

int IsPlaneMove() {
  const NcBlock& b = gNcBlock;
  const int32_t f = gPlaneAxes.first, s = gPlaneAxes.second;
  if (b.motion < 2) return b.words[f] != b.previousWords[f] || b.words[s] != b.previousWords[s];
  // An arc is judged by its length, because a full circle ends where it starts and would look like
  // no move.
  return b.arcLength != 0.0;
}

int IsToolAxisOnlyMove() {
  const int32_t n = ToolAxis();
  // A block without any movement is neither a plane move nor a tool-axis move, so both tests
  // answer 0 for it.
  return !IsPlaneMove() && gNcBlock.words[n] != gNcBlock.previousWords[n];
}

int CollectToolAxisMove() {
  NcPendingMoves& p = gNcPendingMoves;
  // A full table sets the error and stores nothing. Otherwise just the motion and the tool-axis
  // value are kept, which is all HandOutAxisMove needs.
  if (p.axisMoveCount >= NC_AXIS_MOVE_MAX) {
    gNcReader.errorCode = NC_ERROR_TABLE_LIMIT;
    return 0;
  }
  p.axisMoveMotions[p.axisMoveCount] = gNcBlock.motion;
  p.axisMoveValues[p.axisMoveCount] = gNcBlock.words[ToolAxis()];
  ++p.axisMoveCount;
  return 1;
}

// Gives out one move per call. The sources are asked in a fixed order, and a new line is read only
// when nothing is pending, so moves made from one line stay ahead of the next.
void FetchNextNcBlock() {
  NcBlock& b = gNcBlock;
  NcReaderState& r = gNcReader;
  const NcPendingMoves& p = gNcPendingMoves;
  // A repeat count from K or L holds for its own block only.
  gNcModal.cycleRepeat = 1;
  if (gRefReturnPhase == 2) gRefReturnPhase = 0;
  ResetPerBlockFields();
  if (p.splitCount > 0) return HandOutSplitSegment();
  // With PRE READ the look-ahead hands out what compensation holds.
  if (gController.preRead != 0 && FetchNextNcBlockPreRead()) return;
  // At the end of the input a held block's cancel move comes before the
  // tool-axis moves read after it.
  if (gNcLookAhead.compState == 2 && gController.preRead == 0 && r.readState == NC_READ_DRAINING) return FinishCompensationCancel();
  if (p.axisMoveCount > 0) return HandOutAxisMove();
  if (p.pointCount > 0) return HandOutPendingPoint();
  b.replayed = 0;
  b.moveGiven = 0;
  if (gRefReturnPhase == 1) return HandOutSecondLeg();
  // Reached only with the queues empty, so nothing is lost by ending here.
  if (r.readState == NC_READ_DRAINING) {
    r.readState = NC_READ_END;
    return;
  }
  // Cleared just before a new line is read and not earlier, because the second leg still needs the
  // flags of its own line.
  for (int a = 0; a < 3; ++a) gNcModal.refIntermediateGiven[a] = gNcModal.refG29Given[a] = 0;
  const int32_t state = gNcLookAhead.compState;
  // The cancel move reads no line, and the line it came with (which may be
  // the end of record) has already been taken.
  if (state == 2) return FinishCompensationCancel();
  if (!ReadNextNcLine()) return;
  if (gReaderPluginIndex < 0) {
    const int begins = LineBeginsRecord(r.lineText);
    // Lines ahead of the first record mark are passed over without being interpreted; the mark
    // itself starts the program and is skipped.
    if (!r.programStarted) {
      if (begins) {
        r.programStarted = 1;
        r.startLineNo = r.lineNo;
        b.skip = 1;
      }
      return;
    }
    if (begins) {
      // Inside a subprogram the mark is only skipped; at level 0 a second mark ends the program.
      if (r.level > 0) {
        b.skip = 1;
        return;
      }
      return EndProgramAtRecord();
    }
  }
  if (state == 0) RunPlainPath();
  else FetchCompensatedBlock();
}
