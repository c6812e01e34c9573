// The machining-time estimate of the check pass. Successive feed blocks that
// go on in nearly the same direction at the same feed merge into one motion;
// each motion is timed with a trapezoidal (or triangular) speed profile under
// the machine's acceleration limits. Motions meet at a full stop at corners
// sharper than SMOOTH ANGLE and around arcs and NURBS blocks; at a change of
// feed the faster motion slows to the slower feed.
#pragma once
#include <cstdint>

// The motion being merged.
struct PendingMove {
  double end[3] = {};
  double start[3] = {};
  int32_t mergeCount = 0;
  double feed = 0.0;
  double entrySpeed = 0.0;  // the exit speed of the motion before, feed units
  double length = 0.0;      // 0: nothing pending
  int32_t motion = 0;       // motion code of its last block
  double direction[3] = {}; // of its last block; zero for arcs and NURBS blocks
};

extern PendingMove gPendingMove;

// Seconds to travel distance (mm) entering at vs, cruising at v and leaving at
// ve (mm/s) with acceleration (G). A speed of exactly 0 is taken as 10 mm/s.
double ComputeMoveTime(double distance, double vs, double v, double ve, double accelerationG);

// Times one merged motion (speeds in feed units) and adds it to gNcStats.
void AddMoveTime(int motion, double length, double entrySpeed, double feed, double exitSpeed);

// Feeds the feed block of gNcBlock (length, its direction v, the direction to
// keep d) into the merge.
void AccumulateBlockTime(double length, const double v[3], const double d[3]);

// Closes the pending motion with exit speed 0 and starts afresh.
void FlushPendingMove();

// Nothing pending: motion, count, feed, entry speed and length 0; the points
// and the direction keep their values.
void ResetMoveMerge();

// The axis of a move's largest component: ties go to X, then Y.
int DominantMoveAxis(const double v[3]);

void ResetMachiningTimeGlobals();
