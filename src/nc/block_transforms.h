// The coordinate transforms between the interpreter's program coordinates and
// the points the cutting kernel and the path display use: the move chained to
// the previous one, the tool length offset, the rotation levels of G68, the
// mirror image of G51.1 and the end of a rotation at G69. Scaling is applied
// word by word by the interpreter; the rotation centres are scaled here.
#pragma once
#include <cstdint>

// Transforms gNcBlock in place; called for every block that is simulated.
void TransformBlockPoints();

// A transformed block whose start or end lies beyond the range of doubles in
// machine coordinates (the program point plus the work origin, on the grid's
// height axis less the tool's shift), or is no number, has no position for a
// tool: a work offset, a shift or a word of hundreds of digits put it there.
// Such a block sets the NC error NC_ERROR_POSITION_RANGE (when no other is
// set) and gives 1; else 0. A line that does not move is no such block: the
// error names the line that sends the tool there.
int CheckBlockPositionRange();

// result[0..1] = point on axes[0..1], scaled when scaling is on, gCode is not
// 92 and the axis's SCALE EFFECT is set; result[2] = point[axes[2]] unscaled.
void GetScaledAxisValues(const int32_t axes[3], const double point[3], double result[3]);

// value about the scaling centre by the factor in force, when the axis's SCALE
// EFFECT is set (the callers test scaling themselves).
void ApplyAxisScaling(int32_t axis, double& value);

// Turns point on axes a, b by cos/sin: about centre[0..1] for a rotation in
// the working plane (level 0 axis code 0); otherwise about the origin, then
// moved by centre (centre[2] on axis c).
void RotatePointAboutCentre(double point[3], const int32_t axes[3], double cos, double sin,
                            const double centre[3]);

void RotateVectorInPlane(double vector[3], int32_t a, int32_t b, double cos, double sin);

// 1 when exactly one of the two axes of the working plane is mirrored.
int IsSingleAxisInPlane();

// The rotation levels and the mirror applied to every control point of gNurbs.
void TransformNurbsControlPoints();

// The same for one point.
void TransformNurbsPoint(double point[3]);
