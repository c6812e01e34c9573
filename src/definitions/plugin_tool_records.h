// The conversions between a ToolRecord and the argument form in which tools
// pass to and from the plug-ins, and the completion of a tool's dependent
// dimensions.
#pragma once
#include "definitions/tool_table.h"

// Argument-form type codes beside the ToolType codes (code + 100 marks a taper
// top diameter).
constexpr int kPluginTaperTopOffset = 100;
constexpr int kPluginTypeCutterBottom = 1000;         // general cutter with a bottom diameter
constexpr int kPluginTypeCutterBottomTaper = 1100;    // ... and a taper top diameter

// The argument block shared with the plug-ins; each pair is two consecutive floats.
struct PluginToolArgs {
  int typeCode = 0;
  float radiusPair[2] = {};   // cornerRadius, throwValue
  float bottomPair[2] = {};   // bottomAngle, bottomDiameter
  float sidePair[2] = {};     // sideAngle, taperTopDiameter
  float edgePair[2] = {};     // edgeWidth (throwValue2 for a T-throw), throwValue3
  float lengthExtras[3] = {}; // shank diameter, angle A, angle B
};

extern PluginToolArgs gPluginToolArgs;
extern ToolRecord gPluginToolRecord;
extern ToolLengthRecord gPluginLengthRecord;
extern ArborRecord gPluginArborRecord;

void ResetPluginToolRecordGlobals();

// A record whose type is in argument form becomes a stored record.
void NormalizeToolRecord(ToolRecord& record, const float radiusPair[2], const float bottomPair[2],
                         const float sidePair[2], const float edgePair[2]);
void TakeToolLengthRecord(ToolLengthRecord& length, const float lengthExtras[3]);
void ToolRecordToPluginArgs(const ToolRecord& record, int& typeCode, float radiusPair[2], float& sideAngle,
                            float edgePair[2]);
void ToolLengthToPluginArgs(const ToolLengthRecord& length, float lengthExtras[3]);
// Completes the dimensions that follow from the type.
void ComputeToolGeometry(ToolRecord& record);

// The last answers of the NC-communication plug-in's line entries (above 0: a
// definition was delivered; 2: not to be asked again), and whether its whole-file
// entry delivered the tool that stays in pot 0 across interpreter resets.
struct NcComToolState {
  int toolStatus = 0;
  int lengthStatus = 0;
  int arborStatus = 0;
  int fileToolDefined = 0;
};
extern NcComToolState gNcComToolState;
