// Offset elements, corner turns, intersections and NC-unit rounding of the
// cutter radius compensation.
#include <cmath>

#include "nc/comp_geometry.h"
#include "nc_test_support.h"

namespace {

// Checks the plane geometry of cutter radius compensation against hand-worked numbers. The offset
// tests fill the global block through the setters, put the signed tool radius in the modal state,
// run the offset for one mode and read the newest offset element from the look-ahead. The corner
// test writes the look-ahead's older and previous moves directly, while the intersection tests
// pass free-standing elements and read back points, parameters and an error code. Since the offset
// and corner tests work on globals, each case must set the radius and block it depends on before
// the call.
class CompGeometryTest : public NcTest {
 protected:
  static void SetLine(int32_t motion, double x0, double y0, double x1, double y1, double z = 0.0) {
    NcBlock& b = gNcBlock;
    b.motion = motion;
    b.previousWords[0] = x0, b.previousWords[1] = y0, b.previousWords[2] = 0.0;
    b.words[0] = x1, b.words[1] = y1, b.words[2] = z;
    b.feed = 100.0;
  }

  // An arc with its directions, radii, angle and length as the interpreter
  // leaves them.
  static void SetArc(int32_t motion, double x0, double y0, double x1, double y1, double cx, double cy) {
    NcBlock& b = gNcBlock;
    SetLine(motion, x0, y0, x1, y1);
    b.arcCentre[0] = cx, b.arcCentre[1] = cy, b.arcCentre[2] = 0.0;
    b.startRadius = std::hypot(x0 - cx, y0 - cy);
    b.endRadius = std::hypot(x1 - cx, y1 - cy);
    // The directions are unit vectors from the centre, so neither end may lie on the centre: a
    // zero radius would divide by zero here.
    b.startDirection[0] = (x0 - cx) / b.startRadius, b.startDirection[1] = (y0 - cy) / b.startRadius;
    b.endDirection[0] = (x1 - cx) / b.endRadius, b.endDirection[1] = (y1 - cy) / b.endRadius;
    // The clamp matters because rounding can push the dot product of two unit vectors just past 1,
    // where acos returns NaN.
    double angle = std::acos(std::clamp(
        b.startDirection[0] * b.endDirection[0] + b.startDirection[1] * b.endDirection[1], -1.0, 1.0));
    const double cross = b.startDirection[0] * b.endDirection[1] - b.startDirection[1] * b.endDirection[0];
    // acos only gives the shorter way round, 0 to pi. A clockwise arc from (10, 0) to (0, 10)
    // about the origin has cross = 1, so its pi/2 becomes 3/2 pi.
    if ((motion == MOTION_CW_ARC && cross > 0) || (motion == MOTION_CCW_ARC && cross < 0))
      angle = 2 * M_PI - angle;
    // Coinciding start and end directions mean a full circle, not an arc of no length.
    if (angle == 0.0) angle = 2 * M_PI;
    b.arcAngle = angle;
    b.arcLength = (b.startRadius + b.endRadius) * 0.5 * angle;
  }

