// Picking on the stock: the node under a screen point, the measure, NC-search
// and cell-stop clicks with their records, sounds and marks, and the radii.
#include <gtest/gtest.h>

#include <vector>

#include "definitions/sounds.h"
#include "nc/nc_state.h"
#include "platform/window/cursor.h"
#include "view/info_panel.h"
#include "view/measure_result.h"
#include "view/recorded_points.h"
#include "view/render_test_view.h"
#include "view/stock_pick.h"
#include "view/view_drag_state.h"

namespace {

class Pick : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    MakeCanvas();
    ResetViewDragStateGlobals();
    ResetStockPickGlobals();
    ResetRecordedPointGlobals();
    ASSERT_EQ(AllocRecordedPoints(), 1);
    for (double& o : gWorkOrigin) o = 0.0;
    gPlayedSounds.clear();
    ResizeImage(*WindowSurface(main), kWidth, kHeight);
  }
  void TearDown() override {
    FreeRecordedPoints();
    RenderTest::TearDown();
  }
  static POINT NodeScreen(int i, int j) {
    const StockGrid& g = gStockGrid;
    return POINT{g.screenXY[i + j * g.nx], g.screenXY[g.nodeCount + i + j * g.nx]};
  }
  void PointAt(POINT client) {
    ClientToScreen(main, &client);
    SetCursorPos(client.x, client.y);
  }
  void PickNode(int i, int j) {
    PointAt(NodeScreen(i, j));
    PickStockPoint(main);
  }
  COLORREF WindowAt(POINT p) const {
    HDC dc = GetDC(main);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(main, dc);
    return c;
  }
  void SetWindowPixel(POINT p, COLORREF c) const {
    HDC dc = GetDC(main);
    SetPixel(dc, p.x, p.y, c);
    ReleaseDC(main, dc);
  }
};

}  // namespace

TEST_F(Pick, FindsTheNodeAtAScreenPoint) {
  MakeView(11, 9, 0.0f, 0.0f);  // from straight above: cells are screen rectangles
  int i = 7, j = 7;
  for (int jj : {0, 4, 8})
    for (int ii : {0, 5, 10}) {
      const POINT p = NodeScreen(ii, jj);
      FindGridNodeAtPoint(p.x, p.y, &i, &j);
      EXPECT_EQ(i, ii);
      EXPECT_EQ(j, jj);
    }
  gView.scale = 20.0;  // whole pixels between nodes
  ProjectStockGridToScreen();
  int tieAt = -1;  // a cell whose corners A and B lie an even number of pixels apart
  for (int k = 0; k < 10 && tieAt < 0; ++k)
    if ((NodeScreen(k + 1, 2).x - NodeScreen(k, 2).x) % 2 == 0) tieAt = k;
  ASSERT_GE(tieAt, 0);
  const POINT a = NodeScreen(tieAt, 2), b = NodeScreen(tieAt + 1, 2);
  FindGridNodeAtPoint((a.x + b.x) / 2, a.y, &i, &j);  // equally near A and B
  EXPECT_EQ(i, tieAt);
  EXPECT_EQ(j, 2);

  FindGridNodeAtPoint(kView.left, (kView.top + kView.bottom) / 2, &i, &j);  // on the view's edge
  EXPECT_EQ(i, -1);
  EXPECT_EQ(j, 0);
  const POINT far = NodeScreen(10, 0);
  FindGridNodeAtPoint(far.x + 3, far.y, &i, &j);  // beside the stock
  EXPECT_EQ(i, -1);

  // Tilted, the pick finds the cells nearest the viewer first: the front edge.
  MakeView(11, 9, 315.0f, 60.0f, 2);
  const POINT c = NodeScreen(10, 0);
  FindGridNodeAtPoint(c.x, c.y, &i, &j);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(j, 0);
}

