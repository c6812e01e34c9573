// The view and light drags and the wheel on a headless window: steps, dead
// zone, wraps and limits, zoom factors, and a pan that keeps the stock under
// the cursor.
#include <gtest/gtest.h>

#include <cmath>

#include "view/render_test_view.h"
#include "view/view_drag_state.h"
#include "view/view_navigation.h"

namespace {

// Starts each test with the view at azimuth 315 and tilt 45 and the last cursor position at (200,
// 150). The view centre (300, 200) sets the drag scale: a sideways drag makes 72 steps per 300
// pixels, an up or down drag 36 per 200, and a step is 2.5 degrees.
class NavigateDrag : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    MakeCanvas();
    MakeView(21, 11, 315.0f, 45.0f);
    ResetViewDragStateGlobals();
    gCanvas.viewCentreX = 300;
    gCanvas.viewCentreY = 200;
    gRedraw = ViewRedrawState{};
    gViewDrag.cursor = POINT{200, 150};
  }
  // The distance dragged runs from gViewDrag.cursor to (x, y), so a test that needs a known
  // distance sets the cursor first.
  void Drag(int mode, int x, int y) {
    gMouseMode = mode;
    DragViewRotateZoomPan(main, x, y);
  }
};

}  // namespace

TEST_F(NavigateDrag, RotationStepsDeadZoneAndWraps) {
  Drag(MOUSE_MODE_ROTATE, 205, 150);  // 5 * 72 / 300 + 0.5 = 1.7: one step
  EXPECT_FLOAT_EQ(gView.azimuth, 317.5f);
  EXPECT_EQ(gView.azimuthDeg, 317.5);
  EXPECT_EQ(gViewDrag.spinStep, 1);
  EXPECT_EQ(gViewDrag.spinAxis, 1);
  EXPECT_EQ(gViewDrag.cursor.x, 205);
  EXPECT_EQ(gRedraw.rotated, 1);
  EXPECT_EQ(gRedraw.renderPending, 1);

  gRedraw = ViewRedrawState{};
  // Two pixels give 2 * 72 / 300 + 0.5 = 0.98, which truncates to no step. The stored cursor stays
  // at 205, so slow movement adds up: at 208 the distance would be 3 and the result 1.22, one
  // step.
  Drag(MOUSE_MODE_ROTATE, 207, 151);  // passes the dead zone, makes no step
  EXPECT_EQ(gViewDrag.spinStep, 0);
  EXPECT_EQ(gViewDrag.cursor.x, 205);
  EXPECT_EQ(gRedraw.rotated, 0);
  Drag(MOUSE_MODE_ROTATE, 206, 151);  // inside the dead zone
  EXPECT_EQ(gViewDrag.cursor.x, 205);
  EXPECT_FLOAT_EQ(gView.azimuth, 317.5f);

  struct Wrap {
    float from;
    int dx;
    float to;
  };
  // One step from 357.5 would reach 360 and must read 0; one step back from 0 must read 357.5.
  for (const Wrap w : {Wrap{357.5f, 5, 0.0f}, Wrap{0.0f, -5, 357.5f}}) {
    gView.azimuth = w.from;
    UpdateViewTransform();
    gViewDrag.cursor = POINT{200, 150};
    Drag(MOUSE_MODE_ROTATE, 200 + w.dx, 150);
    EXPECT_FLOAT_EQ(gView.azimuth, w.to) << w.from;
  }
}

TEST_F(NavigateDrag, TiltStopsAtItsLimits) {
  Drag(MOUSE_MODE_ROTATE, 200, 160);  // down 10: 10 * 36 / 200 + 0.5 = 2 steps lower
  EXPECT_FLOAT_EQ(gView.tilt, 40.0f);
  EXPECT_EQ(gViewDrag.spinStep, -2);
  EXPECT_EQ(gViewDrag.spinAxis, 2);

  gView.tilt = 90.0f;
  UpdateViewTransform();
  gRedraw = ViewRedrawState{};
  // Set to the other axis beforehand, so the check below shows that a tilt stopped at its limit
  // leaves the spin axis alone. The step count and the cursor still advance, but no redraw is
  // requested.
  gViewDrag.spinAxis = 1;
  gViewDrag.cursor = POINT{200, 150};
  Drag(MOUSE_MODE_ROTATE, 200, 140);  // upwards at the limit
  EXPECT_FLOAT_EQ(gView.tilt, 90.0f);
  EXPECT_EQ(gViewDrag.spinStep, 2);
  EXPECT_EQ(gViewDrag.spinAxis, 1);
  EXPECT_EQ(gViewDrag.cursor.y, 140);
  EXPECT_EQ(gRedraw.rotated, 0);
  EXPECT_EQ(gRedraw.renderPending, 0);

  gView.tilt = 1.0f;
  UpdateViewTransform();
  gViewDrag.cursor = POINT{200, 150};
  // Down 30 gives 30 * 36 / 200 + 0.5 = 5.9, so five steps or 12.5 degrees, more than the one
  // degree left; the tilt ends at 0 and not below.
  Drag(MOUSE_MODE_ROTATE, 200, 180);
  EXPECT_FLOAT_EQ(gView.tilt, 0.0f);
}

