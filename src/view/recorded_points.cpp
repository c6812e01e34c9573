/*
 * Keeps the recorded points in two parallel arrays that are sized once and then overwritten in
 * place. count alone says which entries are valid, so clearing or wrapping leaves old values
 * behind it.
 */
#include "view/recorded_points.h"

#include <new>

RecordedPointList gRecordedPoints;

int AllocRecordedPoints() {
  RecordedPointList& list = gRecordedPoints;
  try {
    list.points.assign(RECORDED_POINTS_MAX, {0.0f, 0.0f, 0.0f});
    list.strokeContinues.assign(RECORDED_POINTS_MAX, 0);
  } catch (const std::bad_alloc&) {
    // If the second array fails, the first is emptied too, so AddRecordedPoint refuses points.
    FreeRecordedPoints();
    return 0;
  }
  list.strokeContinues[0] = 1;
  list.count = 0;
  return 1;
}

void FreeRecordedPoints() {
  RecordedPointList& list = gRecordedPoints;
  list.points = {};
  list.strokeContinues = {};
  list.count = 0;
}

int AddRecordedPoint(double x, double y, double z) {
  RecordedPointList& list = gRecordedPoints;
  if (list.points.size() < RECORDED_POINTS_MAX || list.strokeContinues.size() < RECORDED_POINTS_MAX)
    return 0;
  // The point that meets a full list is dropped as well: call 10001 returns 0, and the next point
  // goes to index 0.
  if (list.count >= RECORDED_POINTS_MAX) {
    list.count = 0;
    list.lastNodeI = -1;
    list.lastNodeJ = -1;
    return 0;
  }
  if (list.count < 0) list.count = 0;
  list.points[list.count] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  // Overwrites a stroke end left here by an earlier filling.
  list.strokeContinues[list.count] = 1;
  ++list.count;
  return 1;
}

void EndRecordedStroke() {
  RecordedPointList& list = gRecordedPoints;
  if (list.count > 0 && list.count <= static_cast<int>(list.strokeContinues.size()))
    list.strokeContinues[list.count - 1] = 0;
}

void ClearRecordedPoints() { gRecordedPoints.count = 0; }

void ResetRecordedPointGlobals() {
  FreeRecordedPoints();
  gRecordedPoints = RecordedPointList{};
}
