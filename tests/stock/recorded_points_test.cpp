/*
 * Fills the shared gRecordedPoints list through AddRecordedPoint and checks how it starts over
 * when full, how the end of a stroke is marked, and that nothing is stored before
 * AllocRecordedPoints has run.
 */
#include "view/recorded_points.h"

#include "stock_test_support.h"

using RecordedPointsTest = StockTest;

TEST_F(RecordedPointsTest, FullListStartsAgainFromEmptyAndTheNextPointIsTheFirst) {
  ASSERT_EQ(AllocRecordedPoints(), 1);
  RecordedPointList& list = gRecordedPoints;
  for (int k = 0; k < RECORDED_POINTS_MAX; ++k) ASSERT_EQ(AddRecordedPoint(k, 0.5, -0.1), 1);
  EXPECT_EQ(list.count, RECORDED_POINTS_MAX);
  EXPECT_EQ(list.points[9999][0], 9999.0f);
  EXPECT_EQ(list.points[3][2], -0.1f);  // single precision, as stored
  // Any values but -1 will do: they let the checks below see that the overflowing add resets the
  // node pair along with the count.
  list.lastNodeI = 4;
  list.lastNodeJ = 5;

  EXPECT_EQ(AddRecordedPoint(1.0, 2.0, 3.0), 0);  // not stored
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.lastNodeI, -1);
  EXPECT_EQ(list.lastNodeJ, -1);

  EXPECT_EQ(AddRecordedPoint(7.0, 8.0, 9.0), 1);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.points[0][0], 7.0f);
  EXPECT_EQ(list.strokeContinues[0], 1);
}

TEST_F(RecordedPointsTest, StrokeEndMarksTheLastPointAndAnEmptyListStaysUnchanged) {
  ASSERT_EQ(AllocRecordedPoints(), 1);
  RecordedPointList& list = gRecordedPoints;
  EndRecordedStroke();
  EXPECT_EQ(list.strokeContinues[0], 1);  // nothing to close
  EXPECT_EQ(list.count, 0);

  AddRecordedPoint(0, 0, 0);
  AddRecordedPoint(1, 0, 0);
  EndRecordedStroke();
  // The stroke end clears only the flag of point 1, the last one stored; point 2 opens the next
  // stroke with its flag at 1.
  AddRecordedPoint(2, 0, 0);
  EXPECT_EQ(list.strokeContinues[0], 1);
  EXPECT_EQ(list.strokeContinues[1], 0);
  EXPECT_EQ(list.strokeContinues[2], 1);

  ClearRecordedPoints();
  EXPECT_EQ(list.count, 0);
}

TEST_F(RecordedPointsTest, NothingIsStoredBeforeTheListIsAllocated) {
  EXPECT_EQ(AddRecordedPoint(1, 2, 3), 0);
  EndRecordedStroke();
  EXPECT_EQ(gRecordedPoints.count, 0);
}
