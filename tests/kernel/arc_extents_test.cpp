#include <gtest/gtest.h>

#include <cmath>

#include "kernel/arc_extents.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCw = 2, kCcw = 3;

// A point of radius r about (cx, cy) at angle t, in the plane axes (a, b) of a 3D point.
struct ArcPoint {
  double p[3];
};
ArcPoint At(int a, int b, double cx, double cy, double r, double t, double normal = 0) {
  ArcPoint q = {{normal, normal, normal}};
  q.p[a] = cx + r * std::cos(t);
  q.p[b] = cy + r * std::sin(t);
  return q;
}

}  // namespace

TEST(ArcExtents, BoxOfTheArc) {
  struct Case {
    const char* what;
    int motion;
    double startAngle, sweep;  // angles on a circle of radius 10 about (5, -5)
    double minA, maxA, minB, maxB;
  };
  const double s = 10 * std::sin(0.005);  // y of an end 0.005 rad below 2*pi
  const Case cases[] = {
      {"full circle", kCcw, 1.0, 2 * kPi, -5, 15, -15, 5},
      {"nearly full circle", kCw, 1.0, 2 * kPi - 0.009, -5, 15, -15, 5},
      {"quarter ccw 0 to pi/2", kCcw, 0, kPi / 2, 5, 15, -5, 5},
      {"quarter cw pi/2 to 0", kCw, kPi / 2, kPi / 2, 5, 15, -5, 5},
      {"ccw 3pi/2 to pi/2 through 0", kCcw, 3 * kPi / 2, kPi, 5, 15, -15, 5},
      {"cw 3pi/2 to pi/2 through pi", kCw, 3 * kPi / 2, kPi, -5, 5, -15, 5},
      {"ccw ending 0.005 below 2pi", kCcw, 3 * kPi / 2, kPi / 2 - 0.005, 5, 5 + 10 * std::cos(0.005), -15,
       -5 - s},
  };
  for (const Case& c : cases) {
    const ArcPoint st = At(0, 1, 5, -5, 10, c.startAngle, 1);
    const double endAngle = c.motion == kCw ? c.startAngle - c.sweep : c.startAngle + c.sweep;
    const ArcPoint en = At(0, 1, 5, -5, 10, endAngle, 4);
    const double centre[3] = {5, -5, 0};
    double mn[3], mx[3];
    ComputeArcExtents(0, 1, 2, c.motion, st.p, en.p, centre, 10, c.sweep, mn, mx);
    EXPECT_NEAR(mn[0], c.minA, 1e-9) << c.what;
    EXPECT_NEAR(mx[0], c.maxA, 1e-9) << c.what;
    EXPECT_NEAR(mn[1], c.minB, 1e-9) << c.what;
    EXPECT_NEAR(mx[1], c.maxB, 1e-9) << c.what;
    EXPECT_EQ(mn[2], 1) << c.what;  // the normal axis spans start to end
    EXPECT_EQ(mx[2], 4) << c.what;
  }
}

TEST(ArcExtents, OtherPlaneAndStartAtCentre) {
  // ZX plane (first axis Z, second X, normal Y): a quarter from Z+ to X+ counter-clockwise.
  const double centre[3] = {0, 7, 0};
  const double start[3] = {0, 7, 10}, end[3] = {10, 9, 0};
  double mn[3], mx[3];
  ComputeArcExtents(2, 0, 1, kCcw, start, end, centre, 10, kPi / 2, mn, mx);
  EXPECT_DOUBLE_EQ(mn[2], 0);
  EXPECT_DOUBLE_EQ(mx[2], 10);
  EXPECT_DOUBLE_EQ(mn[0], 0);
  EXPECT_DOUBLE_EQ(mx[0], 10);
  EXPECT_EQ(mn[1], 7);
  EXPECT_EQ(mx[1], 9);

  // A start within 0.001 of the centre gives the end-point box.
  const double atCentre[3] = {0.0005, 7, 0}, far[3] = {-3, 8, 2};
  ComputeArcExtents(2, 0, 1, kCw, atCentre, far, centre, 10, 1.0, mn, mx);
  EXPECT_EQ(mn[0], -3);
  EXPECT_EQ(mx[0], 0.0005);
  EXPECT_EQ(mn[2], 0);
  EXPECT_EQ(mx[2], 2);
  EXPECT_EQ(mn[1], 7);
  EXPECT_EQ(mx[1], 8);
}

TEST(ArcToolExtents, SweptRegionOfTheDisc) {
  const double c[3] = {0, 0, 0};
  double mn[2], mx[2];
  const double any[3] = {3, 4, 0};
  ComputeArcToolExtents(kCw, any, any, c, 5, 2 * kPi, 1, mn, mx);
  EXPECT_EQ(mn[0], -6);
  EXPECT_EQ(mx[1], 6);

  // Start at the centre: nothing is written.
  mn[0] = mn[1] = mx[0] = mx[1] = 42;
  const double centreish[3] = {0.0002, 0, 0};
  ComputeArcToolExtents(kCcw, centreish, any, c, 5, 1.0, 1, mn, mx);
  EXPECT_EQ(mn[0], 42);
  EXPECT_EQ(mx[1], 42);

  // Quarter ccw from (10, 0) to (0, 10), tool radius 1: start diameter, end cap, pi/2 passed.
  const double s[3] = {10, 0, 0}, e[3] = {0, 10, 0};
  ComputeArcToolExtents(kCcw, s, e, c, 10, kPi / 2, 1, mn, mx);
  EXPECT_NEAR(mn[0], -1, 1e-12);
  EXPECT_NEAR(mx[0], 11, 1e-12);  // 0 passed at the start
  EXPECT_NEAR(mn[1], 0, 1e-12);
  EXPECT_NEAR(mx[1], 11, 1e-12);

  // Ending 0.005 rad below 2*pi counter-clockwise: the full side toward X+.
  const double s2[3] = {0, -10, 0};
  const double e2[3] = {10 * std::cos(0.005), -10 * std::sin(0.005), 0};
  ComputeArcToolExtents(kCcw, s2, e2, c, 10, kPi / 2 - 0.005, 1, mn, mx);
  EXPECT_NEAR(mx[0], 11, 1e-12);
}

TEST(ArcToolExtents, DirectionQuadrant) {
  const double c[3] = {1, 1, 0};
  const struct { double x, y; int q; } cases[] = {
      {2, 1, 1}, {1, 2, 2}, {0, 1, 3}, {1, 0, 4}, {2, 2, 1}, {0, 0, 3}, {1.0005, 1, 0},
  };
  for (const auto& k : cases) {
    const double p[3] = {k.x, k.y, 9};
    EXPECT_EQ(GetDirectionQuadrant(p, c), k.q) << k.x << "," << k.y;
  }
}
