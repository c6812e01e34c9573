// The displayed tool: its meridian profile, the profile turned about the tool
// axis, and the projected outline the overlays draw.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "definitions/tool_table.h"

constexpr int TOOL_SHAPE_MAX_POINTS = 47;
constexpr int TOOL_SHAPE_ANGLES = 36;

struct ToolShape {
  std::vector<double> profileRadius;   // TOOL_SHAPE_MAX_POINTS each once allocated
  std::vector<double> profileHeight;
  std::vector<double> outlineX;        // point * TOOL_SHAPE_ANGLES + angle
  std::vector<double> outlineY;
  std::vector<std::int16_t> screenX;
  std::vector<std::int16_t> screenY;
  int angleCount = TOOL_SHAPE_ANGLES;
  int shankStart = 0;
  int arborStart = 0;
  int profileCount = 0;
  int pointCount = 0;
  std::array<std::array<std::array<int, 2>, 8>, 10> attachmentCorners{};
};

extern ToolShape gToolShape;

// Allocates the figure's buffers once and keeps them; nothing in batch mode.
void AllocToolShapeBuffers();
void FreeToolShapeBuffers();

// Rebuilds gToolShape from the current tool, its profile and the given arbor.
void BuildToolShape(ArborRecord arbor);
extern int gBuildToolShapeCalls;  // how often it was asked, for tests

void ResetToolFigureGlobals();
