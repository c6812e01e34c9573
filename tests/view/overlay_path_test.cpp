/*
 * Draws the path of the current NC block into the headless window and reads the pixels back. Each
 * test fills gNcBlock and the run mode, calls DrawCurrentBlockPath through Draw, and looks for the
 * pen colours either anywhere in the view or near projected points. A separate test checks the
 * vector arithmetic of PointOnToolCircle without drawing.
 */
#include <cmath>

#include "view/path_overlay.h"
#include "view/overlay_test_view.h"

namespace {

// Gives each line style a colour of its own, so a pixel's colour tells which pen drew it.
class PathOverlay : public OverlayView {
 protected:
  static constexpr COLORREF kSolid = RGB(200, 0, 0), kDot = RGB(0, 200, 0), kDashDot = RGB(0, 0, 200);
  void SetUp() override {
    OverlayView::SetUp();
    // DrawCurrentBlockPath takes no DC, so the window is installed as the paint DC. While the two
    // are equal, OverlayView::TearDown skips its ReleaseDC.
    gCanvas.paint.hdc = window;
    solid = CreatePen(PS_SOLID, 1, kSolid);
    dot = CreatePen(PS_DOT, 1, kDot);
    dashDot = CreatePen(PS_DASHDOT, 1, kDashDot);
    gDefineSettings.rapidFeedrate = 1000.0;
    gDefineSettings.movingPitch = 0.5;
    gRunMode = RUN_MODE_REAL_CUT;
  }
  void TearDown() override {
    DeleteObject(solid);
    DeleteObject(dot);
    DeleteObject(dashDot);
    OverlayView::TearDown();
  }
  void Draw() { DrawCurrentBlockPath(solid, dot, dashDot); }
  static void Line(int motion, double feed) {
    gNcBlock.motion = motion;
    gNcBlock.feed = feed;
    const double s[3] = {5, 5, 12}, e[3] = {35, 30, 12};
    for (int k = 0; k < 3; ++k) gNcBlock.start[k] = s[k], gNcBlock.end[k] = e[k];
  }
  HPEN solid = nullptr, dot = nullptr, dashDot = nullptr;
};

}  // namespace

// Rapids dotted, feeds solid, feeds at the rapid rate dash-dotted; with Shift
// held at the run start the rapid kinds leave no path and no construction mark.
TEST_F(PathOverlay, LinePensAndTheHiddenRapids) {
  struct Case {
    int motion;
    double feed;
    int hide;
    COLORREF expected;  // 0: nothing
  };
  const Case cases[] = {
      {MOTION_RAPID, 0, 0, kDot},     {MOTION_RAPID, 0, 1, 0},        {MOTION_LINEAR, 500, 0, kSolid},
      {MOTION_LINEAR, 500, 1, kSolid}, {MOTION_LINEAR, 1000, 0, kDashDot}, {MOTION_LINEAR, 1000, 1, 0},
  };
  gDefineSettings.constructionPoint = 1;
  const COLORREF mark = gGdi.constructionPen->color;
  for (const Case& c : cases) {
    // Pixels are counted over the whole view, so each case needs a freshly filled window;
    // otherwise the previous path would be counted too.
    TearDown();
    SetUp();
    gDefineSettings.constructionPoint = 1;
    gHideRapidPath = c.hide;
    Line(c.motion, c.feed);
    Draw();
    for (COLORREF colour : {kSolid, kDot, kDashDot})
      EXPECT_EQ(Count(colour) > 0, colour == c.expected) << c.motion << " " << c.feed << " " << c.hide;
    EXPECT_EQ(Count(mark) > 0, c.expected != 0) << c.motion << " " << c.feed << " " << c.hide;
  }
}

// Arcs run through their circle both ways; the tool-tip path lies the tool
// shift lower than the command-point path.
TEST_F(PathOverlay, ArcsFollowTheirCircleAndTheTipPathTheShift) {
  struct Case {
    int motion, runMode;
    double probeAngle, shiftDrop;
  };
  const Case cases[] = {{MOTION_CCW_ARC, RUN_MODE_TOOL_TIP_PATH, M_PI / 4, 4.0},
                        {MOTION_CW_ARC, RUN_MODE_TOOL_TIP_PATH, -M_PI / 4, 4.0},
                        {MOTION_CCW_ARC, RUN_MODE_COMMAND_POINT_PATH, M_PI / 4, 0.0}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    gRunMode = c.runMode;
    gCurrentTool.shift = 4.0f;
    NcBlock& b = gNcBlock;
    b.motion = c.motion;
    // The arc starts at angle 0 and turns 90 degrees, to (20, 30) counter-clockwise or (20, 10)
    // clockwise. The probe halfway along, at plus or minus 45 degrees, is about (27.1, 27.1) or
    // (27.1, 12.9). The mirrored probe lies on the same circle but off the arc, so it catches a
    // wrong turning direction.
    const double centre[3] = {20, 20, 14}, start[3] = {30, 20, 14};
    for (int k = 0; k < 3; ++k) b.centre[k] = centre[k], b.start[k] = start[k];
    b.startDirection[0] = 1.0;
    b.startRadius = b.endRadius = 10.0;
    b.arcAngle = M_PI / 2;
    b.arcLength = 10.0 * M_PI / 2;
    Draw();
    const POINT on = Screen(20 + 10 * std::cos(c.probeAngle), 20 + 10 * std::sin(c.probeAngle), 14 - c.shiftDrop);
    const POINT off = Screen(20 + 10 * std::cos(-c.probeAngle), 20 + 10 * std::sin(-c.probeAngle), 14 - c.shiftDrop);
    EXPECT_TRUE(NearColour(gCanvas.paint.hdc, on.x, on.y, kSolid)) << c.motion << " " << c.runMode;
    EXPECT_FALSE(NearColour(gCanvas.paint.hdc, off.x, off.y, kSolid)) << c.motion << " " << c.runMode;
  }
}

TEST_F(PathOverlay, PointOnToolCircle) {
  const double P[3] = {1, 2, 3}, U[3] = {1, 0, 0}, V[3] = {0, 0, 1}, W[3] = {0, -1, 0};
  double out[3] = {9, 9, 9};
  // The pair (3, 4) is scaled to unit length, (0.6, 0.8), and gives the direction in the U-V
  // plane. The result is P + 2 * (0.6 U + 0.8 V) + 0.5 W = (2.2, 1.5, 4.6).
  PointOnToolCircle(P, U, V, W, 2.0, 3.0, 4.0, 0.5, out);
  EXPECT_NEAR(out[0], 1 + 2 * 0.6, 1e-12);
  EXPECT_NEAR(out[1], 2 - 0.5, 1e-12);
  EXPECT_NEAR(out[2], 3 + 2 * 0.8, 1e-12);
  double kept[3] = {9, 9, 9};
  // The pair (0, 0) has no direction, so the output must keep what the caller put there.
  PointOnToolCircle(P, U, V, W, 2.0, 0.0, 0.0, 0.5, kept);
  EXPECT_EQ(kept[0], 9);
}

TEST_F(PathOverlay, NothingInBatchMode) {
  gBatchMode = 1;
  // The same line and feed do leave solid pixels in the pen test above, so their absence here is
  // due to batch mode.
  Line(MOTION_LINEAR, 500);
  Draw();
  gBatchMode = 0;
  EXPECT_EQ(Count(kSolid), 0);
}
