// Rapid-move splitting.
#include "nc/rapid_split.h"

#include <cmath>

#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "kernel/height_queries.h"
#include "kernel/program_flags.h"
#include "nc/nc_state.h"

RapidProfile gRapidProfile;

namespace {

void Append(int32_t& count, double (*points)[3], double x, double y, double z) {
  points[count][0] = x;
  points[count][1] = y;
  points[count][2] = z;
  ++count;
}

int MovingAxes(const double d[3]) { return (d[0] != 0.0) + (d[1] != 0.0) + (d[2] != 0.0); }

// Every axis at the same speed: legs of the sorted distances m0, m1 - m0 and
// m2 - m1, each axis that has not arrived moving the leg length toward its end.
void SplitAtEqualSpeed(const double s[3], const double e[3], const double d[3], int32_t& count,
                       double (*points)[3]) {
  const double dx = d[0], dy = d[1], dz = d[2];
  // Nothing to split when a single axis moves, or when the moving axes have equal distances: at
  // equal speed (0, 5, 5) already runs straight.
  if ((dx == 0.0 && (dy == 0.0 || dz == dy)) || (dy == 0.0 && (dz == 0.0 || dz == dx)) ||
      (dz == 0.0 && (dx == 0.0 || dy == dx)) || (dx == dy && dy == dz))
    return;
  double m[3] = {dx, dy, dz};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2 - i; ++j)
      if (m[j] > m[j + 1]) std::swap(m[j], m[j + 1]);
  // Distances (10, 4, 7) sort to 4, 7, 10 and give legs 4, 3, 3; from zero the points are (4, 4,
  // 4), (7, 4, 7) and (10, 4, 7).
  const double legs[3] = {m[0], m[1] - m[0], m[2] - m[1]};
  double p[3] = {s[0], s[1], s[2]};
  bool arrived[3];
  for (int a = 0; a < 3; ++a) arrived[a] = d[a] < 0.00001;
  for (const double leg : legs) {
    if (leg == 0.0) continue;
    for (int a = 0; a < 3; ++a) {
      if (arrived[a]) continue;
      p[a] += e[a] >= p[a] ? leg : -leg;
      // Summed legs may miss the end by rounding. Without this tolerance the axis would not count
      // as arrived and would run past its end with the next leg.
      if (std::fabs(e[a] - p[a]) < 0.00001) {
        p[a] = e[a];
        arrived[a] = true;
      }
    }
    Append(count, points, p[0], p[1], p[2]);
  }
  // The legs add up to the longest distance, which is not zero here, so this call has appended a
  // point that can take the exact end.
  for (int a = 0; a < 3; ++a) points[count - 1][a] = e[a];
}

bool SameDynamics(int a, int b) {
  return gMachine.rapid[a] == gMachine.rapid[b] &&
         gMachine.rapidAcceleration[a] == gMachine.rapidAcceleration[b];
}

void SplitByProfile(const double s[3], const double e[3], const double d[3], int32_t& count) {
  const double dx = d[0], dy = d[1], dz = d[2];
  if (dx == dy && ((dz == 0.0 && SameDynamics(0, 1)) || (dz > 0.0 && SameDynamics(0, 1) && SameDynamics(0, 2))))
    return;
  if (dy == dz && SameDynamics(1, 2)) return;
  if (dx == dz && SameDynamics(0, 2)) return;
  RapidProfile& p = gRapidProfile;
  int slowest = 0;
  for (int a = 0; a < 3; ++a) {
    const double v = gMachine.rapid[a] / 60.0;
    const double acc = gMachine.rapidAcceleration[a] * 1000.0;
    p.distance[a] = d[a];
    p.speed[a] = v;
    p.accel[a] = acc;
    // The ramps up and down cover v * v / acc together. With v 500, acc 5000 and distance 200 they
    // cover 50, leaving 150 at full speed: 0.1 s per ramp, 0.5 s in total. Over a distance of 12.5
    // the result is negative: full speed is not reached, and the axis brakes from halfway, after
    // 0.05 s.
    p.cruise[a] = d[a] - v * v / acc;
    p.accelTime[a] = p.totalTime[a] = p.decelStart[a] = p.accelDistance[a] = 0.0;
    if (d[a] == 0.0) {
      p.totalTime[a] = 0.0;
    } else if (p.cruise[a] <= 0.0) {
      p.accelTime[a] = std::sqrt(d[a] / acc);
      p.totalTime[a] = 2.0 * p.accelTime[a];
    } else {
      p.accelTime[a] = v / acc;
      p.totalTime[a] = 2.0 * p.accelTime[a] + p.cruise[a] / v;
      p.decelStart[a] = p.cruise[a] / v + p.accelTime[a];
      p.accelDistance[a] = acc * p.accelTime[a] * p.accelTime[a] * 0.5;
    }
    if (p.totalTime[a] > p.totalTime[slowest]) slowest = a;
  }
  const double pitch = gDefineSettings.movingPitch;
  if (!(pitch > 0.0)) {  // no step length: the move stays whole
    count = 0;
    return;
  }
  // The axis that takes longest sets the step count; it need not be the one that goes farthest.
  const double steps = std::ceil(d[slowest] / pitch);
  // Capped before the cast, since converting a double beyond the int32_t range is undefined.
  const int32_t n = steps >= 2.0 ? (steps < 1e9 ? static_cast<int32_t>(steps) : 1000000000) : 1;
  // On this return timeStep, start and end still belong to an earlier split while the values per
  // axis are new, so the profile must not be evaluated.
  if (n < 2) {
    count = 0;
    return;
  }
  count = n;
  p.timeStep = p.totalTime[slowest] / n;
  for (int a = 0; a < 3; ++a) {
    p.start[a] = s[a];
    p.end[a] = e[a];
  }
}

