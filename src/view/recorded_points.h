// The one list of points the user picks or strokes on the stock: the measure
// mode adds a point per click (the view's pick, so the list lives in the view),
// the hand tools one per touched step of a stroke, and the NC output writes the
// list out. Every writer goes through the helpers
// below, so that the wrap at RECORDED_POINTS_MAX is the same everywhere.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

constexpr int RECORDED_POINTS_MAX = 10000;

struct RecordedPointList {
  // RECORDED_POINTS_MAX entries each once allocated; program coordinates
  // (machine minus gWorkOrigin), stored in single precision.
  std::vector<std::array<float, 3>> points;
  // 1: the next point belongs to the same stroke; 0: a stroke ended here.
  std::vector<uint8_t> strokeContinues;
  int count = 0;  // valid points; the next one goes to index count
  std::array<double, 3> lastPoint{};
  int lastNodeI = -1, lastNodeJ = -1;  // -1, -1: none
};

extern RecordedPointList gRecordedPoints;

// Start-up: both arrays at full size, entry 0 continuing. 1, or 0 when the
// memory cannot be had (the list then stays empty and unusable).
int AllocRecordedPoints();
void FreeRecordedPoints();

// Appends a point. A list already holding RECORDED_POINTS_MAX points stores
// nothing and starts again from empty (count 0, no last node): result 0.
// Result 1 when the point was stored; 0 also when the list is not allocated.
int AddRecordedPoint(double x, double y, double z);
// The button was released or the cursor left the stock: the last point closes
// its stroke. Nothing on an empty list.
void EndRecordedStroke();
// A stock was loaded, defined or fitted, or a mouse mode chosen without Ctrl.
void ClearRecordedPoints();

void ResetRecordedPointGlobals();
