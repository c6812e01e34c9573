#include "view/tool_figure.h"

#include "shell/program_modes.h"

ToolShape gToolShape;
int gBuildToolShapeCalls = 0;

void AllocToolShapeBuffers() {
  if (gBatchMode) return;
  if (!gToolShape.profileRadius.empty()) return;
  constexpr int n = TOOL_SHAPE_MAX_POINTS;
  constexpr int m = TOOL_SHAPE_MAX_POINTS * TOOL_SHAPE_ANGLES;
  gToolShape.profileRadius.assign(n, 0.0);
  gToolShape.profileHeight.assign(n, 0.0);
  gToolShape.outlineX.assign(m, 0.0);
  gToolShape.outlineY.assign(m, 0.0);
  gToolShape.screenX.assign(m, 0);
  gToolShape.screenY.assign(m, 0);
}

void FreeToolShapeBuffers() { gToolShape = ToolShape{}; }

// The figure itself is built once the overlays land; until then only the
// request is counted so callers can be checked.
void BuildToolShape(ArborRecord /*arbor*/) { ++gBuildToolShapeCalls; }

void ResetToolFigureGlobals() {
  gToolShape = ToolShape{};
  gBuildToolShapeCalls = 0;
}
