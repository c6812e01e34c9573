/*
 * Checks the projection of a stock's grid nodes to screen points and the view settings it depends
 * on. MakeView builds a stock, centres and fits the view and projects once; the tests then change
 * heights, scale or centre and call Reproject, since the stored points do not follow such changes
 * by themselves. The results are read from gStockGrid (node points and wall outlines) and
 * gDrawLattice (visible range and bottom corners) and compared with single points projected on
 * their own. Further tests cover the fit, the way back from a pixel to a point, and recentring on
 * a picked node.
 */
#include <cstdlib>

#include "view/render_test_view.h"
#include "view/stock_pick.h"
#include "view/view_drag_state.h"

namespace {

class StockProjection : public RenderTest {
 protected:
  // MakeCanvas needs the main window the base class creates, and has to run before MakeView, whose
  // fit and projection use the view rectangle and the screen origin.
  void SetUp() override {
    RenderTest::SetUp();
    MakeCanvas();
  }
  // screenXY holds the x values of all nodes first and then all the y values. For 41 x 31 nodes,
  // node (5, 7) has its x at 5 + 7 * 41 = 292 and its y at 1271 + 292 = 1563.
  static std::int16_t SX(int i, int j) { return gStockGrid.screenXY[i + j * gStockGrid.nx]; }
  static std::int16_t SY(int i, int j) { return gStockGrid.screenXY[gStockGrid.nodeCount + i + j * gStockGrid.nx]; }
};

}  // namespace

// Single precision per node stays within a pixel of the double projection;
// the walls and the bottom corners use the double one.
TEST_F(StockProjection, GridPointsWallsAndCorners) {
  struct View {
    float azimuth, tilt;
    int perspective;
  };
  for (const View v : {View{315, 45, 1}, View{0, 0, 1}, View{90, 90, 1}, View{200, 30, 0}, View{120, 60, 1}}) {
    // The framework calls SetUp once per test, so the loop renews the fixture itself to keep one
    // view's settings out of the next.
    TearDown();
    SetUp();
    gView.perspective = v.perspective;
    MakeView(41, 31, v.azimuth, v.tilt);
    // Every third row slopes from height 10 down to 6 and the rows between stay flat, so a point
    // projected with a neighbouring row's height would show.
    for (int j = 0; j <= 30; j += 3)
      for (int i = 0; i <= 40; ++i) H(i, j) = static_cast<float>(10.0 - 0.1 * i);
    gStockGrid.state = STOCK_STATE_CUT;
    Reproject();
    const DrawLattice& L = gDrawLattice;
    for (int j = 0; j <= 30; ++j) {
      for (int i = 0; i <= 40; ++i) {
        std::int16_t x, y;
        ProjectPointShort(i, j, H(i, j), &x, &y);
        // A float and a double on either side of a pixel edge turn into neighbouring whole
        // numbers, hence the tolerance of one.
        EXPECT_LE(std::abs(SX(i, j) - x), 1) << v.azimuth << " " << i << "," << j;
        EXPECT_LE(std::abs(SY(i, j) - y), 1) << v.azimuth << " " << i << "," << j;
      }
    }
    const StockGrid& g = gStockGrid;
    // The outline first follows the top edge of the last row, one point per drawn column, and then
    // returns along the bottom: below the last column, then below the first. That order makes it a
    // closed polygon. The index k can serve as the node's column because the step is 1 here.
    for (int k = 0; k < L.drawnCols; ++k) {
      const POINT p = Screen(k, L.rowLastNode, H(k, L.rowLastNode));
      EXPECT_EQ(g.xWallOutline[k].x, p.x);
      EXPECT_EQ(g.xWallOutline[k].y, p.y);
    }
    const POINT lastX = Screen(40, L.rowLastNode, 0.0), firstX = Screen(0, L.rowLastNode, 0.0);
    EXPECT_EQ(g.xWallOutline[L.drawnCols].y, lastX.y);
    EXPECT_EQ(g.xWallOutline[L.drawnCols + 1].x, firstX.x);
    const POINT lastY = Screen(L.colLastNode, 30, 0.0);
    EXPECT_EQ(g.yWallOutline[L.drawnRows].x, lastY.x);
    const POINT far = Screen(40, 30, 0.0);
    EXPECT_EQ(L.bottomCorners[3][0], far.x);
    EXPECT_EQ(L.bottomCorners[3][1], far.y);
  }
}

