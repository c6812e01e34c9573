/*
 * Passes the interpreter's current block to the cutting kernel through the shared record gCutMove,
 * and brings back the arc values the kernel may have changed. FillCutMove has to run first for a
 * block; otherwise TakeBackCutMoveArc would put an earlier move's radii and directions into
 * gNcBlock.
 */
#include "nc/cut_move_fill.h"

#include "kernel/cut_context.h"
#include "nc/nc_state.h"

// The kernel numbers the motions as the interpreter does.
static_assert(int{CUT_MOTION_RAPID} == int{MOTION_RAPID} && int{CUT_MOTION_LINEAR} == int{MOTION_LINEAR} &&
              int{CUT_MOTION_CW_ARC} == int{MOTION_CW_ARC} && int{CUT_MOTION_CCW_ARC} == int{MOTION_CCW_ARC});

int32_t BlockCutLineNumber() {
  const int level = gNcReader.level;
  int32_t value;
  if (level <= 0 || level >= NC_LEVEL_COUNT)
    value = gNcReader.blockNo;
  else
    value = gNcReader.levelLine[level];
  return gNcBlock.replayed ? -value : value;
}

void FillCutMove() {
  const NcBlock& b = gNcBlock;
  CutMove& m = gCutMove;
  m.motion = b.motion;
  m.feed = b.feed;
  m.plane = gNcModal.plane;
  m.planeFirst = gPlaneAxes.first;
  m.planeSecond = gPlaneAxes.second;
  m.planeNormal = gPlaneAxes.normal;
  for (int k = 0; k < 3; ++k) {
    m.start[k] = b.start[k];
    m.end[k] = b.end[k];
    m.centre[k] = b.centre[k];
    m.startDirection[k] = b.startDirection[k];
    m.endDirection[k] = b.endDirection[k];
  }
  m.startRadius = b.startRadius;
  m.endRadius = b.endRadius;
  m.arcAngle = b.arcAngle;
  m.cutLineNumber = BlockCutLineNumber();
}

void TakeBackCutMoveArc() {
  NcBlock& b = gNcBlock;
  const CutMove& m = gCutMove;
  b.startRadius = m.startRadius;
  b.endRadius = m.endRadius;
  for (int k = 0; k < 3; ++k) {
    b.startDirection[k] = m.startDirection[k];
    b.endDirection[k] = m.endDirection[k];
  }
}
