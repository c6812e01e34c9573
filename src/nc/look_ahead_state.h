// The compensation state, the block snapshots in which compensated blocks and
// their offset elements wait for the next plane move, and, with PRE READ, the
// look-ahead line buffer and the queue of joining moves. The line source and
// the interpreter consult the state and the line buffer; the compensation and
// the look-ahead fetch move them on.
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
constexpr int NC_JOIN_MOVE_MAX = 3;  // moves of the build list and of the queue

// The geometry of one block, in program coordinates.
struct NcBlockSnapshot {
  int32_t lineNo = 0;  // the level's line counter (main line counter at level 0)
  int64_t lineSerial = 0;  // NcBlock::lineSerial of the block
  int32_t motion = 0;
  double previousWords[3] = {};  // start of the element
  double words[3] = {};          // end of the element
  double arcCentre[3] = {};
  double startDirection[3] = {};
  double endDirection[3] = {};
  double startRadius = 0.0;
  double endRadius = 0.0;
  double arcAngle = 0.0;
  double arcLength = 0.0;
  double feed = 0.0;
  double arcNormal[3] = {};    // kept only while a rotation is in force
  double frameVector[3] = {};  // kept only while a rotation is in force
};

struct NcLookAhead {
  int32_t compState = COMP_STATE_OFF;
  int32_t lineCount = 0;        // lines in the line buffer
  int32_t shownIndex = 0;       // the buffered line simulated, shown and stop-checked next
  int32_t lineNumbers[NC_LOOK_AHEAD_LINES] = {};
  char lineTexts[NC_LOOK_AHEAD_LINES][NC_LINE_CAPACITY] = {};
  int32_t showingBuffered = 0;  // buffered lines remain to be shown one by one
  int32_t restoreRawFirst = 0;  // the raw plane block must come back before the next line
  int32_t axisMovesReleasable = 0;  // a plane move followed the collected tool-axis moves
  int32_t cancelPending = 0;  // G40 read: the next plane move (or the record end) cancels

  NcBlockSnapshot previous;        // the newest plane block as interpreted
  NcBlockSnapshot older;           // the plane block before it: handed out next
  NcBlockSnapshot offsetNewest;    // the offset element just computed
  NcBlockSnapshot offsetPrevious;  // offset element of previous
  NcBlockSnapshot offsetOlder;     // offset element of older
  int32_t outsideCorner = 0;

  int32_t buildCount = 0;  // moves joining the element handed out now to the next
  int32_t buildMotions[NC_JOIN_MOVE_MAX] = {};
  double buildPoints[NC_JOIN_MOVE_MAX][3] = {};
  int32_t queueCount = 0;     // moves handed out before the block in older
  int32_t queuePosition = 0;  // next queue entry; -1: the queue ran empty, the block is due
  int32_t queueMotions[NC_JOIN_MOVE_MAX] = {};
  double queuePoints[NC_JOIN_MOVE_MAX][3] = {};
  double cornerArcCentre[3] = {};  // the programmed corner of a G39 arc in the build list
  double cornerArcStart[3] = {};   // where that arc starts: the older element's offset end
  double queueArcCentre[3] = {};   // centre and start for the queue: the next corner may
  double queueArcStart[3] = {};    // build meanwhile
  int32_t extraPending = 0;        // an extra corner point waits
  int32_t extraMotion = 0;
  double extraPoint[3] = {};
};

extern NcLookAhead gNcLookAhead;

// Moves the shown line on and lets a linked editor follow it.
void AdvanceBufferedLine();

// A run's start: no compensation, nothing buffered, queued or held, and the
// feeds of the kept blocks 0.
void ClearLookAheadForRun();

void ResetLookAheadGlobals();