TEST_F(StockProjection, VisibleRangeFollowsTheView) {
  MakeView(41, 31, 315.0f, 45.0f);
  // A reference to the global lattice, so the checks after each Reproject see the new range.
  const DrawLattice& L = gDrawLattice;
  EXPECT_EQ(L.minCol, 0);
  EXPECT_EQ(L.maxCol, 40);
  EXPECT_EQ(L.minRow, 0);
  EXPECT_EQ(L.maxRow, 30);
  // First and last cell may come in either order, so only the smaller and the larger are compared.
  // 41 nodes enclose 40 cells, hence 39.
  EXPECT_EQ(std::min(L.visColFirstCell, L.visColLastCell), 0);
  EXPECT_EQ(std::max(L.visColFirstCell, L.visColLastCell), 39);

  // Zoomed in on the far corner: the near nodes leave the view.
  gView.scale *= 4.0;
  SetRotationCenterAtNode(0, 30);
  Reproject();
  EXPECT_EQ(L.minCol, 0);
  EXPECT_LT(L.maxCol, 40);
  EXPECT_GT(L.maxRow, 0);
  EXPECT_GT(L.minRow, 0);

  // Nothing on screen: 0..0 everywhere.
  gView.centre = {5000.0, 5000.0, 0.0};
  Reproject();
  EXPECT_EQ(L.minCol, 0);
  EXPECT_EQ(L.maxCol, 0);
  EXPECT_EQ(L.minRow, 0);
  EXPECT_EQ(L.maxRow, 0);
  EXPECT_EQ(L.visColFirstCell, 0);
  EXPECT_EQ(L.visColLastCell, 0);
}

// After a pure zoom-in of a cut stock only the nodes of the old visible range
// are reprojected; a plain block is always reprojected whole.
TEST_F(StockProjection, ZoomInReprojectsOnlyTheOldVisibleRange) {
  MakeView(41, 31, 315.0f, 45.0f);
  gView.scale *= 4.0;
  SetRotationCenterAtNode(0, 30);
  gStockGrid.state = STOCK_STATE_CUT;
  Reproject();
  const DrawLattice& L = gDrawLattice;
  // The corner opposite the node the view is centred on. The assertion below makes sure it really
  // lies outside the old range; otherwise the unchanged point would prove nothing.
  const int outsideI = 40, outsideJ = 0;
  ASSERT_GT(outsideI, L.maxCol);
  const std::int16_t keptX = SX(outsideI, outsideJ), keptY = SY(outsideI, outsideJ);
  gView.scale *= 1.5;
  // Zooming in around a fixed centre cannot bring a node from outside into the picture, so its
  // outdated point does no harm. The flag holds for one projection, which clears it.
  gRedraw.zoomedIn = 1;
  Reproject();
  EXPECT_EQ(SX(outsideI, outsideJ), keptX);
  EXPECT_EQ(SY(outsideI, outsideJ), keptY);
  EXPECT_EQ(gRedraw.zoomedIn, 0);
  std::int16_t x, y;
  ProjectPointShort(0, 30, 10.0, &x, &y);
  EXPECT_LE(std::abs(SX(0, 30) - x), 1);

  gStockGrid.state = STOCK_STATE_BLOCK;
  gRedraw.zoomedIn = 1;
  gView.scale *= 1.5;
  Reproject();
  // The kept point dates from 4 times the fitted scale; the scale now is 4 * 1.5 * 1.5 = 9 times,
  // so a whole reprojection has to move it.
  EXPECT_NE(SX(outsideI, outsideJ), keptX);
}