// Unknown axis order: Z first, then past the highest obstacle, or both
// L-shaped ways at the end height.
void SplitWorstCase(const double s[3], const double e[3], const double d[3], int32_t& count,
                    double (*points)[3]) {
  if (d[2] != 0.0) Append(count, points, s[0], s[1], e[2]);
  double node[2];
  if (FindStockAboveHeight(s, e, e[2], node)) {
    Append(count, points, node[0], node[1], e[2]);
    Append(count, points, e[0], e[1], e[2]);
  } else if (d[0] == 0.0 || d[1] == 0.0) {
    Append(count, points, e[0], e[1], e[2]);
  } else {
    // From (0, 0) to (10, 5) this goes Y first over (0, 5), returns to the start at the end
    // height, then goes X first over (10, 0). With the Z move that makes six points, the most one
    // call appends, and points must have room for them.
    Append(count, points, s[0], e[1], e[2]);
    Append(count, points, e[0], e[1], e[2]);
    Append(count, points, s[0], s[1], e[2]);
    Append(count, points, e[0], s[1], e[2]);
    Append(count, points, e[0], e[1], e[2]);
  }
}

}  // namespace

void SplitRapidMove(int32_t mode, const double start[3], const double end[3], int32_t& count,
                    double (*points)[3]) {
  if (mode == G00_MODE_LINE) return;
  if (gController.g00PathLine && (gRunMode == RUN_MODE_TOOL_TIP_PATH || gRunMode == RUN_MODE_COMMAND_POINT_PATH))
    return;
  if (gNcModal.rotationMode > 0) return;
  const double d[3] = {std::fabs(end[0] - start[0]), std::fabs(end[1] - start[1]),
                       std::fabs(end[2] - start[2])};
  if (MovingAxes(d) <= 1) return;
  switch (mode) {
    case G00_MODE_ASYNC1: SplitAtEqualSpeed(start, end, d, count, points); break;
    case G00_MODE_ASYNC2: SplitByProfile(start, end, d, count); break;
    case G00_MODE_UNKNOWN: SplitWorstCase(start, end, d, count, points); break;
    default: break;
  }
}

void RapidAxisPositionAtTime(int32_t n, int32_t k, double point[3]) {
  const RapidProfile& p = gRapidProfile;
  // The last segment takes the stored end, so no rounding is left at the end of the move.
  if (k >= n) {
    for (int a = 0; a < 3; ++a) point[a] = p.end[a];
    return;
  }
  const double t = k * p.timeStep;
  for (int a = 0; a < 3; ++a) {
    const double s0 = p.start[a], e0 = p.end[a];
    const double dist = p.distance[a], acc = p.accel[a], total = p.totalTime[a];
    double s = 0.0;
    if (dist == 0.0) {
      point[a] = s0;
      continue;
    }
    if (t >= total) {
      point[a] = e0;
      continue;
    }
    if (t <= p.accelTime[a]) {
      s = acc * t * t * 0.5;
    } else if (p.cruise[a] > 0.0 && t <= p.decelStart[a]) {
      s = p.accelDistance[a] + p.speed[a] * (t - p.accelTime[a]);
    } else {
      // Braking is counted back from the end: with the figures in SplitByProfile, at 0.45 s the
      // axis has 0.05 s and 6.25 left, so s is 193.75. Without a cruise phase this follows the
      // ramp up directly.
      s = dist - acc * (total - t) * (total - t) * 0.5;
    }
    point[a] = e0 <= s0 ? s0 - s : s0 + s;
  }
}

void ResetRapidSplitGlobals() { gRapidProfile = RapidProfile{}; }
