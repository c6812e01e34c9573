// Canned cycles and the corner envelope of radius compensation.
#include "nc/canned_cycles.h"

#include <algorithm>
#include <cmath>

#include "definitions/controller_table.h"
#include "kernel/program_flags.h"
#include "nc/nc_state.h"

namespace {

// The peck loops stop once the list holds more than this many moves and cut
// the last peck to the bottom.
constexpr int32_t kPeckListLimit = 995;

// Writes straight into the caller's arrays and, through the reference, the caller's count. Once
// overflow is set it stays set, so a generator can add several moves and test it afterwards.
struct CycleList {
  int32_t& count;
  int32_t* motions;
  double (*points)[3];
  int32_t capacity;
  int32_t first, second, axis;
  double hole[3];   // the hole position on the plane axes
  int overflow = 0;

  void Add(int32_t motion, double level) {
    if (count >= capacity) {
      overflow = 1;
      return;
    }
    motions[count] = motion;
    // All three coordinates are copied, then the tool axis is replaced by level, so hole's own
    // value on that axis has no effect.
    for (int a = 0; a < 3; ++a) points[count][a] = hole[a];
    points[count][axis] = level;
    ++count;
  }
  // Needs at least one stored move. After a refused Add it would give the level of an older move,
  // so overflow is tested first.
  double LastLevel() const { return points[count - 1][axis]; }
  void SetLastLevel(double level) { points[count - 1][axis] = level; }
};

// The two formulas meet at 30, where 2 percent is 0.6. A Q of -40 gives 0.8, and 500 is held at 7.
double HeidenhainRetract(double q) {
  const double a = std::fabs(q);
  return a > 30.0 ? std::min(a * 0.02, 7.0) : 0.6;
}

// Pecks of G73 (retract by d) and G83 (back to R, then down to d above the
// last peck) from R to the bottom, k x Q a peck. A Q of 0 cuts in one feed, a
// negative Q pecks by its size: pecks must go down.
void AddPecks(CycleList& list, int32_t code, double r, double bottom, double q) {
  const bool heidenhain = gController.dialect == DIALECT_HEIDENHAIN;
  const bool single = gRunMode == RUN_MODE_SKIP_CUT || gRunMode == RUN_MODE_CUT_AND_SHOW;
  const double peck = std::fabs(q);
  // A peck of 0 would never get deeper, so it is cut in one feed.
  if (peck == 0.0 || single) {
    list.Add(MOTION_LINEAR, bottom);
    return;
  }
  for (int32_t k = 1;; ++k) {
    // Each depth is computed from R, not from the previous peck, so rounding does not build up.
    // With R 2, bottom -10 and Q 5 the pecks reach -3, -8 and then -13, which is pulled up to -10.
    list.Add(MOTION_LINEAR, r - k * peck);
    if (list.overflow) return;
    if (list.LastLevel() <= bottom || list.count > kPeckListLimit) {
      list.SetLastLevel(bottom);
      return;
    }
    if (code == 73) {
      const double back = heidenhain ? HeidenhainRetract(q) : static_cast<double>(gController.g73Depth);
      list.Add(MOTION_RAPID, list.LastLevel() + back);
    } else {
      const double back = heidenhain ? HeidenhainRetract(q) : static_cast<double>(gController.g83Depth);
      list.Add(MOTION_RAPID, r);
      // With R 2, Q 5 and a distance of 1, the first return stops at -2, just above the -3 already
      // cut.
      list.Add(MOTION_RAPID, r + back - k * peck);
    }
    if (list.overflow) return;
  }
}

}  // namespace

int ExpandCannedCycle(int32_t cycleCode, const double startWords[3], const double endWords[3],
                      double bottom, double rPoint, double peckDepth, int32_t repeat,
                      int32_t incremental, int32_t returnMode, double initialLevel,
                      double thirdLevel, int32_t first, int32_t second, int32_t& count,
                      int32_t* motions, double (*points)[3], int32_t capacity) {
  count = 0;
  CycleList list{count, motions, points, capacity, first, second, 3 - first - second, {}};
  const int32_t axis = list.axis;
  const int32_t n = repeat;

  double r = rPoint;
  double b = bottom;
  CannedCycleLevels(bottom, rPoint, incremental, initialLevel, r, b);
  double returnLevel = returnMode == 0 ? r : returnMode == 1 ? initialLevel : returnMode == 2 ? thirdLevel : 0.0;
  // Several repeats return to the initial level whatever returnMode asks for.
  if (n > 1) returnLevel = initialLevel;

  // Local copies, because the repeats step them on from hole to hole.
  double from[3] = {startWords[0], startWords[1], startWords[2]};
  double to[3] = {endWords[0], endWords[1], endWords[2]};
  const int index = cycleCode - 70;
  const double clearance =
      index >= 0 && index < CYCLE_CLEARANCE_COUNT ? gController.cycleClearance[index] : 0.0;

  for (int32_t hole = 1;; ++hole) {
    for (int a = 0; a < 3; ++a) list.hole[a] = to[a];
    // Positioning runs at the start level and is left out when the hole lies under the tool.
    // from[axis] is never stepped, so later holes are also approached at that level.
    if (to[first] != from[first] || to[second] != from[second]) list.Add(MOTION_RAPID, from[axis]);
    // A repeat count of 0 positions the tool and drills nothing.
    if (n == 0) break;
    if (r != from[axis]) list.Add(MOTION_RAPID, r);
    if (clearance > 0.0) list.Add(MOTION_RAPID, r - clearance);
    if (cycleCode == 73 || cycleCode == 83)
      AddPecks(list, cycleCode, r, b, peckDepth);
    else
      list.Add(MOTION_LINEAR, b);
    // The listed cycles leave the hole at rapid; the others feed back to R first and go on to the
    // return level only when returnMode is above 0.
    switch (cycleCode) {
      case 73: case 76: case 81: case 82: case 83: case 86:
        list.Add(MOTION_RAPID, returnLevel);
        break;
      default:
        list.Add(MOTION_LINEAR, r);
        if (returnMode > 0) list.Add(MOTION_RAPID, returnLevel);
        break;
    }
    if (list.overflow) return 0;
    // Without incremental mode one hole is made, whatever the repeat count.
    if (!(incremental && n > 1 && hole < n)) break;
    for (const int32_t a : {first, second}) {
      // The spacing of the first move is carried on: from 0 to 10 is followed by 10 to 20.
      const double step = to[a] - from[a];
      from[a] = to[a];
      to[a] += step;
    }
  }
  // The exit for a repeat count of 0 skips the test inside the loop, so overflow is checked again.
  return list.overflow ? 0 : 1;
}

