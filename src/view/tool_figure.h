// The displayed tool: its meridian profile, the profile turned about the tool
// axis, and the projected outline the overlays draw.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "definitions/tool_table.h"

constexpr int TOOL_SHAPE_MAX_POINTS = 47;
constexpr int TOOL_SHAPE_ANGLES = 36;
constexpr int TOOL_SHAPE_MAX_SECTIONS = 10;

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
  // Square sections of the attachment as last projected: bottom four corners,
  // then the top four, each (x, y).
  std::array<std::array<std::array<int, 2>, 8>, TOOL_SHAPE_MAX_SECTIONS> attachmentCorners{};
  int sectionCount = 0;
  int tipX = 0, tipY = 0;  // screen point of the tool tip as last projected
};

extern ToolShape gToolShape;

// Allocates the figure's buffers once and keeps them; nothing in batch mode.
void AllocToolShapeBuffers();
void FreeToolShapeBuffers();

// Rebuilds the profile and outline of gToolShape from the current tool and its
// cutting profile; the holder is drawn when the arbor record is defined.
// Nothing while the buffers are not allocated.
void BuildToolShape(ArborRecord arbor);

void ResetToolFigureGlobals();
