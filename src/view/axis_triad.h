// The orientation triad in the view's bottom-left corner, the machine-zero and
// work-origin triads and the mark of the control point.
#pragma once
#include "view/device_context.h"

// The triad, then DrawOriginAxes. Nothing in batch mode.
void DrawViewAxisTriad(HDC dc);
// With a stock and BASIC AXIS on: the machine zero (green), the work origin
// (red; dotted red over the green when it is the machine zero) and a red cross
// at the control point.
void DrawOriginAxes(HDC dc);

void ResetAxisTriadGlobals();