TEST_F(StockProjection, FitFillsNinetyPercentOfTheView) {
  for (int target = 0; target <= 1; ++target) {
    TearDown();
    SetUp();
    // The target area has to be set after SetUp, which resets the settings, and before MakeView,
    // which does the fitting.
    if (target) {
      gDefineSettings.targetAreaOn = 1;
      const double box[6] = {10, 5, 0, 20, 15, 10};
      std::copy(box, box + 6, gDefineSettings.targetArea);
    }
    MakeView(41, 31, 315.0f, 45.0f);
    const double lo[3] = {target ? 10.0 : 0.0, target ? 5.0 : 0.0, 0.0};
    const double hi[3] = {target ? 20.0 : 40.0, target ? 15.0 : 30.0, 10.0};
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (int k = 0; k < 8; ++k) {
      // The three bits of k choose low or high for x, y and z. For the whole stock k = 5 gives
      // (40, 0, 10).
      const POINT p = Screen(k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]);
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The tighter direction limits the scale, so the larger of the two shares is the one that
    // should reach 0.9. The view rectangle is 300 by 300 pixels: 270 are expected, give or take 9.
    const double fill = std::max((maxX - minX) / double(gCanvas.viewWidth), (maxY - minY) / double(gCanvas.viewHeight));
    EXPECT_NEAR(fill, 0.9, 0.03) << target;
    EXPECT_GE(minX, kView.left) << target;
    EXPECT_LE(maxY, kView.bottom) << target;
  }
}

TEST_F(StockProjection, ScreenToViewPlanePointRoundTrips) {
  struct View {
    float azimuth, tilt;
  };
  for (const View v : {View{315, 45}, View{0, 0}, View{90, 90}, View{123.4f, 77.0f}, View{270, 10}}) {
    gView.perspective = 0;
    gView.azimuth = v.azimuth;
    gView.tilt = v.tilt;
    gView.scale = 3.7;
    gView.centre = {12.0, -4.0, 7.5};
    // No stock is made here, so nothing else brings the transform up to date with the angles,
    // scale and centre set above.
    UpdateViewTransform();
    for (const POINT p : {POINT{200, 100}, POINT{kView.left, kView.top}, POINT{419, 319}, POINT{271, 170}}) {
      double q[3];
      ScreenToViewPlanePoint(p.x, p.y, q);
      const POINT back = Screen(q[0], q[1], q[2]);
      EXPECT_EQ(back.x, p.x) << v.azimuth << "/" << v.tilt;
      EXPECT_EQ(back.y, p.y) << v.azimuth << "/" << v.tilt;
    }
    double c[3];  // the view centre is the rotation centre
    // The centre pixel is (270, 170), while the screen origin lies at (270.5, 170.5). Getting the
    // rotation centre back this closely means that a pixel stands for its middle, not its corner.
    ScreenToViewPlanePoint((kView.left + kView.right) / 2, (kView.top + kView.bottom) / 2, c);
    EXPECT_NEAR(c[0], 12.0, 1e-9);
    EXPECT_NEAR(c[2], 7.5, 1e-9);
  }
}

