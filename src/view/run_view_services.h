// The panel and overlay painters the run engines call that the view does not
// provide yet. Every one returns at once in batch mode.
#pragma once
#include "platform/canvas/gdi_types.h"

// The current block's path with the three pens of one path colour.
void DrawCurrentBlockPath(HPEN solidPen, HPEN dotPen, HPEN dashDotPen);
// The tool at gControlPoint over what the window shows (no restore).
void ProjectToolShape();
void DrawTool();
