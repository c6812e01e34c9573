/*
 * Checks how a circular block is completed: from start, end, plane, direction and either I/J/K or
 * R come the centre, swept angle, length, radii and end directions. RunArc writes the inputs into
 * the global block, modal and reader records and calls CompleteArcGeometry; the tests then read
 * the results from the same globals. The last two tests set the globals by hand, for a centre kept
 * between blocks and for path records taken from a plugin. Because this state is shared, the
 * fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "kernel/current_tool.h"
#include "nc/arc_geometry.h"
#include "nc/nc_state.h"
#include "nc/reader_path.h"
#include "nc/nc_test_reset.h"

namespace {

constexpr double kPi = std::numbers::pi;

class ArcGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNcTestState();
  }
};

// One arc block: from the start to the end in the plane, centre by I/J/K
// (relative to the start) or by R.
struct ArcCase {
  const char* name;
  int plane;
  int direction;
  int arcMode;  // 1 I/J/K, 2 R
  double start[3], end[3];
  double ijk[3];
  double r;
  // The centre, angle, length and error are expected results; RunArc does not read them, so a test
  // that checks other values may leave them empty.
  double centre[3];
  double angle, length;
  int error;
};

// The block starts out blank so that no result of an earlier case can pass for a new one. The
// plane has to be set before SetPlaneAxes, which takes the axes from it.
void RunArc(const ArcCase& c) {
  gNcBlock = NcBlock{};
  gNcModal.plane = c.plane;
  SetPlaneAxes();
  gNcModal.arcMode = c.arcMode;
  gNcModal.arcDirection = c.direction;
  gNcModal.ijkGiven = c.arcMode == 1 ? 1 : 0;
  gNcReader.errorCode = 0;
  for (int a = 0; a < 3; ++a) {
    gNcBlock.previousWords[a] = c.start[a];
    gNcBlock.words[a] = c.end[a];
    gNcModal.ijkWords[a] = c.ijk[a];
  }
  // The radius field serves both ways: it carries the R word in, and after completion it holds the
  // measured distance from the centre to the start.
  gNcBlock.startRadius = c.r;
  CompleteArcGeometry();
}

TEST_F(ArcGeometry, CentreAngleAndLength) {
  // For a chord of 10 and R6, the centre lies sqrt(36 - 25) = sqrt(11) from the chord, and the
  // short arc sweeps 2 * asin(5 / 6).
  const double s11 = std::sqrt(11.0);
  const double shortR6 = 2.0 * std::asin(5.0 / 6.0);
  // In "quarter G02" the start lies at 180 degrees from the centre and the end at 90, so clockwise
  // gives pi / 2 and a length of 5 * pi / 2; G03 takes the other three quarters. In G18 the first
  // axis is Z, so the same shape in X and Z sweeps 1.5 * pi under G02. An R of 3 is too short for
  // a chord of 10: the centre falls on the midpoint and the radius becomes 5, without an error.
  const ArcCase cases[] = {
      {"half G02 by I", 17, 2, 1, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 0, {5, 0, 0}, kPi, 5 * kPi, 0},
      {"half G03 by I", 17, 3, 1, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 0, {5, 0, 0}, kPi, 5 * kPi, 0},
      {"quarter G02", 17, 2, 1, {0, 0, 0}, {5, 5, 0}, {5, 0, 0}, 0, {5, 0, 0}, kPi / 2, 2.5 * kPi, 0},
      {"three-quarter G03", 17, 3, 1, {0, 0, 0}, {5, 5, 0}, {5, 0, 0}, 0, {5, 0, 0}, 1.5 * kPi, 7.5 * kPi, 0},
      {"full circle by I", 17, 2, 1, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}, 0, {5, 0, 0}, 2 * kPi, 10 * kPi, 0},
      {"full circle by J, G19", 19, 3, 1, {0, 4, 1}, {0, 4, 1}, {0, 2, 0}, 0, {0, 6, 1}, 2 * kPi, 4 * kPi, 0},
      {"quarter G18 by K and I", 18, 2, 1, {0, 0, 0}, {5, 0, 5}, {5, 0, 0}, 0, {5, 0, 0}, 1.5 * kPi, 7.5 * kPi, 0},
      {"helix keeps the start height", 17, 3, 1, {0, 0, 2}, {10, 0, -3}, {5, 0, 0}, 0, {5, 0, 2}, kPi, 5 * kPi, 0},
      {"no full circle from R", 17, 2, 2, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 5, {0, 0, 0}, 0, 0, 0},
      {"R5 half", 17, 2, 2, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 5, {5, 0, 0}, kPi, 5 * kPi, 0},
      {"R-5 half", 17, 2, 2, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, -5, {5, 0, 0}, kPi, 5 * kPi, 0},
      {"R6 G02 below the chord", 17, 2, 2, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 6, {5, -s11, 0}, shortR6, 6 * shortR6, 0},
      {"R-6 G02 above the chord", 17, 2, 2, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, -6, {5, s11, 0}, 2 * kPi - shortR6,
       6 * (2 * kPi - shortR6), 0},
      {"R6 G03 above the chord", 17, 3, 2, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 6, {5, s11, 0}, shortR6, 6 * shortR6, 0},
      {"R below half the chord", 17, 2, 2, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 3, {5, 0, 0}, kPi, 5 * kPi, 0},
      {"R0 is an invalid arc", 17, 2, 2, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0, {5, 0, 0}, kPi, 5 * kPi, NC_ERROR_IJK},
      // One end on the centre is no circle, whatever the tolerance allows.
      {"start on the centre", 17, 2, 1, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0, {0, 0, 0}, 0, 0, NC_ERROR_IJK},
      {"end on the centre", 17, 2, 1, {40, 30, 0}, {45, 30, 0}, {5, 0, 0}, 0, {45, 30, 0}, 0, 0, NC_ERROR_IJK},
      {"start and end on the centre", 17, 2, 1, {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, 0, {1, 1, 0}, 2 * kPi, 0, 0},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunArc(c);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(gNcBlock.arcCentre[a], c.centre[a], 1e-12) << "axis " << a;
    EXPECT_NEAR(gNcBlock.arcAngle, c.angle, 1e-12);
    EXPECT_NEAR(gNcBlock.arcLength, c.length, 1e-11);
    EXPECT_EQ(gNcReader.errorCode, c.error);
    // With an end on the centre there is no direction to normalise, and a plain division would
    // give 0 / 0. The directions must still be numbers.
    for (int a = 0; a < 3; ++a) {
      EXPECT_FALSE(std::isnan(gNcBlock.startDirection[a]));
      EXPECT_FALSE(std::isnan(gNcBlock.endDirection[a]));
    }
  }
}

// The centre is (5, 0), so the unit directions are (-1, 0) and (0, 1) and their cross product is
// -1. The normal stays +Z although the arc runs clockwise, and the lift is -2 - 1 = -3.
TEST_F(ArcGeometry, DirectionsNormalAndLift) {
  RunArc({"quarter", 17, 2, 1, {0, 0, 1}, {5, 5, -2}, {5, 0, 0}, 0, {}, 0, 0, 0});
  EXPECT_DOUBLE_EQ(gNcBlock.startDirection[0], -1.0);
  EXPECT_DOUBLE_EQ(gNcBlock.endDirection[1], 1.0);
  EXPECT_DOUBLE_EQ(gNcBlock.startRadius, 5.0);
  EXPECT_DOUBLE_EQ(gNcBlock.endRadius, 5.0);
  EXPECT_DOUBLE_EQ(gNcBlock.arcCross, -1.0);  // the short way turns clockwise
  EXPECT_DOUBLE_EQ(gNcBlock.arcNormal[2], 1.0);
  EXPECT_DOUBLE_EQ(gNcBlock.arcNormal[0], 0.0);
  EXPECT_DOUBLE_EQ(gNcBlock.helixLift, -3.0);
}

TEST_F(ArcGeometry, RadiusToleranceBoundary) {
  gController.radiusTolerance = 0.01f;
  struct {
    double endX;
    int error;
  } cases[] = {{10.01, NC_ERROR_IJK}, {10.0099, 0}, {9.99, NC_ERROR_IJK}, {9.9901, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.endX));
    RunArc({"off the circle", 17, 2, 1, {0, 0, 0}, {c.endX, 0, 0}, {5, 0, 0}, 0, {}, 0, 0, 0});
    EXPECT_EQ(gNcReader.errorCode, c.error);
    EXPECT_NEAR(gNcBlock.arcAngle, kPi, 1e-12);  // the block is completed either way
  }
}

TEST_F(ArcGeometry, HeidenhainCircleCentreStaysForLaterArcs) {
  gController.dialect = DIALECT_HEIDENHAIN;
  gNcModal.ijkWords[0] = 5;
  gNcModal.ijkWords[1] = 0;
  gNcBlock.previousWords[0] = 2;
  // Incremental centre words count from the previous position, 2 + 5 = 7. The absolute call below
  // reads the same words as the centre itself, 5.
  gNcModal.incremental = 1;
  TakeHeidenhainCircleCentre();
  EXPECT_EQ(gNcModal.ijkGiven, 2);
  EXPECT_DOUBLE_EQ(gNcBlock.arcCentre[0], 7);
  gNcModal.incremental = 0;
  TakeHeidenhainCircleCentre();
  EXPECT_DOUBLE_EQ(gNcBlock.arcCentre[0], 5);

  // A later arc without I/J goes round the centre already given.
  gNcModal.ijkGiven = 0;
  gNcModal.arcMode = 1;
  gNcModal.arcDirection = 3;
  gNcBlock.previousWords[0] = 0;
  gNcBlock.words[0] = 10;
  CompleteArcGeometry();
  EXPECT_NEAR(gNcBlock.arcAngle, kPi, 1e-12);
  EXPECT_DOUBLE_EQ(gNcBlock.startRadius, 5);
}

TEST_F(ArcGeometry, PathRecordsOfAReaderPlugin) {
  // The block's position before the first record is the arc's start: from (0, 0) round (5, 0) to
  // (5, 5) counter-clockwise is three quarters of a turn.
  gNcBlock.words[0] = 0;
  gNcPluginPath.motion = MOTION_CCW_ARC;
  gNcPluginPath.plane = 17;
  gNcPluginPath.feed = 250;
  const double end[3] = {5, 5, 0}, centre[3] = {5, 0, 0};
  for (int a = 0; a < 3; ++a) {
    gNcPluginPath.end[a] = end[a];
    gNcPluginPath.centre[a] = centre[a];
  }
  AdoptPluginPathRecord();
  EXPECT_EQ(gNcBlock.motion, MOTION_CCW_ARC);
  EXPECT_DOUBLE_EQ(gNcBlock.feed, 250);
  EXPECT_DOUBLE_EQ(gNcBlock.words[1], 5);
  EXPECT_NEAR(gNcBlock.arcAngle, 1.5 * kPi, 1e-12);

  AdoptPluginPathRecord();  // start now on the end: a record from there to itself
  EXPECT_DOUBLE_EQ(gNcBlock.previousWords[1], 5);

  gNcBlock.toolChange = 0;
  gCurrentTool.temporary = 1;
  // A motion of 1003 is a change to tool 3, the excess over 1000. The later 1000 gives a T word of
  // 0 but leaves toolChange at 3.
  gNcPluginPath.motion = 1003;
  AdoptPluginPathRecord();
  EXPECT_EQ(gCurrentTool.temporary, 0);
  EXPECT_EQ(gNcBlock.toolChange, 3);
  EXPECT_EQ(gNcBlock.tWord, 3);
  EXPECT_DOUBLE_EQ(gNcBlock.words[1], 5);  // a tool change moves nothing
  gNcPluginPath.motion = 1000;
  AdoptPluginPathRecord();
  EXPECT_EQ(gNcBlock.toolChange, 3);
  EXPECT_EQ(gNcBlock.tWord, 0);
}

}  // namespace
