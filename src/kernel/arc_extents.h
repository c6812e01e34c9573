// Axis-aligned boxes of circular NC arcs. Points are double[3] by axis number
// (0 X, 1 Y, 2 Z); angles in radians, measured in the arc's plane from its first axis
// toward its second, in [0, 2*pi). motion 2 is a clockwise arc (the angle falls along
// it); any other value counts as counter-clockwise.
#pragma once

// Box of the tool point's arc in the plane (firstAxis, secondAxis), normalAxis the
// third; sweep is the swept angle. All three entries of min and max are written.
void ComputeArcExtents(int firstAxis, int secondAxis, int normalAxis, int motion, const double start[3],
                       const double end[3], const double centre[3], double radius, double sweep, double min[3],
                       double max[3]);

// X and Y box of the region a disc of toolRadius sweeps with its centre on an XY arc,
// not counting the half disc behind the start. Leaves min and max untouched when the
// start lies within 0.001 of the centre.
void ComputeArcToolExtents(int motion, const double start[3], const double end[3], const double centre[3],
                           double arcRadius, double sweep, double toolRadius, double min[2], double max[2]);

// Quadrant 1..4 of the XY direction from centre to point, 0 when they are within 0.001.
int GetDirectionQuadrant(const double point[3], const double centre[3]);
