/*
 * Merges feed blocks into one pending motion and adds its time and length to the run statistics
 * when the motion ends. A block comes in through AccumulateBlockTime, which either lengthens
 * gPendingMove or closes it and starts a new motion from the block. Closing hands the exit speed
 * on as the next motion's entry speed, so blocks must arrive in program order. The last motion is
 * counted only when FlushPendingMove is called.
 */
#include "nc/machining_time.h"

#include <algorithm>
#include <cmath>

#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "kernel/vector_math.h"
#include "nc/check_pass.h"
#include "nc/nc_state.h"

PendingMove gPendingMove;

namespace {

constexpr double kStandstillSpeed = 10.0;  // mm/s taken for a speed of 0
constexpr double kGravity = 9800.0;        // mm/s^2 per G
constexpr double kPi = 3.14159265358979323846;


// The length totals of a closed motion.
void AddMoveLengths(double length, double feed) {
  NcRunStatistics& s = gNcStats;
  const int use = CurrentToolUse();
  s.moveLength += length;
  // Rapid is told by the feed here, not by the motion code.
  if (feed >= gDefineSettings.rapidFeedrate) {
    s.rapidLength += length;
  } else {
    s.feedLength += length;
    s.useFeedLength[use] += length;
  }
  s.useLength[use] += length;
}

void ClosePending(double exitSpeed) {
  PendingMove& p = gPendingMove;
  // The motion ends where the new block starts. AddMoveTime reads p.end, so it is set first.
  for (int a = 0; a < 3; ++a) p.end[a] = gNcBlock.start[a];
  AddMoveTime(p.motion, p.length, p.entrySpeed, p.feed, exitSpeed);
  AddMoveLengths(p.length, p.feed);
  p.entrySpeed = exitSpeed;
}

void Extend(double length, const double d[3]) {
  PendingMove& p = gPendingMove;
  for (int a = 0; a < 3; ++a) {
    p.end[a] = gNcBlock.end[a];
    p.direction[a] = d[a];
  }
  p.length += length;
  p.motion = gNcBlock.motion;
  p.mergeCount += 1;
}

void StartFromBlock(double length, double feed, const double d[3]) {
  PendingMove& p = gPendingMove;
  for (int a = 0; a < 3; ++a) {
    p.start[a] = gNcBlock.start[a];
    p.end[a] = gNcBlock.end[a];
    p.direction[a] = d[a];
  }
  p.motion = gNcBlock.motion;
  p.mergeCount = 1;
  p.length = length;
  p.feed = feed;
}

}  // namespace

int DominantMoveAxis(const double v[3]) {
  const double x = std::fabs(v[0]), y = std::fabs(v[1]), z = std::fabs(v[2]);
  if (x >= y && x >= z) return 0;
  return y >= z ? 1 : 2;
}

// Tries the trapezoid first: the two ramps cover da + dd and the rest is cruised at v. From 0 to 0
// at 100 mm/s over 100 mm with 0.1 G, each ramp takes 0.092 s over 5.05 mm, and the whole move
// 1.08 s.
double ComputeMoveTime(double L, double vs, double v, double ve, double accelerationG) {
  if (v == 0.0) v = kStandstillSpeed;
  if (vs == 0.0) vs = kStandstillSpeed;
  if (ve == 0.0) ve = kStandstillSpeed;
  const double a = accelerationG * kGravity;
  const double ta = (v - vs) / a, td = (v - ve) / a;
  const double da = 0.5 * ta * (v + vs), dd = 0.5 * td * (v + ve);
  if (da + dd < L) return ta + td + (L - da - dd) / v;
  // The ramps leave no room to cruise, so the speed peaks at vp, no higher than v. The same move
  // over 5 mm peaks at 70.7 mm/s and takes 0.124 s.
  const double vp = std::sqrt(0.5 * vs * vs + 0.5 * ve * ve + a * L);
  return (vp - vs) / a + (vp - ve) / a;
}

void AddMoveTime(int motion, double L, double vs, double v, double ve) {
  const PendingMove& p = gPendingMove;
  double delta[3];
  SubtractVectors(p.start, p.end, delta);
  double t;
  if (motion == MOTION_LINEAR && p.mergeCount == 1) {
    // A single line is limited by its leading axis.
    const int a = DominantMoveAxis(delta);
    const double d = std::fabs(delta[a]);
    // Speeds shrink with the axis's share of the path: for 30 mm in X and 40 mm in Y, Y leads with
    // r = 0.8, and a feed of 3000 becomes 40 mm/s.
    const double r = L > 0.0 ? d / L : 0.0;
    t = ComputeMoveTime(d, vs * r / 60.0, v * r / 60.0, ve * r / 60.0, gMachine.acceleration[a]);
  } else {
    t = ComputeMoveTime(L, vs / 60.0, v / 60.0, ve / 60.0, gMachine.acceleration[0]);
  }
  NcRunStatistics& s = gNcStats;
  s.moveTime += t;
  if (v >= gDefineSettings.rapidFeedrate) s.rapidTime += t;
  else s.feedTime += t;
  s.useTime[CurrentToolUse()] += t;
}

void AccumulateBlockTime(double L, const double v[3], const double d[3]) {
  const NcModalState& m = gNcModal;
  const double f = m.rigidTap && (m.cycleCode == 74 || m.cycleCode == 84) ? m.rigidTapSpeed * m.rigidTapPitch
                                                                            : gNcBlock.feed;
  PendingMove& p = gPendingMove;
  if (p.length == 0.0) {
    p.feed = f;
    for (int a = 0; a < 3; ++a) p.start[a] = gNcBlock.start[a];
    Extend(L, d);
    return;
  }
  const double lengthV = ComputeVectorLength(v);
  const double lengthP = ComputeVectorLength(p.direction);
  double exitSpeed = 0.0;
  bool extend = false;
  // A zero direction has no angle to compare, so the exit speed stays 0 and the motions meet at a
  // stop.
  if (lengthV != 0.0 && lengthP != 0.0) {
    const double k = std::clamp(ComputeDotProduct(v, p.direction) / lengthV / lengthP, -1.0, 1.0);
    const double angle = std::acos(k) * 180.0 / kPi;
    if (angle <= gController.smoothAngle) {
      if (p.feed == f) extend = true;
      else exitSpeed = std::min(p.feed, f);
    }
  }
  if (extend) {
    Extend(L, d);
    return;
  }
  // The old motion is booked before StartFromBlock overwrites its points, length and feed.
  ClosePending(exitSpeed);
  StartFromBlock(L, f, d);
}

void FlushPendingMove() {
  PendingMove& p = gPendingMove;
  // Unlike in ClosePending, p.end already holds the end of the last block.
  if (p.length > 0.0) {
    AddMoveTime(p.motion, p.length, p.entrySpeed, p.feed, 0.0);
    AddMoveLengths(p.length, p.feed);
  }
  ResetMoveMerge();
}

void ResetMoveMerge() {
  PendingMove& p = gPendingMove;
  p.motion = 0;
  p.mergeCount = 0;
  p.feed = 0.0;
  p.entrySpeed = 0.0;
  p.length = 0.0;
}

void ResetMachiningTimeGlobals() { gPendingMove = PendingMove(); }
