/*
 * Translates tools between the plug-ins' argument form and the stored records, and fills in
 * dimensions that others determine. Incoming values go through NormalizeToolRecord, which splits
 * the combined type code into a type and optional diameters, and TakeToolLengthRecord; the two
 * ToPluginArgs functions write the outgoing form. ComputeToolGeometry expects a stored type, not
 * an argument code. The conversions work on what the caller passes in, while the globals are
 * shared blocks that one reset returns to their start values.
 */
#include "definitions/plugin_tool_records.h"

#include <cmath>

PluginToolArgs gPluginToolArgs;
ToolRecord gPluginToolRecord;
ToolLengthRecord gPluginLengthRecord;
ArborRecord gPluginArborRecord;
NcComToolState gNcComToolState;

void ResetPluginToolRecordGlobals() {
  gPluginToolArgs = PluginToolArgs{};
  gPluginToolRecord = ToolRecord{};
  gPluginLengthRecord = ToolLengthRecord{};
  gPluginArborRecord = ArborRecord{};
  // The statuses return to 0 too, so a 2, which bars an entry from being asked again, is forgotten
  // here.
  gNcComToolState = NcComToolState{};
}

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
}

void NormalizeToolRecord(ToolRecord& record, const float radiusPair[2], const float bottomPair[2],
                         const float sidePair[2], const float edgePair[2]) {
  record.cornerRadius = radiusPair[0];
  record.bottomAngle = bottomPair[0];
  record.sideAngle = sidePair[0];
  record.edgeWidth = edgePair[0];
  // Both cutter codes are compared before the offset test, because 1100 and 1000 are also at least
  // 100. For other codes the hundred is a mark: 103 becomes type 3 with a taper top diameter,
  // while 3 stays 3 and gets 0.
  if (record.type == kPluginTypeCutterBottomTaper) {
    record.bottomDiameter = bottomPair[1];
    record.taperTopDiameter = sidePair[1];
    record.type = TOOL_OTHER;
  } else if (record.type == kPluginTypeCutterBottom) {
    record.bottomDiameter = bottomPair[1];
    record.taperTopDiameter = 0;
    record.type = TOOL_OTHER;
  } else {
    record.bottomDiameter = 0;
    if (record.type >= kPluginTaperTopOffset) {
      record.taperTopDiameter = sidePair[1];
      record.type -= kPluginTaperTopOffset;
    } else {
      record.taperTopDiameter = 0;
    }
  }
  if (record.type != TOOL_T_THROW) {
    record.throwValue = record.throwValue2 = record.throwValue3 = 0;
    return;
  }
  // A T-throw cutter cuts like the ball, flat or bull mill of its corner radius.
  const float r = radiusPair[0];
  const float d = record.diameter;
  record.throwValue = radiusPair[1];
  record.throwValue2 = edgePair[0];
  record.throwValue3 = edgePair[1];
  if (r > record.fluteLength) record.fluteLength = r;
  // With d = 20, r = 5 gives offset 5 and a bull mill, r = 10 gives offset 0 and a ball mill.
  record.cornerOffset = d * 0.5f - r;
  record.cornerHeight = r;
  // edgePair[0] was a throw value here, so the edge width stored from it above is withdrawn.
  record.edgeWidth = record.sideAngle = record.bottomAngle = 0;
  if (r == 0)
    record.type = TOOL_FLAT;
  else if (2 * r == d)
    record.type = TOOL_BALL;
  else
    record.type = TOOL_BULL;
}

void TakeToolLengthRecord(ToolLengthRecord& length, const float lengthExtras[3]) {
  length.shankDiameter = lengthExtras[0];
  if (length.kind == LENGTH_KIND_LENGTH3) {
    length.angleA = lengthExtras[1];
    length.angleB = lengthExtras[2];
  }
}

void ToolRecordToPluginArgs(const ToolRecord& record, int& typeCode, float radiusPair[2], float& sideAngle,
                            float edgePair[2]) {
  typeCode = record.type + (record.taperTopDiameter > 0 ? kPluginTaperTopOffset : 0);
  radiusPair[0] = record.cornerRadius;
  sideAngle = record.sideAngle;
  if (record.type == TOOL_T_THROW) {
    radiusPair[1] = record.throwValue;
    edgePair[0] = record.throwValue2;
    edgePair[1] = record.throwValue3;
  } else {
    edgePair[0] = record.edgeWidth;
  }
}

void ToolLengthToPluginArgs(const ToolLengthRecord& length, float lengthExtras[3]) {
  lengthExtras[0] = length.shankDiameter;
  if (length.kind == LENGTH_KIND_LENGTH3) {
    lengthExtras[1] = length.angleA;
    lengthExtras[2] = length.angleB;
  }
}

void ComputeToolGeometry(ToolRecord& record) {
  const float d = record.diameter;
  const float r = record.cornerRadius;
  switch (record.type) {
    case TOOL_OTHER:
      if (record.taperTopDiameter > 0)
        ClampTaperTopDiameter(d, r, record.bottomAngle, record.sideAngle, record.fluteLength,
                              record.taperTopDiameter);
      break;
    case TOOL_BALL:
      record.cornerRadius = record.cornerHeight = d * 0.5f;
      break;
    case TOOL_BULL:
      record.cornerOffset = d * 0.5f - r;
      record.cornerHeight = r;
      break;
    case TOOL_TAPER_BALL: {
      const double b = record.sideAngle * kDegToRad;
      // Since tan b * sin b + cos b equals 1 / cos b, this is the tip-level width of the cone
      // touching the ball: r = 5 and b = 30 degrees give about 5.77, b = 0 gives 2r. It must be
      // stored before the clamp, which takes the new diameter.
      record.diameter = static_cast<float>(2.0 * r * (std::tan(b) * std::sin(b) + std::cos(b) - std::tan(b)));
      record.bottomAngle = 0;
      if (record.taperTopDiameter > 0)
        ClampTaperTopDiameter(record.diameter, r, 0, record.sideAngle, record.fluteLength,
                              record.taperTopDiameter);
      break;
    }
    case TOOL_RADIUS:
      record.cornerOffset = static_cast<float>(ComputeRadiusMillOffset(d, r, record.cornerHeight));
      break;
    default:
      break;
  }
}