TEST_F(Pick, CursorPickKeepsPointsAndHonoursTheSuppression) {
  MakeView(11, 9, 0.0f, 0.0f);
  gViewDrag.cursor = POINT{1, 2};
  const POINT p = NodeScreen(4, 3);
  PointAt(p);
  int i = -1, j = 0;
  PickStockCellAtCursor(main, &i, &j);
  EXPECT_EQ(i, 4);
  EXPECT_EQ(j, 3);
  EXPECT_EQ(gStockPick.nodeI, 4);
  EXPECT_EQ(gViewDrag.previousCursor.x, 1);
  EXPECT_EQ(gViewDrag.cursor.x, p.x);
  double q[3];
  ScreenToViewPlanePoint(p.x, p.y, q);
  EXPECT_EQ(gStockPick.viewPlanePoint[0], q[0]);

  gStockPick.suppressOnce = 1;
  PickStockCellAtCursor(main, &i, &j);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(gStockPick.nodeI, -1);
  EXPECT_EQ(gStockPick.suppressOnce, 0);
  EXPECT_EQ(gViewDrag.previousCursor.x, 1);
  PickStockCellAtCursor(main, &i, &j);
  EXPECT_EQ(i, 4);
}

TEST_F(Pick, MeasureRecordsEachNewPointOnce) {
  MakeView(11, 9, 0.0f, 0.0f);
  gWorkOrigin[0] = 1.0;
  H(2, 2) = 9.0f;
  H(6, 2) = H(6, 1) = H(6, 3) = 6.0f;
  gMouseMode = MOUSE_MODE_MEASURE;
  PickNode(2, 2);
  ASSERT_EQ(gRecordedPoints.count, 1);
  EXPECT_EQ(gRecordedPoints.points[0], (std::array<float, 3>{1.0f, 2.0f, 9.0f}));
  EXPECT_EQ(gMeasure.distance, 0.0);
  EXPECT_EQ(gMeasure.threePointRadius, 0.0);
  EXPECT_EQ(gRecordedPoints.lastNodeI, 2);
  EXPECT_EQ(gPlayedSounds, std::vector<int>{SOUND_WORK_SET});
  const POINT mark = NodeScreen(2, 2);
  EXPECT_EQ(WindowAt(POINT{mark.x - 2, mark.y}), gGdi.redPen->color);

  const POINT m2 = NodeScreen(2, 2);
  SetWindowPixel(POINT{m2.x - 2, m2.y}, RGB(1, 2, 3));
  PickNode(2, 2);  // the last point again: nothing at all
  EXPECT_EQ(gRecordedPoints.count, 1);
  EXPECT_EQ(gPlayedSounds.size(), 1u);
  EXPECT_EQ(WindowAt(POINT{m2.x - 2, m2.y}), RGB(1, 2, 3));

  PickNode(6, 2);
  ASSERT_EQ(gRecordedPoints.count, 2);
  EXPECT_DOUBLE_EQ(gMeasure.delta[0], 4.0);
  EXPECT_DOUBLE_EQ(gMeasure.delta[2], -3.0);
  EXPECT_DOUBLE_EQ(gMeasure.distance, 5.0);
  EXPECT_DOUBLE_EQ(gMeasure.radiusX, 2.1);  // a dip of 4 along X, flat along Y
  EXPECT_EQ(gMeasure.radiusY, FLAT_SECTION_RADIUS);
  PickNode(6, 6);
  EXPECT_GT(gMeasure.threePointRadius, 0.0);
  EXPECT_LT(gMeasure.threePointRadius, COLLINEAR_RADIUS);

  gRecordedPoints.count = RECORDED_POINTS_MAX;
  PickNode(3, 3);  // the full list starts again without this point
  EXPECT_EQ(gRecordedPoints.count, 0);
  PickNode(3, 4);
  EXPECT_EQ(gRecordedPoints.count, 1);

  MakeView(2, 5, 0.0f, 0.0f);  // two nodes wide: no section along X
  H(1, 1) = 9.0f;
  PickNode(1, 2);
  EXPECT_EQ(gMeasure.radiusX, FLAT_SECTION_RADIUS);
  EXPECT_NEAR(gMeasure.radiusY, -1.6, 1e-9);  // section -1, 0, 0 along Y
}

