// The angle an arc sweeps at its edges, as each kind of arc measures it: a
// programmed arc (its completion), the corner arc that radius compensation
// hands out (a pending arc point of the block driver), and the corner that the
// offset envelope goes round.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "nc/arc_geometry.h"
#include "nc/block_driver.h"
#include "nc/motion.h"
#include "nc/nc_state.h"
#include "nc/pending_moves.h"
#include "nc_test_support.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNone = -1.0;  // no such corner: an end on the centre makes no offset corner

struct SweepCase {
  const char* what;
  double start[2], end[2], centre[2];
  int32_t motion;
  double block;   // an arc block: once round where the end meets the start's direction
  double corner;  // the envelope's corner: no way round there
};

double ProgrammedArc(const SweepCase& c) {
  NcBlock& b = gNcBlock;
  b = NcBlock{};
  for (int a = 0; a < 2; ++a) {
    b.previousWords[a] = c.start[a];
    b.words[a] = c.end[a];
    b.arcCentre[a] = c.centre[a];
    b.startDirection[a] = c.start[a] - c.centre[a];
  }
  MeasureArcFromCentre(c.motion);
  return b.arcAngle;
}

double CornerArcHandedOut(const SweepCase& c) {
  gNcBlock = NcBlock{};
  NcPendingMoves& p = gNcPendingMoves;
  p = NcPendingMoves{};
  for (int a = 0; a < 2; ++a) {
    gNcBlock.words[a] = c.start[a];
    p.points[0][a] = c.end[a];
    p.pointArcCentre[a] = c.centre[a];
  }
  p.pointMotions[0] = c.motion;
  p.pointCount = 1;
  FetchNextNcBlock();
  EXPECT_EQ(gNcBlock.motion, c.motion) << c.what;
  return gNcBlock.arcAngle;
}

// The envelope's cosine, over the corner's radius (the distance of its start).
double EnvelopeCorner(const SweepCase& c) {
  const double u[2] = {c.start[0] - c.centre[0], c.start[1] - c.centre[1]};
  const double v[2] = {c.end[0] - c.centre[0], c.end[1] - c.centre[1]};
  const double r = std::hypot(u[0], u[1]);
  const double cosine = (1.0 / r) * (u[0] * v[0] + u[1] * v[1]) * (1.0 / r);
  return ArcSweptAngle(cosine, u[0] * v[1] - u[1] * v[0], c.motion, ArcClosure::kNoTurn);
}

class ArcSweep : public NcTest {};

TEST_F(ArcSweep, TheSweptAngleAtItsEdges) {
  const SweepCase cases[] = {
      {"a quarter counter-clockwise", {10, 0}, {0, 10}, {0, 0}, MOTION_CCW_ARC, kPi / 2, kPi / 2},
      {"the same ends clockwise", {10, 0}, {0, 10}, {0, 0}, MOTION_CW_ARC, 3 * kPi / 2, 3 * kPi / 2},
      {"a quarter clockwise", {0, 10}, {10, 0}, {0, 0}, MOTION_CW_ARC, kPi / 2, kPi / 2},
      {"half a turn counter-clockwise (cosine -1)", {10, 0}, {-10, 0}, {0, 0}, MOTION_CCW_ARC, kPi, kPi},
      {"half a turn clockwise (cosine -1)", {3, 4}, {-3, -4}, {0, 0}, MOTION_CW_ARC, kPi, kPi},
      {"the end on the start: a full circle (cosine 1)", {10, 0}, {10, 0}, {0, 0}, MOTION_CCW_ARC, 2 * kPi, 0},
      {"the same clockwise", {0, -5}, {0, -5}, {0, 0}, MOTION_CW_ARC, 2 * kPi, 0},
      {"the end on the start off the axes (the unit directions' cosine rounds below 1)", {10, 10}, {10, 10},
       {0, 0}, MOTION_CCW_ARC, 2 * kPi, kNone},
      {"the end further out on the start's ray (cosine 1, above it over the corner's radius)", {10, 0}, {20, 0},
       {0, 0}, MOTION_CCW_ARC, 2 * kPi, 0},
      {"the end on the centre (a zero radius)", {10, 0}, {0, 0}, {0, 0}, MOTION_CW_ARC, 0, kNone},
      {"the start on the centre", {5, 5}, {15, 5}, {5, 5}, MOTION_CCW_ARC, 0, kNone},
      {"start, end and centre one point: a full circle of radius 0", {2, 2}, {2, 2}, {2, 2}, MOTION_CW_ARC,
       2 * kPi, kNone},
  };
  for (const SweepCase& c : cases) {
    EXPECT_NEAR(ProgrammedArc(c), c.block, 1e-12) << c.what;
    EXPECT_NEAR(CornerArcHandedOut(c), c.block, 1e-12) << c.what;
    if (c.corner != kNone) {
      EXPECT_NEAR(EnvelopeCorner(c), c.corner, 1e-12) << c.what;
    }
  }
}

}  // namespace
