#include "view/overlay_test_tool.h"
#include "view/redraw.h"
#include "view/render_test_view.h"
#include "view/tool_overlay.h"

namespace {

class ToolOverlay : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ResetOverlayInputs();
    MakeCanvas();
    MakeView(41, 41, 315, 45);
    window = GetDC(main);
    Fill(window, RGB(1, 2, 3));
    UseTool(MakeToolRecord(TOOL_FLAT, 10, 0, 20));  // tip, bottom edge, flute top, top at 30
  }
  void TearDown() override {
    ReleaseDC(main, window);
    ResetOverlayInputs();
    RenderTest::TearDown();
  }
  static void Fill(HDC dc, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &gCanvas.viewRect, b);
    DeleteObject(b);
  }
  static RECT BoxRect() {
    const ToolRedrawRect& t = gToolRedrawRect;
    return RECT{t.minX, t.minY, t.maxX + 1, t.maxY + 1};
  }
  HDC window = nullptr;
};

}  // namespace

// The cutting part in the tool-top pen, the part above the flute in the
// tool-side pen with its rim; everything drawn lies in the recorded box.
TEST_F(ToolOverlay, MeridiansInThePensOfTheirPartsInsideTheBox) {
  const COLORREF top = gGdi.toolTopPen->color, side = gGdi.toolSidePen->color;
  ASSERT_NE(top, side);
  gControlPoint = {20.0, 20.0, 5.0};
  DrawToolAtControlPoint(window);
  const POINT flute = Screen(25, 20, 15), above = Screen(25, 20, 27);
  EXPECT_TRUE(NearColour(window, flute.x, flute.y, top));
  EXPECT_TRUE(NearColour(window, above.x, above.y, side));
  const RECT box = BoxRect();
  const RECT& v = gCanvas.viewRect;
  const int inside = CountColour(window, box, top) + CountColour(window, box, side);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(CountColour(window, v, top) + CountColour(window, v, side), inside);
}

// Seen from straight above the rim is a circle and the box a square about the
// tool axis.
TEST_F(ToolOverlay, TopViewRimIsACircleAndTheBoxASquare) {
  gView.tilt = 0.0f;
  UpdateViewTransform();
  Reproject();
  gControlPoint = {20.0, 20.0, 5.0};
  DrawToolAtControlPoint(window);
  const POINT tip = Screen(20, 20, 5);
  const int r = static_cast<int>(gView.scale * 5.0);
  const ToolRedrawRect& t = gToolRedrawRect;
  EXPECT_EQ(t.minX, tip.x - r);
  EXPECT_EQ(t.maxX, tip.x + r);
  EXPECT_EQ(t.minY, tip.y - r);
  EXPECT_EQ(t.maxY, tip.y + r);
  const int d = static_cast<int>(r * 0.7071);
  EXPECT_TRUE(NearColour(window, tip.x + d, tip.y - d, gGdi.toolSidePen->color));
  EXPECT_TRUE(NearColour(window, tip.x - d, tip.y + d, gGdi.toolSidePen->color));
}

// A move copies the old box back from the back buffer (the old tool is gone)
// and draws the tool at its new place; the rest of the window is untouched.
TEST_F(ToolOverlay, RedrawToolAtErasesTheOldToolAndDrawsTheNew) {
  const double a[3] = {8.0, 8.0, 5.0}, b[3] = {32.0, 32.0, 5.0};
  RedrawToolAt(window, gCanvas.backDc, a);
  const RECT oldBox = BoxRect();
  const COLORREF top = gGdi.toolTopPen->color;
  ASSERT_GT(CountColour(window, oldBox, top), 0);
  RedrawToolAt(window, gCanvas.backDc, b);
  const RECT newBox = BoxRect();
  ASSERT_TRUE(IsRectEmpty(IntersectRects(oldBox, newBox)));
  const COLORREF back = GetPixel(gCanvas.backDc, oldBox.left + 1, oldBox.top + 1);
  for (int y = oldBox.top; y < oldBox.bottom + 2; ++y)
    for (int x = oldBox.left; x < oldBox.right; ++x)
      ASSERT_EQ(GetPixel(window, x, y), GetPixel(gCanvas.backDc, x, y)) << x << "," << y;
  EXPECT_NE(back, RGB(1, 2, 3));
  EXPECT_GT(CountColour(window, newBox, top), 0);
  EXPECT_EQ(GetPixel(window, oldBox.left - 2, oldBox.top - 2), RGB(1, 2, 3));
}

// Batch mode and an undefined tool draw nothing and keep the box.
TEST_F(ToolOverlay, NothingInBatchModeOrWithoutATool) {
  const double p[3] = {20.0, 20.0, 5.0};
  for (int c = 0; c < 2; ++c) {
    gBatchMode = c == 0;
    gCurrentTool.tool.defined = c == 0;
    gToolRedrawRect = ToolRedrawRect{};
    RedrawToolAt(window, gCanvas.backDc, p);
    DrawToolAtControlPoint(window);
    EXPECT_EQ(gToolRedrawRect.maxX, -999999);
    EXPECT_EQ(CountColour(window, gCanvas.viewRect, RGB(1, 2, 3)),
              (gCanvas.viewRect.right - gCanvas.viewRect.left) * (gCanvas.viewRect.bottom - gCanvas.viewRect.top));
  }
  gBatchMode = 0;
}
