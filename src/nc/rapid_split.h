// Rapid moves as the machine's axes really travel them when they do not move
// in step (the controller's G00MODE): legs of equal axis speed (ASYNC1), time
// steps of a per-axis speed and acceleration profile (ASYNC2), or the worst
// case of an unknown axis order (UNKNOWN).
#pragma once
#include <cstdint>

constexpr int G00_MODE_LINE = 0;
constexpr int G00_MODE_ASYNC1 = 1;
constexpr int G00_MODE_ASYNC2 = 2;
constexpr int G00_MODE_UNKNOWN = 9;

// The rapid profile of the last ASYNC2 split, read by RapidAxisPositionAtTime.
struct RapidProfile {
  double start[3], end[3];
  double timeStep;  // duration of one segment, seconds
  double distance[3], cruise[3], accelTime[3], totalTime[3], accel[3], decelStart[3],
      accelDistance[3], speed[3];
};

extern RapidProfile gRapidProfile;

// Splits the rapid from start to end by mode. ASYNC1 and UNKNOWN append the
// segment ends to points (count in and out); ASYNC2 sets count to the number of
// time segments (0 when not split) and fills gRapidProfile. A move that needs
// no split leaves the list as it was.
void SplitRapidMove(int32_t mode, const double start[3], const double end[3], int32_t& count,
                    double (*points)[3]);

// The position reached at the end of time segment k (1..n) of the last ASYNC2
// split into n segments.
void RapidAxisPositionAtTime(int32_t n, int32_t k, double point[3]);

void ResetRapidSplitGlobals();