TEST_F(StockProjection, RecenterKeepsThePickedNodeOrCentresWithCtrl) {
  gView.azimuth = 90.0f;
  RecenterView(main);  // no stock: only the transform
  EXPECT_EQ(gView.azimuthDeg, 90.0);

  MakeView(41, 31, 315.0f, 45.0f);
  POINT cursor{SX(5, 7), SY(5, 7)};
  ClientToScreen(main, &cursor);
  SetCursorPos(cursor.x, cursor.y);
  const double scale = gView.scale;
  // The angle changes after the last projection, so the stored points still belong to the view at
  // 315 degrees. The pick therefore finds node (5, 7) where it was last drawn, and its height 10
  // becomes the centre's z.
  gView.azimuth = 0.0f;
  RecenterView(main);
  EXPECT_EQ(gRedraw.panelQuiet, 1);
  EXPECT_EQ(gView.sector, 0);
  EXPECT_EQ(gView.centre, (std::array<double, 3>{5.0, 7.0, 10.0}));
  EXPECT_EQ(gView.scale, scale);

  SetCursorPos(1, 1);  // beside the view: the centre stays
  RecenterView(main);
  EXPECT_EQ(gView.centre, (std::array<double, 3>{5.0, 7.0, 10.0}));

  // With Ctrl no node is needed: the cursor is still beside the view, yet the stock is centred and
  // the tiny scale is replaced by a fitted one. The expected 20.5 is half of 41 nodes at a pitch
  // of 1.
  gViewDrag.ctrlHeld = 1;
  gView.scale = 0.01;
  RecenterView(main);
  EXPECT_DOUBLE_EQ(gView.centre[0], 20.5);
  EXPECT_GT(gView.scale, 1.0);
}

// Every node of a row in one pass, as at full detail, leaves the points and
// the visible range the node-by-node projection leaves, in every kind of
// view and with part of the stock off the picture.
TEST_F(StockProjection, WholeRowsProjectAsNodeByNode) {
  struct View {
    float azimuth, tilt;
    int perspective;
    double zoom;
  };
  for (const View v : {View{315, 45, 1, 1}, View{0, 0, 1, 1}, View{90, 90, 1, 1}, View{200, 30, 0, 1},
                       View{120, 60, 1, 1}, View{315, 45, 1, 5}, View{200, 30, 0, 6}}) {
    SCOPED_TRACE(testing::Message() << v.azimuth << " " << v.tilt << " " << v.zoom);
    TearDown();
    SetUp();
    gView.perspective = v.perspective;
    MakeView(41, 31, v.azimuth, v.tilt);
    for (int j = 0; j <= 30; ++j)
      for (int i = 0; i <= 40; ++i) H(i, j) = static_cast<float>(10.0 - 0.1 * i + 0.37 * ((i * 7 + j * 3) % 5));
    gStockGrid.state = STOCK_STATE_CUT;
    gView.scale *= v.zoom;
    SetRotationCenterAtNode(3, 27);
    const StockGrid& g = gStockGrid;
    const DrawLattice& L = gDrawLattice;
    ASSERT_EQ(L.step, 1);
    // Selects the node-by-node path for the reference result. It has to go back to 0 before the
    // second projection, or that path would be compared with itself.
    gNodeByNodeProjection = 1;
    Reproject();
    gNodeByNodeProjection = 0;
    // Both the points and the range are copied, because the second projection writes to the same
    // array and lattice.
    const std::vector<std::int16_t> want(g.screenXY, g.screenXY + 2 * g.nodeCount);
    const int range[4] = {L.minCol, L.maxCol, L.minRow, L.maxRow};
    // Overwrites the reference points with a marker, so a node the whole-row pass left out could
    // not pass with its old value.
    std::fill(g.screenXY, g.screenXY + 2 * g.nodeCount, std::int16_t{-7});
    Reproject();
    EXPECT_EQ(std::vector<std::int16_t>(g.screenXY, g.screenXY + 2 * g.nodeCount), want);
    EXPECT_EQ(L.minCol, range[0]);
    EXPECT_EQ(L.maxCol, range[1]);
    EXPECT_EQ(L.minRow, range[2]);
    EXPECT_EQ(L.maxRow, range[3]);
    // Confirms that the zoomed cases really push columns out of the picture: the full range would
    // span 40.
    if (v.zoom > 1) {
      EXPECT_LT(range[1] - range[0], 40);  // the zoom leaves nodes off the picture
    }
  }
}
