// What the check pass calls in units of the interpreter that are still being
// built: the look-ahead, the block transforms and the NURBS curve.
#pragma once

// With PRE READ: 1 when the block just fetched is held back by the look-ahead.
int IsBlockHeldByLookAhead();
// The coordinate transforms (scaling, mirror, rotation) of the block's points.
void TransformBlockPoints();
void TransformNurbsControlPoints();
// Length of the NURBS curve of the current block (mm).
double MeasureNurbsLength();
void FreeNurbsBuffers();