TEST_F(Pick, NcSearchAndCellStop) {
  MakeView(11, 9, 0.0f, 0.0f);
  ASSERT_TRUE(StockGridHasCutLineNumbers());
  gStockGrid.cutLineNumbers[5 + 4 * 11] = 1234;
  gMouseMode = MOUSE_MODE_NC_SEARCH;
  gMeasure.distance = 3.0;
  PickNode(5, 4);
  EXPECT_EQ(gInfoPanelState.pickedLineNo, 1234);
  EXPECT_EQ(gPlayedSounds, std::vector<int>{SOUND_TOUCH});
  EXPECT_EQ(gRecordedPoints.count, 0);
  EXPECT_EQ(gMeasure.distance, 0.0);

  PointAt(POINT{kView.left + 1, kView.top + 1});  // beside the stock
  PickStockPoint(main);
  EXPECT_EQ(gInfoPanelState.pickedLineNo, PICKED_LINE_NONE);

  gMouseMode = MOUSE_MODE_CELL_STOP;
  H(7, 1) = 3.5f;
  PickNode(7, 1);
  EXPECT_EQ(gStockPick.watchedNode, 7 + 1 * 11);
  EXPECT_EQ(gStockPick.watchedHeight, 3.5f);
  PointAt(POINT{kView.left + 1, kView.top + 1});
  PickStockPoint(main);
  EXPECT_EQ(gStockPick.watchedNode, gStockGrid.nodeCount + 1);
}

// The deviation from a basic model held in memory: a plain block 2 above the
// model draws the plus line to the model point; on the model itself none.
TEST_F(Pick, NcSearchDrawsTheDeviationLine) {
  MakeView(11, 9, 315.0f, 45.0f);
  std::vector<float> model(static_cast<size_t>(gStockGrid.nodeCount), 8.0f);
  gBasicModel.heights = model.data();
  gMouseMode = MOUSE_MODE_NC_SEARCH;
  const POINT from = NodeScreen(5, 4);
  const POINT to = Screen(5, 4, 8.0);
  ASSERT_GT(std::abs(to.y - from.y), 6);
  const POINT middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
  PickNode(5, 4);
  EXPECT_EQ(WindowAt(middle), gGdi.plusPen->color);

  std::fill(model.begin(), model.end(), 10.0f);
  SetWindowPixel(middle, RGB(1, 2, 3));
  PickNode(5, 4);
  EXPECT_EQ(WindowAt(middle), RGB(1, 2, 3));
  gBasicModel.heights = nullptr;
}

TEST(PickRadius, SectionsAndThreePoints) {
  struct Section {
    float d, e;
    double radius;
  };
  for (const Section s : {Section{1, 1, 1.0}, Section{-1, -1, -1.0}, Section{0.5f, 0.5f, 1.3},
                          Section{1, -1, FLAT_SECTION_RADIUS}, Section{0, 0, FLAT_SECTION_RADIUS}})
    EXPECT_NEAR(SectionRadius(s.d, s.e, 1.0, 1.0), s.radius, 1e-9) << s.d << " " << s.e;
  EXPECT_NEAR(SectionRadius(2, 2, 2.0, 4.0), 2.0, 1e-9);  // twice the pitch, twice the size
  EXPECT_GT(SectionRadius(1e-30f, 0, 1.0, 1.0), 1e29);  // nearly straight: huge, not wrapped

  const float a[3] = {-1, 0, 0}, b[3] = {0, 1, 0}, c[3] = {1, 2, 3};
  const double q[3] = {1, 0, 0}, onLine[3] = {2, 3, 6}, same[3] = {0, 1, 0};
  EXPECT_NEAR(ComputeThreePointRadius(a, b, q), 1.0, 1e-12);
  EXPECT_EQ(ComputeThreePointRadius(b, c, onLine), COLLINEAR_RADIUS);
  EXPECT_EQ(ComputeThreePointRadius(a, b, same), COLLINEAR_RADIUS);
  const double inYz[3] = {0, 0, -1};  // a circle in the YZ plane needs the second pair
  const float y1[3] = {0, -1, 0}, z1[3] = {0, 0, 1};
  EXPECT_NEAR(ComputeThreePointRadius(y1, z1, inYz), 1.0, 1e-12);
}
