#include "view/redraw.h"
#include "view/overlay_test_view.h"
#include "view/tool_overlay.h"

namespace {

class ToolOverlay : public OverlayView {
 protected:
  void SetUp() override {
    OverlayView::SetUp();
    UseTool(MakeToolRecord(TOOL_FLAT, 10, 0, 20));  // tip, bottom edge, flute top, top at 30
  }
  static RECT BoxRect() {
    const ToolRedrawRect& t = gToolRedrawRect;
    return RECT{t.minX, t.minY, t.maxX + 1, t.maxY + 1};
  }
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
  const int inside = Count(top, box) + Count(side, box);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(Count(top, v) + Count(side, v), inside);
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
  ASSERT_GT(Count(top, oldBox), 0);
  RedrawToolAt(window, gCanvas.backDc, b);
  const RECT newBox = BoxRect();
  ASSERT_TRUE(IsRectEmpty(IntersectRects(oldBox, newBox)));
  const COLORREF back = GetPixel(gCanvas.backDc, oldBox.left + 1, oldBox.top + 1);
  for (int y = oldBox.top; y < oldBox.bottom + 2; ++y)
    for (int x = oldBox.left; x < oldBox.right; ++x)
      ASSERT_EQ(GetPixel(window, x, y), GetPixel(gCanvas.backDc, x, y)) << x << "," << y;
  EXPECT_NE(back, kGround);
  EXPECT_GT(Count(top, newBox), 0);
  EXPECT_EQ(GetPixel(window, oldBox.left - 2, oldBox.top - 2), kGround);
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
    EXPECT_EQ(Count(kGround, gCanvas.viewRect),
              (gCanvas.viewRect.right - gCanvas.viewRect.left) * (gCanvas.viewRect.bottom - gCanvas.viewRect.top));
  }
  gBatchMode = 0;
}

// Seen from above, a holder that narrows towards its top still leaves nothing
// behind when the tool moves: the box covers its widest ring.
TEST_F(ToolOverlay, TopViewMoveLeavesNoRingOfAWiderLowerHolderStep) {
  UseTool(MakeToolRecord(TOOL_FLAT, 10, 0, 20), MakeLength(LENGTH_KIND_LENGTH, 25),
          MakeArbor(ARBOR_KIND_ARBOR, {30, 20}, {5, 5}));
  gView.tilt = 0.0f;
  UpdateViewTransform();
  Reproject();
  const RECT& v = gCanvas.viewRect;
  BitBlt(window, v.left, v.top, v.right - v.left, v.bottom - v.top, gCanvas.backDc, v.left, v.top, SRCCOPY);
  const double a[3] = {12.0, 20.0, 5.0}, b[3] = {30.0, 20.0, 5.0};
  RedrawToolAt(window, gCanvas.backDc, a);
  const POINT tip = Screen(12, 20, 5);
  EXPECT_EQ(gToolRedrawRect.maxX - tip.x, static_cast<int>(gView.scale * 15.0));
  RedrawToolAt(window, gCanvas.backDc, b);
  const RECT box = BoxRect();
  int stale = 0;
  for (int y = v.top; y < v.bottom; ++y)
    for (int x = v.left; x < v.right; ++x)
      if (!PtInRect(box, POINT{x, y})) stale += GetPixel(window, x, y) != GetPixel(gCanvas.backDc, x, y);
  EXPECT_EQ(stale, 0);
}

// The attachment's square sections stand on top of the profile in the
// attachment pen, and the box holds them.
TEST_F(ToolOverlay, AttachmentSectionsAboveTheTool) {
  UseTool(MakeToolRecord(TOOL_FLAT, 10, 0, 20), MakeLength(LENGTH_KIND_LENGTH, 25));
  gMachine.attachmentCount = 1;
  gCurrentTool.attachment.kind = 1;
  gCurrentTool.attachment.stepCount = 1;
  gCurrentTool.attachment.widths[0] = 16;
  gCurrentTool.attachment.heights[0] = 6;
  BuildCuttingProfile(0);
  BuildToolShape(gCurrentTool.arbor);
  const COLORREF pen = gGdi.attachmentPen->color;
  ASSERT_NE(pen, gGdi.toolSidePen->color);
  gControlPoint = {20.0, 20.0, 0.0};
  DrawToolAtControlPoint(window);
  ASSERT_EQ(gToolShape.sectionCount, 1);
  const POINT corner = Screen(28, 12, 25), topCorner = Screen(28, 12, 31);
  EXPECT_TRUE(NearColour(window, corner.x, corner.y, pen));
  EXPECT_TRUE(NearColour(window, (corner.x + topCorner.x) / 2, (corner.y + topCorner.y) / 2, pen));
  EXPECT_EQ(Count(pen, BoxRect()), Count(pen, gCanvas.viewRect));
}