TEST_F(NavigateDrag, ZoomByDragAndWheel) {
  const double s = gView.scale;
  // Any nonzero value will do; the zoom has to clear it.
  gViewDrag.lastMoveTick = 77;
  Drag(MOUSE_MODE_ZOOM, 230, 150);  // 1.1^(20 * 30 / 300)
  EXPECT_NEAR(gView.scale, s * 1.21, 1e-9 * s);
  EXPECT_EQ(gRedraw.zoomedIn, 1);
  EXPECT_EQ(gRedraw.rotated, 0);
  EXPECT_EQ(gViewDrag.lastMoveTick, 0u);
  // Measured from 230, where the first drag left the cursor, this is 30 pixels back and undoes the
  // factor 1.21 exactly.
  Drag(MOUSE_MODE_ZOOM, 200, 150);
  EXPECT_NEAR(gView.scale, s, 1e-9 * s);
  EXPECT_EQ(gRedraw.zoomedOut, 1);

  gRedraw = ViewRedrawState{};
  // Each wheel notch is a factor of 1.1, so three give 1.331 and three back divide it out again.
  ZoomViewByWheel(main, 3);
  EXPECT_NEAR(gView.scale, s * 1.331, 1e-9 * s);
  EXPECT_EQ(gRedraw.zoomedIn, 1);
  ZoomViewByWheel(main, -3);
  EXPECT_NEAR(gView.scale, s, 1e-9 * s);
  EXPECT_EQ(gRedraw.zoomedOut, 1);
  EXPECT_EQ(gRedraw.panelQuiet, 1);
}

TEST_F(NavigateDrag, PanKeepsTheStockUnderTheCursor) {
  for (const float azimuth : {315.0f, 0.0f, 123.0f}) {
    // Without perspective a pan shifts every point by the same number of pixels, whatever its
    // depth.
    gView.perspective = 0;
    gView.azimuth = azimuth;
    UpdateViewTransform();
    gViewDrag.cursor = POINT{200, 150};
    double q[3];
    // The point under the cursor is taken before the drag, because the pan changes the transform.
    // Projected again afterwards, it must land where the cursor went, give or take a pixel of
    // rounding.
    ScreenToViewPlanePoint(200, 150, q);
    Drag(MOUSE_MODE_PAN, 260, 110);
    const POINT p = Screen(q[0], q[1], q[2]);
    EXPECT_NEAR(p.x, 260, 1) << azimuth;
    EXPECT_NEAR(p.y, 110, 1) << azimuth;
    EXPECT_EQ(gViewDrag.lastMoveTick, 0u);
    EXPECT_EQ(gRedraw.rotated, 1);
  }
}

TEST_F(NavigateDrag, NothingWithoutAStock) {
  gStockGrid.state = STOCK_STATE_NONE;
  const float a = gView.azimuth;
  Drag(MOUSE_MODE_ROTATE, 260, 150);
  DragLightDirection(main, 260, 150);
  EXPECT_EQ(gView.azimuth, a);
  // The cursor stays put as well, so both drags give up before they record the new position.
  EXPECT_EQ(gViewDrag.cursor.x, 200);
}

TEST_F(NavigateDrag, LightTurnsAndTilts) {
  gLight.azimuth = 0.0;
  gLight.polar = 45.0;
  UpdateLightDirection(LIGHT_FROM_ANGLES);
  DragLightDirection(main, 195, 150);  // one step back wraps
  EXPECT_DOUBLE_EQ(gLight.azimuth, 357.5);
  EXPECT_EQ(gViewDrag.spinAxis, 1);
  EXPECT_NEAR(gLight.polar, 45.0, 1e-6);

  // Seen from azimuth 0, a light at 45 degrees in the plane across the
  // screen's left-right direction tilts from 45 to 50.
  gView.azimuth = 0.0f;
  UpdateViewTransform();
  gLight.direction = {0.0, std::sqrt(0.5), std::sqrt(0.5)};
  // The direction was written directly, so the angles must be derived from it before the drag
  // works on them.
  DeriveLightAngles();
  gViewDrag.cursor = POINT{200, 150};
  DragLightDirection(main, 200, 140);  // up 10: two steps
  EXPECT_EQ(gViewDrag.spinStep, 2);
  EXPECT_EQ(gViewDrag.spinAxis, 2);
  EXPECT_NEAR(gLight.planeTilt, 50.0, 1e-4);
  const auto& d = gLight.direction;
  // Tilting must keep the direction a unit vector.
  EXPECT_NEAR(std::hypot(d[0], d[1], d[2]), 1.0, 1e-6);
  EXPECT_EQ(gViewDrag.cursor.y, 140);

  // A light along the screen's left-right direction has no plane to tilt in.
  gLight.direction = {1.0, 0.0, 0.0};
  DeriveLightAngles();
  gViewDrag.cursor = POINT{200, 150};
  DragLightDirection(main, 200, 140);
  EXPECT_EQ(gLight.direction, (std::array<double, 3>{1.0, 0.0, 0.0}));
  // Unlike the successful tilt above, a refused one does not take over the new cursor position.
  EXPECT_EQ(gViewDrag.cursor.y, 150);
}

TEST_F(NavigateDrag, OutlineBoxAndLightLineDraw) {
  // A different pen is selected first, so the check after the call proves that the outline
  // selected its own pen and left it in the DC.
  SelectObject(gCanvas.backDc, gGdi.nullPen);
  DrawStockOutlineBox(gCanvas.backDc);
  EXPECT_EQ(gCanvas.backDc->pen, gGdi.redDotWidePen);
  int reddish = 0;
  for (int y = kView.top; y < kView.bottom; ++y)
    for (int x = kView.left; x < kView.right; ++x)
      if (GetPixel(gCanvas.backDc, x, y) == gGdi.redDotWidePen->color) ++reddish;
  // A loose lower bound, since the lines are dotted and their exact pixel count is of no interest.
  EXPECT_GT(reddish, 100);
  DrawLightDirection(gCanvas.backDc, 0);
  EXPECT_EQ(gCanvas.backDc->pen, gGdi.redDotPen);
  EXPECT_EQ(gCanvas.backDc->bkMode, TRANSPARENT);
}