  static const NcBlockSnapshot& Offset() { return gNcLookAhead.offsetNewest; }
};

TEST_F(CompGeometryTest, RoundsHalfAwayFromZeroInLeastIncrements) {
  // 1.23445 at 10000 units is 12344.5 and goes up to 12345; -2.345 at 100 is -234.5 and goes down
  // to -235. Lengths beyond the int32 range stick at its limits instead of wrapping.
  struct Case {
    int unit;
    double length;
    int32_t expected;
  } cases[] = {{1000, 0.0, 0},      {1000, 0.0004, 0},   {1000, 0.0005, 1},  {1000, -0.0005, -1},
               {1000, 1.2344, 1234}, {10000, 1.23445, 12345}, {100, -2.345, -235}, {1000, 1e12, INT32_MAX},
               {1000, -1e12, INT32_MIN}};
  for (const Case& c : cases) {
    gController.inputUnit = c.unit;
    EXPECT_EQ(RoundToNcUnits(c.length), c.expected) << c.unit << " " << c.length;
  }
}

TEST_F(CompGeometryTest, LineOffsetsInTheThreeModes) {
  // The first move of a previous element ends at (3, 2) for the cancel mode.
  struct Case {
    // A positive radius shifts to the left of travel, which is +Y for this line along +X; a
    // negative one shifts to the right. Start-up leaves from the programmed start and ends on the
    // offset path, normal mode is offset at both ends, and cancel ends on the programmed point.
    double radius;
    int32_t mode;
    double start[2], end[2];
  } cases[] = {
      {2.0, COMP_OFFSET_START_UP, {0, 0}, {10, 2}},   {2.0, COMP_OFFSET_NORMAL, {0, 2}, {10, 2}},
      {2.0, COMP_OFFSET_CANCEL, {3, 2}, {10, 0}},     {-2.0, COMP_OFFSET_START_UP, {0, 0}, {10, -2}},
      {-2.0, COMP_OFFSET_NORMAL, {0, -2}, {10, -2}},  {-2.0, COMP_OFFSET_CANCEL, {3, 2}, {10, 0}},
  };
  for (const Case& c : cases) {
    gNcModal.compRadius = c.radius;
    // Cancel mode has to start where the previous offset element ended, so this point differs from
    // both the programmed start (0, 0) and its offset (0, 2).
    gNcLookAhead.offsetPrevious.words[0] = 3.0;
    gNcLookAhead.offsetPrevious.words[1] = 2.0;
    SetLine(MOTION_LINEAR, 0, 0, 10, 0, 5.0);
    ComputeCutterCompOffset(c.mode);
    EXPECT_DOUBLE_EQ(Offset().previousWords[0], c.start[0]) << c.radius << " " << c.mode;
    EXPECT_DOUBLE_EQ(Offset().previousWords[1], c.start[1]) << c.radius << " " << c.mode;
    EXPECT_DOUBLE_EQ(Offset().words[0], c.end[0]) << c.radius << " " << c.mode;
    EXPECT_DOUBLE_EQ(Offset().words[1], c.end[1]) << c.radius << " " << c.mode;
    EXPECT_DOUBLE_EQ(Offset().words[2], 5.0);
    // In cancel mode the element already starts at the end height, so it has no Z travel of its
    // own; the other modes keep the block's start height of 0.
    EXPECT_EQ(Offset().previousWords[2], c.mode == COMP_OFFSET_CANCEL ? 5.0 : 0.0);
  }
}

TEST_F(CompGeometryTest, DiagonalLineOffsetIsComputedInSinglePrecision) {
  gNcModal.compRadius = 2.0;
  SetLine(MOTION_LINEAR, 0, 0, 3, 4);
  ComputeCutterCompOffset(COMP_OFFSET_NORMAL);
  // The left normal of (3, 4) is (-4, 3); scaled by 2 / 5 = 0.4 it gives about (-1.6, 1.2). The
  // comparisons below are exact, so a result computed in double precision would fail them.
  const float k = static_cast<float>(2.0 / std::sqrt(25.0));
  EXPECT_EQ(Offset().previousWords[0], static_cast<double>(-4.0f * k));
  EXPECT_EQ(Offset().previousWords[1], static_cast<double>(3.0f * k));
}

TEST_F(CompGeometryTest, ConcaveArcFeedAndArcOffsets) {
  // G03 of radius 10 about the origin from (10, 0) to (0, 10); G41 puts the
  // tool inside it, G42 outside.
  struct Case {
    // Inside the arc the radius shrinks from 10 to 8 and the feed falls to 100 * 8 / 10 = 80.
    // Start-up still begins at radius 10 and keeps 100, and cancel begins at 8 and gets 80
    // although it ends at 10. Outside, at radius 12, the feed is not raised.
    double radius;
    int32_t mode;
    int keep;
    double feed, startRadius, endRadius;
  } cases[] = {
      {2.0, COMP_OFFSET_NORMAL, 0, 80.0, 8.0, 8.0},    {2.0, COMP_OFFSET_CANCEL, 0, 80.0, 8.0, 10.0},
      {2.0, COMP_OFFSET_START_UP, 0, 100.0, 10.0, 8.0}, {2.0, COMP_OFFSET_NORMAL, 1, 100.0, 8.0, 8.0},
      {-2.0, COMP_OFFSET_NORMAL, 0, 100.0, 12.0, 12.0},
  };
  for (const Case& c : cases) {
    // The case's keep column is the inverse of the controller flag: keep = 1 switches the feed
    // reduction off.
    gController.concaveArcFeed = c.keep ? 0 : 1;
    gNcModal.compRadius = c.radius;
    SetArc(MOTION_CCW_ARC, 10, 0, 0, 10, 0, 0);
    ComputeCutterCompOffset(c.mode);
    EXPECT_DOUBLE_EQ(Offset().feed, c.feed) << c.radius << " " << c.mode << " " << c.keep;
    EXPECT_DOUBLE_EQ(Offset().startRadius, c.startRadius);
    EXPECT_DOUBLE_EQ(Offset().endRadius, c.endRadius);
    // The sweep stays a quarter turn and the length uses the mean radius: start-up gives (10 + 8)
    // / 2 * pi / 2, about 14.14.
    EXPECT_DOUBLE_EQ(Offset().arcLength,
                     std::fabs(c.startRadius + c.endRadius) * 0.5 * M_PI / 2);
  }
  // The loop ended with a radius of -2, so the inside case is set up again to check that the end
  // points move towards the centre.
  gNcModal.compRadius = 2.0;
  SetArc(MOTION_CCW_ARC, 10, 0, 0, 10, 0, 0);
  ComputeCutterCompOffset(COMP_OFFSET_NORMAL);
  EXPECT_DOUBLE_EQ(Offset().previousWords[0], 8.0);
  EXPECT_DOUBLE_EQ(Offset().words[1], 8.0);
}

TEST_F(CompGeometryTest, ReverseArcCheck) {
  // A tool of radius 2 inside an arc of radius 1 leaves 1 - 2 = -1, which reverses the arc. Equal
  // radii leave 0 and are still accepted, and with the check off the negative radius raises no
  // error.
  struct Case {
    int check;
    double arcRadius;
    int32_t error;
  } cases[] = {{1, 1.0, NC_ERROR_REVERSE_ARC}, {1, 2.0, 0}, {0, 1.0, 0}};
  for (const Case& c : cases) {
    gNcReader.errorCode = 0;
    gController.checkReverseArc = c.check;
    gNcModal.compRadius = 2.0;
    SetArc(MOTION_CCW_ARC, c.arcRadius, 0, 0, c.arcRadius, 0, 0);
    ComputeCutterCompOffset(COMP_OFFSET_NORMAL);
    EXPECT_EQ(gNcReader.errorCode, c.error) << c.check << " " << c.arcRadius;
  }
}

TEST_F(CompGeometryTest, DegenerateBlocksGiveNoNaN) {
  gNcModal.compRadius = 2.0;
  // A line of no length has no direction to take a normal from, so its points must come through
  // unshifted.
  SetLine(MOTION_LINEAR, 1, 1, 1, 1);
  ComputeCutterCompOffset(COMP_OFFSET_NORMAL);
  EXPECT_EQ(Offset().words[0], 1.0);
  EXPECT_EQ(Offset().previousWords[1], 1.0);
  NcBlock& b = gNcBlock;
  // Clearing the block drops the line's points and leaves both radii at 0, so a feed ratio by
  // radius would be 0 / 0 unless it is guarded.
  b = NcBlock{};
  b.motion = MOTION_CCW_ARC;  // an arc of zero radius
  b.arcLength = 1.0;
  b.feed = 100.0;
  ComputeCutterCompOffset(COMP_OFFSET_NORMAL);
  for (double v : {Offset().feed, Offset().arcLength, Offset().startRadius, Offset().words[0]})
    EXPECT_FALSE(std::isnan(v));
}

TEST_F(CompGeometryTest, CornerTurnTable) {
  // older runs along +X (or ends an arc heading +X); previous turns left,
  // right or goes straight on.
  auto line = [](NcBlockSnapshot& s, double x0, double y0, double x1, double y1) {
    s = NcBlockSnapshot{};
    s.motion = MOTION_LINEAR;
    s.previousWords[0] = x0, s.previousWords[1] = y0, s.words[0] = x1, s.words[1] = y1;
  };
  // A corner is outside when the path turns away from the tool's side: tool on the left (2.0) with
  // a right turn (-10), or the mirror image. Going straight on counts as not outside for either
  // sign.
  struct Case {
    double radius;
    int olderArc;  // 0 line, 2 CW arc ending heading +X (end direction +Y)
    double turnY;  // previous goes from (10, 0) to (20, turnY)
    int32_t outside;
  } cases[] = {
      {2.0, 0, -10, 1}, {2.0, 0, 10, 0}, {2.0, 0, 0, 0}, {-2.0, 0, 10, 1},
      {-2.0, 0, -10, 0}, {-2.0, 0, 0, 0}, {2.0, 2, -10, 1}, {-2.0, 2, 10, 1},
  };
  for (const Case& c : cases) {
    gNcModal.compRadius = c.radius;
    line(gNcLookAhead.older, 0, 0, 10, 0);
    if (c.olderArc) {
      // A clockwise arc heads along its radius direction turned by -90 degrees, so an end
      // direction of (0, 1) gives the heading (1, 0), the same as the line it replaces.
      gNcLookAhead.older.motion = MOTION_CW_ARC;
      gNcLookAhead.older.endDirection[0] = 0.0;
      gNcLookAhead.older.endDirection[1] = 1.0;
    }
    line(gNcLookAhead.previous, 10, 0, 20, c.turnY);
    EXPECT_EQ(ComputeCornerTurn(), c.outside) << c.radius << " " << c.olderArc << " " << c.turnY;
    EXPECT_EQ(gNcLookAhead.outsideCorner, c.outside);
  }
  // A CCW arc entering previous: at its start (direction -Y from the centre)
  // it heads +X, so after an older line along +X it goes straight on.
  line(gNcLookAhead.older, 0, 0, 10, 0);
  gNcLookAhead.previous.motion = MOTION_CCW_ARC;
  gNcLookAhead.previous.startDirection[0] = 0.0;
  gNcLookAhead.previous.startDirection[1] = -1.0;
  gNcModal.compRadius = 2.0;
  EXPECT_EQ(ComputeCornerTurn(), 0);
}

OffsetElement Line(double x0, double y0, double x1, double y1, double z0 = 0, double z1 = 0) {
  OffsetElement e;
  e.motion = MOTION_LINEAR;
  e.start[0] = x0, e.start[1] = y0, e.start[2] = z0;
  e.end[0] = x1, e.end[1] = y1, e.end[2] = z1;
  return e;
}

// The radius comes from the start point alone, so callers must pick an end point at the same
// distance from the centre.
OffsetElement Arc(int32_t motion, double x0, double y0, double x1, double y1, double cx, double cy) {
  OffsetElement e = Line(x0, y0, x1, y1);
  e.motion = motion;
  e.centre[0] = cx, e.centre[1] = cy;
  e.radius = std::hypot(x0 - cx, y0 - cy);
  return e;
}

TEST_F(CompGeometryTest, IntersectionTable) {
  // An error of -1 marks a crossing that lies off an element and -2 a pair with no usable
  // crossing. Two lines still report the off-element point with count 1, whereas a circle crossed
  // off its arc gives count 0. A line that misses the circle altogether gives 0 for both.
  struct Case {
    const char* name;
    OffsetElement e1, e2;
    int32_t count, error;
    double x, y;  // the first solution, when count > 0
  } cases[] = {
      {"lines crossing on both", Line(0, 0, 10, 0), Line(5, -5, 5, 5), 1, 0, 5, 0},
      {"lines crossing beyond the second", Line(0, 0, 10, 0), Line(5, 1, 5, 5), 1, -1, 5, 0},
      {"parallel lines", Line(0, 0, 10, 0), Line(0, 1, 10, 1), 0, -2, 0, 0},
      {"zero-length line", Line(0, 0, 10, 0), Line(3, 3, 3, 3), 0, -2, 0, 0},
      // The line enters the CCW quarter arc from (10, 0) to (0, 10) once.
      {"line then arc", Line(0, 5, 20, 5), Arc(MOTION_CCW_ARC, 10, 0, 0, 10, 0, 0), 1, 0,
       std::sqrt(75.0), 5},
      {"arc then line", Arc(MOTION_CCW_ARC, 10, 0, 0, 10, 0, 0), Line(0, 5, 20, 5), 1, 0,
       std::sqrt(75.0), 5},
      {"line tangent to arc", Line(-5, 10, 5, 10), Arc(MOTION_CW_ARC, -10, 0, 10, 0, 0, 0), 1, 0, 0, 10},
      {"line missing the arc", Line(0, 20, 10, 20), Arc(MOTION_CCW_ARC, 10, 0, 0, 10, 0, 0), 0, 0, 0, 0},
      {"line crossing the circle off the arc", Line(-20, -5, 20, -5),
       Arc(MOTION_CCW_ARC, 10, 0, 0, 10, 0, 0), 0, -1, 0, 0},
      {"arc of zero radius", Line(0, 0, 1, 0), Arc(MOTION_CW_ARC, 0, 0, 0, 0, 0, 0), 0, 0, 0, 0},
      // Two half circles over the X axis, centres 10 apart, radii 8: they
      // cross once above the axis.
      {"arcs crossing once", Arc(MOTION_CCW_ARC, 8, 0, -8, 0, 0, 0),
       Arc(MOTION_CW_ARC, 2, 0, 18, 0, 10, 0), 1, 0, 5, std::sqrt(39.0)},
      {"concentric arcs", Arc(MOTION_CCW_ARC, 8, 0, -8, 0, 0, 0), Arc(MOTION_CCW_ARC, 5, 0, -5, 0, 0, 0),
       0, -2, 0, 0},
      {"arcs too far apart", Arc(MOTION_CCW_ARC, 1, 0, -1, 0, 0, 0), Arc(MOTION_CCW_ARC, 11, 0, 9, 0, 10, 0),
       0, -2, 0, 0},
      {"tangent arcs", Arc(MOTION_CCW_ARC, 5, 0, -5, 0, 0, 0), Arc(MOTION_CCW_ARC, -5, 10, 5, 10, 0, 10), 1,
       0, 0, 5},
  };
  for (const Case& c : cases) {
    OffsetIntersection out;
    IntersectOffsetElements(c.e1, c.e2, 0, 1, out);
    EXPECT_EQ(out.count, c.count) << c.name;
    EXPECT_EQ(out.error, c.error) << c.name;
    if (c.count > 0 && out.count > 0) {
      EXPECT_NEAR(out.points1[0][0], c.x, 1e-9) << c.name;
      EXPECT_NEAR(out.points1[0][1], c.y, 1e-9) << c.name;
      EXPECT_NEAR(out.points2[0][0], c.x, 1e-9) << c.name;
    }
  }
}

TEST_F(CompGeometryTest, TwoCrossingsAndToolAxisCoordinates) {
  // Two nearly full circles of radius 8, centres 10 apart: both crossings at
  // x = 5 lie on both.
  OffsetIntersection out;
  // The end sits just below the start, so the counter-clockwise sweep is almost a whole turn and
  // takes in both crossings, (5, 6.245) and (5, -6.245).
  OffsetElement e1 = Arc(MOTION_CCW_ARC, 8, 0, 8, -0.0001, 0, 0);  // nearly a full circle
  OffsetElement e2 = Arc(MOTION_CCW_ARC, 18, 0, 18, -0.0001, 10, 0);
  IntersectOffsetElements(e1, e2, 0, 1, out);
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(out.error, 0);
  EXPECT_NEAR(out.points1[0][0], 5.0, 1e-9);
  EXPECT_NEAR(out.points1[1][0], 5.0, 1e-9);
  EXPECT_NEAR(std::fabs(out.points1[0][1]), std::sqrt(39.0), 1e-9);

  // A line that crosses the circle twice within both elements.
  OffsetElement line = Line(-20, 5, 20, 5, 0, 4);
  OffsetElement arc = Arc(MOTION_CCW_ARC, 10, 0, -10, 0, 0, 0);
  arc.end[2] = 2.0;
  IntersectOffsetElements(line, arc, 0, 1, out);
  ASSERT_EQ(out.count, 2);
  // The solutions come in order along the first element, which runs from x = -20 to 20. The first
  // lies at t1 = (20 - 8.66) / 40, about 0.28, so its height on the line is about 1.13.
  EXPECT_NEAR(out.points1[0][0], -std::sqrt(75.0), 1e-9);
  EXPECT_NEAR(out.points1[1][0], std::sqrt(75.0), 1e-9);
  // Each point carries its own element's tool-axis height.
  EXPECT_NEAR(out.points1[0][2], 4.0 * out.t1[0], 1e-12);
  EXPECT_NEAR(out.points2[0][2], 2.0 * out.t2[0], 1e-12);
  EXPECT_NEAR(out.t2[0], 5.0 / 6.0, 1e-9);  // 150 of the arc's 180 degrees
}

}  // namespace
