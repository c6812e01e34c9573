// The stock picture: the shaded surface of small polygons drawn back to front
// from the grid's screen points, the wireframe, the plain box, and the partial
// redraw of what one cutting step changed. Everything draws into the back
// buffer on the UI thread and returns at once in batch mode.
#pragma once
#include "view/device_context.h"

// Brush index = band + shade level into gShadeBrushes.
constexpr int SHADE_LEVELS = 50;
constexpr int SHADE_BAND_WORK = 0;
constexpr int SHADE_BAND_DISCOLOR = 50;
constexpr int SHADE_BAND_PEN1 = 100;  // paint class c (1..7) uses band 50 + 50 * c
constexpr int SHADE_BAND_PENKI = 450;
constexpr int SHADE_BAND_ALARM = 500;
constexpr int SHADE_BRUSH_COUNT = 550;

// Shade level 0..49 of a face with the unit normal (nx, ny, nz) under gLight
// seen along gView.eyeDir.
void ComputeShadeIndex(float nx, float ny, float nz, int* level);

// Brushes and facing values of the two triangles of the cell with lower corner
// node (i, j) and extent di x dj nodes: A = (00, 10, 01), B = (11, 01, 10). A
// facing value > 0 means the triangle faces the viewer; the brush of a
// triangle that faces away is 0.
void ComputeCellShades(int i, int di, int j, int dj, int* brushA, int* brushB, float* facingA, float* facingB);

// The full shaded render into the back buffer (MESH MODE: the wireframe).
void DrawStockSolid(int nx, int ny, int nodeCount, int maxI, int maxJ);
void DrawStockWireframe();
// A stock that is still a plain block: three faces.
void DrawStockBox();
void DrawStockCell(HDC dc, int i, int di, int j, int dj);

// After a cutting step: redraws the stock inside gDirtyRect on dc (the back
// buffer) and copies it to the window, or, with merge 1 (the tool is shown),
// widens gToolRedrawRect so that the tool's redraw copies it.
void RedrawDirtyRegion(HDC dc, int merge);

// Millimetres to whole NC increments of the controller's UNIT, halves away
// from zero; saturates at the int range.
int ConvertToNcUnits(double x);
