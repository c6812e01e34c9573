// The stock against the basic model: the difference lines of the view, the
// paint of the nodes beyond the margin, and the deviation at a picked node.
#pragma once
#include "platform/canvas/gdi_types.h"

// Vertical lines between model and stock at the drawn nodes: side 1 only where
// the stock is above the model, -1 only below, 0 both. Returns 0.
int DrawDifferenceLines(HDC hdc, int side);
// The paint cycle's form: the sides by gDifferenceDisplay (1 both, 2 plus,
// 3 minus, other values nothing).
void DrawDifferenceLinesForDisplay(HDC hdc);

// Paints the nodes that deviate from the basic model by more than [Define]
// DIFFERENCE MARGIN (by height, or along the model's normals) with the
// difference colour and sets their marks (nodeCount ints) to 1; other nodes
// with a model height lose the colour unless KEEP SAME COLOR is YES. Returns 0.
int MarkCellsBeyondBasicModel(HDC hdc, int* marks);

// Deviation at the picked node: dz stock minus model, dist the signed
// distance to the nearest model point; points stock-local (i pitch, j pitch, z).
// 0 measured; 1 no node picked (or the model file cannot be opened); 2 no
// model height there; 3 or 4 the model file is not on the stock's lattice.
int MeasureDeviationAtPickedCell(float* dz, float* dist, double modelPoint[3], double nearestPoint[3]);
// The same from the basic model held in memory: 0, 1 or 2.
int MeasureDeviationInMemory(float* dz, float* dist, double modelPoint[3], double nearestPoint[3]);
