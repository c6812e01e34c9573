// Canned cycles as move lists, and the corner envelope of an outside corner.
#include <cmath>
#include <string>
#include <vector>

#include "definitions/controller_table.h"
#include "driver_test_support.h"
#include "nc/canned_cycles.h"
#include "nc/pending_moves.h"

namespace {

class CycleTest : public DriverTest {
 protected:
  struct Hole {
    int32_t code;
    double start[3], end[3];
    double bottom, r, q;
    int32_t repeat = 1, incremental = 0, returnMode = 0;
    double initial = 50.0, third = 0.0;
  };

  // The list as "R z" (rapid) and "F z" (feed) levels; a move that also
  // changes X or Y shows them.
  static std::string Expand(const Hole& h, int* ok = nullptr) {
    std::vector<int32_t> motions(NC_PENDING_POINT_MAX);
    std::vector<double> points(NC_PENDING_POINT_MAX * 3);
    auto* p = reinterpret_cast<double(*)[3]>(points.data());
    int32_t count = 0;
    const int result = ExpandCannedCycle(h.code, h.start, h.end, h.bottom, h.r, h.q, h.repeat, h.incremental,
                                         h.returnMode, h.initial, h.third, 0, 1, count, motions.data(), p,
                                         NC_PENDING_POINT_MAX);
    if (ok) *ok = result;
    std::string out;
    double x = h.start[0], y = h.start[1];
    char text[64];
    for (int32_t k = 0; k < count; ++k) {
      out += motions[k] == MOTION_RAPID ? "R" : "F";
      if (p[k][0] != x || p[k][1] != y) {
        std::snprintf(text, sizeof text, "(%g,%g)", p[k][0], p[k][1]);
        out += text;
        x = p[k][0];
        y = p[k][1];
      }
      std::snprintf(text, sizeof text, "%g ", p[k][2]);
      out += text;
    }
    return out;
  }
};

TEST_F(CycleTest, MoveListsByCycleAndReturnMode) {
  struct Case {
    const char* name;
    Hole hole;
    const char* moves;
  };
  const Case cases[] = {
      {"G81 G99", {81, {0, 0, 50}, {10, 5, 50}, -10, 2, 0}, "R(10,5)50 R2 F-10 R2 "},
      {"G81 G98", {81, {0, 0, 50}, {10, 5, 50}, -10, 2, 0, 1, 0, 1}, "R(10,5)50 R2 F-10 R50 "},
      {"G83 Q3", {83, {0, 0, 50}, {0, 0, 50}, -10, 2, 3}, "R2 F-1 R2 R0 F-4 R2 R-3 F-7 R2 R-6 F-10 R2 "},
      {"G73 Q3", {73, {0, 0, 50}, {0, 0, 50}, -10, 2, 3}, "R2 F-1 R0 F-4 R-3 F-7 R-6 F-10 R2 "},
      // Q 0 cuts in one feed; a negative Q pecks by its size.
      {"G83 Q0", {83, {0, 0, 50}, {0, 0, 50}, -10, 2, 0}, "R2 F-10 R2 "},
      {"G73 Q-3", {73, {0, 0, 50}, {0, 0, 50}, -10, 2, -3}, "R2 F-1 R0 F-4 R-3 F-7 R-6 F-10 R2 "},
      // Tapping and boring feed back out to R, then rapid to the level asked for.
      {"G84 G98", {84, {0, 0, 50}, {0, 0, 50}, -10, 2, 0, 1, 0, 1}, "R2 F-10 F2 R50 "},
      {"G85 G99", {85, {0, 0, 50}, {0, 0, 50}, -10, 2, 0}, "R2 F-10 F2 "},
      {"K0", {81, {0, 0, 50}, {10, 0, 50}, -10, 2, 0, 0}, "R(10,0)50 "},
      {"K3 G91", {81, {0, 0, 50}, {10, 0, 50}, -12, -48, 0, 3, 1},
       "R(10,0)50 R2 F-10 R50 R(20,0)50 R2 F-10 R50 R(30,0)50 R2 F-10 R50 "},
      {"K3 G90", {81, {0, 0, 50}, {10, 0, 50}, -10, 2, 0, 3}, "R(10,0)50 R2 F-10 R50 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.hole), c.moves) << c.name;
}

TEST_F(CycleTest, ClearanceHeidenhainAndSingleFeedRunModes) {
  gController.cycleClearance[81 - 70] = 1.0;
  EXPECT_EQ(Expand({81, {0, 0, 50}, {0, 0, 50}, -10, 2, 0}), "R2 R1 F-10 R2 ");
  gController.cycleClearance[81 - 70] = 0.0;

  // HEIDENHAIN: R is the initial level, the bottom lies depth below it, and
  // pecks retract 0.6 (2 % of a Q above 30, at most 7).
  gController.dialect = DIALECT_HEIDENHAIN;
  EXPECT_EQ(Expand({73, {0, 0, 50}, {0, 0, 50}, -10, 0, 4}), "F46 R46.6 F42 R42.6 F40 R50 ");
  EXPECT_EQ(Expand({83, {0, 0, 50}, {0, 0, 50}, -100, 0, 40}), "F10 R50 R10.8 F-30 R50 R-29.2 F-50 R50 ");
  gController.dialect = DIALECT_STANDARD;

  for (int mode : {RUN_MODE_SKIP_CUT, RUN_MODE_CUT_AND_SHOW}) {
    gRunMode = mode;
    EXPECT_EQ(Expand({83, {0, 0, 50}, {0, 0, 50}, -10, 2, 3}), "R2 F-10 R2 ");
  }
}

TEST_F(CycleTest, RepeatsBeyondTheListAreRefused) {
  int ok = 1;
  Expand({81, {0, 0, 50}, {1, 0, 50}, -1, -48, 0, 1000000, 1}, &ok);
  EXPECT_EQ(ok, 0);
  // A deep peck stops at the list's limit and cuts the last peck to the bottom.
  const std::string pecks = Expand({73, {0, 0, 50}, {0, 0, 50}, -10000, 2, 0.001}, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_NE(pecks.find("F-10000 R2 "), std::string::npos);
}

TEST_F(CycleTest, EnvelopeOfOutsideCorners) {
  std::vector<double> points(10 * 3);
  auto* p = reinterpret_cast<double(*)[3]>(points.data());
  auto envelope = [&](int32_t direction, const double s[3], const double e[3], const double c[3]) {
    int32_t count = 0;
    AppendArcEnvelopePoints(direction, s, e, c, 2.0, 0, 1, count, p, 10);
    std::string out;
    for (int32_t k = 0; k < count; ++k) out += Format(p[k]) + "|";
    return out;
  };
  const double centre[3] = {0, 0, 0};
  // A quarter turn: the tangents meet in one point.
  const double s90[3] = {2, 0, 5}, e90[3] = {0, 2, 7};
  EXPECT_EQ(envelope(MOTION_CCW_ARC, s90, e90, centre), "2.000 2.000 5.000|0.000 2.000 7.000|");
  // 135 degrees: a radius out along each tangent.
  const double r = 2.0 / std::sqrt(2.0);
  const double e135[3] = {-r, r, 5}, back[3] = {-r + r, r + r, 5};
  EXPECT_EQ(envelope(MOTION_CCW_ARC, s90, e135, centre),
            "2.000 2.000 5.000|" + Format(back) + "|" + Format(e135) + "|");
  // A clockwise turn goes the other way round.
  EXPECT_EQ(envelope(MOTION_CW_ARC, e90, s90, centre), "2.000 2.000 7.000|2.000 0.000 5.000|");
  // No turn at all: only the end.
  EXPECT_EQ(envelope(MOTION_CCW_ARC, s90, s90, centre), "2.000 0.000 5.000|");
}

}  // namespace
