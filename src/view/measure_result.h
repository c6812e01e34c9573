// What the last pick in the measure mode found, as the panel's measured-value
// cells show it.
#pragma once

struct MeasureResult {
  double delta[3] = {0.0, 0.0, 0.0};  // new point minus the previous recorded point
  double distance = 0.0;              // length of delta
  double radiusX = 0.0;               // radius of curvature along X; 10000 on a plane
  double radiusY = 0.0;
  double threePointRadius = 0.0;      // 100000 on a line, 0 with fewer than three points
};

extern MeasureResult gMeasure;

void ResetMeasureResultGlobals();