// Incremental example: initial level 50, R -47 and bottom -13 give R level 3 and bottom -10. The
// HEIDENHAIN branch is tested first, so incremental has no effect there; it measures bottom -
// rPoint from the initial level.
void CannedCycleLevels(double bottom, double rPoint, int32_t incremental, double initialLevel, double& rLevel,
                       double& bottomLevel) {
  rLevel = rPoint;
  bottomLevel = bottom;
  if (gController.dialect == DIALECT_HEIDENHAIN) {
    rLevel = initialLevel;
    bottomLevel = initialLevel + bottom - rPoint;
  } else if (incremental) {
    rLevel = initialLevel + rPoint;
    bottomLevel = rLevel + bottom;
  }
}

void AppendArcEnvelopePoints(int32_t direction, const double start[3], const double end[3],
                             const double centre[3], double radius, int32_t first, int32_t second,
                             int32_t& count, double (*points)[3], int32_t capacity) {
  auto append = [&](const double p[3]) {
    if (count >= capacity) return;
    for (int a = 0; a < 3; ++a) points[count][a] = p[a];
    ++count;
  };
  const int32_t f = first, s = second;
  // Ends this close together have no usable corner; a full circle also ends here with just its end
  // point.
  if (std::fabs(end[f] - start[f]) + std::fabs(end[s] - start[s]) < 0.001) {
    append(end);
    return;
  }
  const double u[2] = {start[f] - centre[f], start[s] - centre[s]};
  const double v[2] = {end[f] - centre[f], end[s] - centre[s]};
  // The cosine of the angle between the two radii, their dot product over the radius squared;
  // radius must not be 0. The sign of cross tells on which side the second radius lies.
  const double c = (1.0 / radius) * (u[0] * v[0] + u[1] * v[1]) * (1.0 / radius);
  const double cross = u[0] * v[1] - u[1] * v[0];
  // Elements that meet straight on have no corner to go round.
  const double angle = ArcSweptAngle(c, cross, direction, ArcClosure::kNoTurn);
  if (angle == 0.0) {
    append(end);
    return;
  }
  const bool cw = direction == MOTION_CW_ARC;
  // Each radius turned by a quarter in the direction of travel. The tangents keep the length of
  // the radius, so they can be used as offsets without scaling.
  double t1[2], t2[2];
  if (cw) {
    t1[0] = u[1]; t1[1] = -u[0];
    t2[0] = v[1]; t2[1] = -v[0];
  } else {
    t1[0] = -u[1]; t1[1] = u[0];
    t2[0] = -v[1]; t2[1] = v[0];
  }
  double p[3] = {start[0], start[1], start[2]};
  // The tangents' meeting point runs off to infinity as the angle nears a half turn, so wider
  // corners get two points. About centre (0, 0), counterclockwise from (1, 0) to (-1, 0), these
  // are (1, 1) and (-1, 1).
  if (angle > 1.5707963267948966) {
    p[f] = start[f] + t1[0];
    p[s] = start[s] + t1[1];
    append(p);
    double q[3] = {end[0], end[1], end[2]};
    q[f] = end[f] - t2[0];
    q[s] = end[s] - t2[1];
    if (q[f] != p[f] || q[s] != p[s]) append(q);
  } else {
    // The meeting point lies radius * tan(angle / 2) along the tangent: from (1, 0) to (0, 1)
    // about (0, 0), k is 1 and the point is (1, 1).
    const double k = std::tan(angle * 0.5);
    p[f] = start[f] + t1[0] * k;
    p[s] = start[s] + t1[1] * k;
    append(p);
  }
  append(end);
}
