#include "view/axis_triad.h"
#include "view/overlay_test_view.h"

namespace {

using AxisOverlay = OverlayView;

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

}  // namespace

// Looking straight down with azimuth 0: X to the right, Y up, Z seen end-on
// (its letter left out); the letters sit 6 pixels beyond the axis ends.
TEST_F(AxisOverlay, TriadInTheViewCorner) {
  gDefineSettings.basicAxis = 0;
  gView.azimuth = 0.0f;
  gView.tilt = 0.0f;
  UpdateViewTransform();
  DrawViewAxisTriad(window);
  const POINT o{gCanvas.viewRect.left + 40, gCanvas.clientRect.bottom - 40};
  EXPECT_EQ(GetPixel(window, o.x + 15, o.y), kRed);
  EXPECT_EQ(GetPixel(window, o.x, o.y - 15), kRed);
  EXPECT_NE(GetPixel(window, o.x, o.y + 15), kRed);
  EXPECT_EQ(GetPixel(window, o.x + 36 - 3, o.y - 3), kRed);   // X letter stroke
  EXPECT_EQ(GetPixel(window, o.x - 3, o.y - 36 - 3), kRed);   // Y letter stroke
  EXPECT_EQ(Count(kGreen, gCanvas.viewRect), 0);
}

// The machine zero is green, a work origin elsewhere red; a work origin at the
// machine zero is drawn dotted red over the green; BASIC AXIS off draws neither.
TEST_F(AxisOverlay, OriginTriads) {
  struct Case {
    double origin[3];
    int basicAxis;
    bool green, redAtZero;
  };
  const Case cases[] = {{{10, 10, 5}, 1, true, false}, {{0, 0, 0}, 1, true, true}, {{10, 10, 5}, 0, false, false}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    gDefineSettings.basicAxis = c.basicAxis;
    for (int k = 0; k < 3; ++k) gWorkOrigin[k] = c.origin[k];
    gControlPoint = {-100.0, -100.0, 0.0};  // its cross out of sight
    DrawOriginAxes(window);
    const POINT zero = Screen(0, 0, 0);
    const double len = 30.0 / gView.scale;
    const POINT xEnd = Screen(len, 0, 0);
    const RECT alongX{std::min(zero.x, xEnd.x) - 1, std::min(zero.y, xEnd.y) - 1, std::max(zero.x, xEnd.x) + 2,
                      std::max(zero.y, xEnd.y) + 2};
    EXPECT_EQ(Count(kGreen, alongX) > 0, c.green);
    EXPECT_EQ(Count(kRed, alongX) > 0, c.redAtZero);
    const POINT w = Screen(c.origin[0] + len / 2, c.origin[1], c.origin[2]);
    if (!c.redAtZero) {
      EXPECT_EQ(NearColour(window, w.x, w.y, kRed), c.basicAxis == 1);
    }
  }
}

// The control point's red cross.
TEST_F(AxisOverlay, ControlPointCross) {
  gDefineSettings.basicAxis = 1;
  gWorkOrigin[0] = 5;
  gControlPoint = {10.0, 20.0, 3.0};
  DrawOriginAxes(window);
  const POINT c = Screen(15, 20, 3);
  EXPECT_EQ(GetPixel(window, c.x + 2, c.y), kRed);
  EXPECT_EQ(GetPixel(window, c.x, c.y + 2), kRed);
  EXPECT_EQ(GetPixel(window, c.x - 2, c.y), kRed);
}

TEST_F(AxisOverlay, NothingInBatchMode) {
  gBatchMode = 1;
  DrawViewAxisTriad(window);
  gBatchMode = 0;
  EXPECT_EQ(Count(kRed, gCanvas.viewRect), 0);
}
