/*
 * Checks the conversion of tool and tool-length records to and from the flat arguments a plug-in
 * passes, and the geometry derived from a record. NormalizeToolRecord turns argument types into
 * the record's own types and fills the corner fields; ToolRecordToPluginArgs goes the other way,
 * so one test sends a tool out and back. ComputeToolGeometry is checked separately with one tool
 * for each of four types, against values worked out by hand or by formula.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "definitions/plugin_tool_records.h"
#include "definitions/tool_table.h"

namespace {

// Builds a record as a plug-in call would leave it and normalizes it. The radius pair carries the
// corner radius and the first throw value, the side pair the side angle and the taper's top
// diameter; the bottom pair is zero.
ToolRecord Normalized(int argumentType, float diameter, float r, float throwValue, const float side[2],
                      const float edge[2], float flute = 0) {
  ToolRecord t;
  t.type = argumentType;
  t.diameter = diameter;
  t.fluteLength = flute;
  t.throwValue = t.throwValue2 = t.throwValue3 = 9;  // stale values of an earlier tool
  const float radius[2] = {r, throwValue};
  const float bottom[2] = {0, 0};
  NormalizeToolRecord(t, radius, bottom, side, edge);
  return t;
}

TEST(PluginToolRecords, NormalizeTypesInArgumentForm) {
  const float noSide[2] = {0, 0};
  const float side[2] = {5, 12};
  const float edge[2] = {3, 4};
  struct Row {
    int argumentType;
    float diameter, r;
    const float* sidePair;
    int type;
    float taperTop, cornerOffset, cornerHeight;
  };
  // For a T_THROW tool the radius picks the shape: with diameter 10, radius 5 is half of it and
  // gives a ball, 0 gives a flat tool with offset 10 / 2 = 5, and 2 gives a bull nose with offset
  // 5 - 2 = 3. In the other rows the top diameter of 12 survives for 104, 100 and 1100 but is
  // dropped for 1000 and for a plain TOOL_BULL.
  const Row rows[] = {
      {TOOL_T_THROW, 10, 5, noSide, TOOL_BALL, 0, 0, 5},
      {TOOL_T_THROW, 10, 0, noSide, TOOL_FLAT, 0, 5, 0},
      {TOOL_T_THROW, 10, 2, noSide, TOOL_BULL, 0, 3, 2},
      {104, 10, 2, side, TOOL_TAPER_BALL, 12, 0, 0},
      {100, 10, 2, side, TOOL_OTHER, 12, 0, 0},
      {1100, 10, 2, side, TOOL_OTHER, 12, 0, 0},
      {1000, 10, 2, side, TOOL_OTHER, 0, 0, 0},
      {TOOL_BULL, 10, 2, side, TOOL_BULL, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.argumentType);
    const ToolRecord t = Normalized(row.argumentType, row.diameter, row.r, 7, row.sidePair, edge, 1);
    EXPECT_EQ(t.type, row.type);
    EXPECT_FLOAT_EQ(t.taperTopDiameter, row.taperTop);
    EXPECT_FLOAT_EQ(t.cornerOffset, row.cornerOffset);
    EXPECT_FLOAT_EQ(t.cornerHeight, row.cornerHeight);
    EXPECT_FLOAT_EQ(t.cornerRadius, row.r);
    if (row.argumentType == TOOL_T_THROW) {
      // The throw values are kept; the cutter cuts with its corner radius.
      EXPECT_FLOAT_EQ(t.throwValue, 7);
      EXPECT_FLOAT_EQ(t.throwValue2, 3);
      EXPECT_FLOAT_EQ(t.throwValue3, 4);
      EXPECT_FLOAT_EQ(t.edgeWidth, 0);
      // The flute is raised to at least the corner radius: the 1 passed in becomes 5 or 2, and
      // stays 1 for radius 0.
      EXPECT_FLOAT_EQ(t.fluteLength, row.r > 1 ? row.r : 1);
    } else {
      // Both the 7 passed in and the stale 9 are gone, because throw values belong to T_THROW
      // tools.
      EXPECT_FLOAT_EQ(t.throwValue, 0);
      EXPECT_FLOAT_EQ(t.edgeWidth, 3);
      EXPECT_FLOAT_EQ(t.sideAngle, row.sidePair[0]);
    }
  }
}

TEST(PluginToolRecords, RoundTripThroughArgumentForm) {
  ToolRecord t;
  t.type = TOOL_TAPER_BALL;
  t.diameter = 3.6f;
  t.cornerRadius = 2;
  t.sideAngle = 5;
  t.taperTopDiameter = 8;
  int type = 0;
  float radius[2] = {}, side = 0, edge[2] = {};
  ToolRecordToPluginArgs(t, type, radius, side, edge);
  EXPECT_EQ(type, 104);
  // The way out gives a single side angle, while the way back wants a pair, so the top diameter is
  // added here by the caller.
  const float sidePair[2] = {side, t.taperTopDiameter};
  const float bottom[2] = {0, 0};
  ToolRecord back = t;
  back.type = type;
  NormalizeToolRecord(back, radius, bottom, sidePair, edge);
  EXPECT_EQ(back.type, TOOL_TAPER_BALL);
  EXPECT_FLOAT_EQ(back.taperTopDiameter, 8);
  EXPECT_FLOAT_EQ(back.sideAngle, 5);

  // The throw values leave in radius[1], edge[0] and edge[1], the same slots NormalizeToolRecord
  // takes them from.
  ToolRecord thrower;
  thrower.type = TOOL_T_THROW;
  thrower.throwValue = 1, thrower.throwValue2 = 2, thrower.throwValue3 = 3;
  ToolRecordToPluginArgs(thrower, type, radius, side, edge);
  EXPECT_EQ(type, TOOL_T_THROW);
  EXPECT_FLOAT_EQ(radius[1], 1);
  EXPECT_FLOAT_EQ(edge[0], 2);
  EXPECT_FLOAT_EQ(edge[1], 3);
}

TEST(PluginToolRecords, LengthExtrasOnlyCarryAnglesForLength3) {
  ToolLengthRecord l;
  l.kind = LENGTH_KIND_LENGTH2;
  // The order is shank diameter, angle A, angle B. For LENGTH2 the 3 and 4 are ignored and the
  // angles stay 0.
  const float extras[3] = {12, 3, 4};
  TakeToolLengthRecord(l, extras);
  EXPECT_FLOAT_EQ(l.shankDiameter, 12);
  EXPECT_FLOAT_EQ(l.angleA, 0);
  l.kind = LENGTH_KIND_LENGTH3;
  TakeToolLengthRecord(l, extras);
  EXPECT_FLOAT_EQ(l.angleB, 4);
  float out[3] = {};
  ToolLengthToPluginArgs(l, out);
  EXPECT_FLOAT_EQ(out[0], 12);
  EXPECT_FLOAT_EQ(out[1], 3);
  EXPECT_FLOAT_EQ(out[2], 4);
}

TEST(PluginToolRecords, ComputeToolGeometryByType) {
  ToolRecord ball;
  ball.type = TOOL_BALL;
  ball.diameter = 8;
  ComputeToolGeometry(ball);
  EXPECT_FLOAT_EQ(ball.cornerRadius, 4);
  EXPECT_FLOAT_EQ(ball.cornerHeight, 4);

  ToolRecord bull;
  bull.type = TOOL_BULL;
  bull.diameter = 10;
  bull.cornerRadius = 2;
  ComputeToolGeometry(bull);
  EXPECT_FLOAT_EQ(bull.cornerOffset, 3);
  EXPECT_FLOAT_EQ(bull.cornerHeight, 2);

  ToolRecord taper;
  taper.type = TOOL_TAPER_BALL;
  taper.cornerRadius = 2;
  taper.sideAngle = 5;
  taper.bottomAngle = 7;
  taper.fluteLength = 30;
  taper.taperTopDiameter = 100;
  ComputeToolGeometry(taper);
  const double b = 5 * M_PI / 180;
  // The diameter follows from the radius and the side angle: with radius 2 and 5 degrees it is 4 *
  // 0.9163, about 3.665.
  EXPECT_NEAR(taper.diameter, 4 * (std::tan(b) * std::sin(b) + std::cos(b) - std::tan(b)), 1e-5);
  EXPECT_FLOAT_EQ(taper.bottomAngle, 0);
  float top = 100;
  // The clamp needs the diameter just computed, so it is called after ComputeToolGeometry and must
  // lead to the same top diameter.
  ClampTaperTopDiameter(taper.diameter, 2, 0, 5, 30, top);
  EXPECT_FLOAT_EQ(taper.taperTopDiameter, top);

  ToolRecord radius;
  radius.type = TOOL_RADIUS;
  radius.diameter = 20;
  radius.cornerRadius = 4;
  radius.cornerHeight = 2;
  ComputeToolGeometry(radius);
  // The 6 is 20 / 2 - 4 and the 12 is 16 - 4, which puts the offset at about 2.536.
  EXPECT_NEAR(radius.cornerOffset, 6 - std::sqrt(12.0), 1e-5);
}

}  // namespace
