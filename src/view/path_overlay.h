// The path of the NC block being simulated, drawn on the window over the stock
// (lost at the next full render).
#pragma once
#include "platform/canvas/gdi_types.h"

// 1 when Shift was held as the current normal or fast run started: rapid moves,
// and feeds at or above RAPID FEEDRATE, leave no path.
extern int gHideRapidPath;

// out = P + r * unit(a U + b V) + c W; out is left as it is when a U + b V is 0.
void PointOnToolCircle(const double P[3], const double U[3], const double V[3], const double W[3], double r,
                       double a, double b, double c, double out[3]);

// Draws gNcBlock's move on gCanvas.paint.hdc with the three pens of one path
// colour (solid, dotted, dash-dot). Nothing in batch mode.
void DrawCurrentBlockPath(HPEN solidPen, HPEN dotPen, HPEN dashDotPen);

// Draws gNurbs's curve with pen on the view's paint surface; nothing in batch mode.
void DrawNurbsPath(HPEN pen);

void ResetPathOverlayGlobals();
