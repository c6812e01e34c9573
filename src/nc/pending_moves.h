// The moves that one NC line has generated and the block driver still has to
// hand out, one per call: split rapid segments, tool-axis moves collected
// between plane moves, canned-cycle and corner points. The line source and the
// interpreter's end words only ask whether points are left; the look-ahead
// fetch shares the lists.
#pragma once
#include <cstdint>

constexpr int NC_SPLIT_POINT_MAX = 10;
constexpr int NC_PENDING_POINT_MAX = 1000;
constexpr int NC_AXIS_MOVE_MAX = 10;

// A list is emptied (count and index 0) in the call that hands out its last
// entry.
struct NcPendingMoves {
  int32_t splitCount = 0;  // segments of a split rapid; 0 when none is pending
  int32_t splitIndex = 0;  // segments already handed out
  double splitPoints[NC_SPLIT_POINT_MAX][3] = {};  // segment ends (ASYNC1, UNKNOWN)
  int32_t pointCount = 0;  // cycle or corner points still pending; 0 when none
  int32_t pointIndex = 0;
  int32_t pointMotions[NC_PENDING_POINT_MAX] = {};
  double points[NC_PENDING_POINT_MAX][3] = {};
  double pointArcCentre[3] = {};  // centre of a pending arc point (a G39 corner)
  int32_t axisMoveCount = 0;      // moves along the tool axis only
  int32_t axisMoveIndex = 0;
  int32_t axisMoveMotions[NC_AXIS_MOVE_MAX] = {};
  int32_t axisMoveLines[NC_AXIS_MOVE_MAX] = {};  // the look-ahead fetch's line numbers
  double axisMoveValues[NC_AXIS_MOVE_MAX] = {};  // tool-axis word per move
  // The canned-cycle block the points were last made from, as interpreted:
  // the optimised program writes that block in place of its moves.
  int64_t cycleLineSerial = 0;  // NcBlock::lineSerial of the block; 0 before any
  double cycleStartWords[3] = {};
  double cycleEndWords[3] = {};
};

extern NcPendingMoves gNcPendingMoves;

void ResetPendingMovesGlobals();
