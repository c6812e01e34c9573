#include "definitions/color_table.h"
#include "platform/canvas/text.h"
#include "view/overlay_test_tool.h"
#include "view/render_test_view.h"
#include "view/tool_display.h"
#include "view/tool_figure_draw.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kGround = RGB(1, 2, 3);

class ToolFigure : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ResetOverlayInputs();
    MakeCanvas();
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(200, 200);
    SelectObject(dc, bitmap);
    Clear();
  }
  void Clear() {
    HBRUSH b = CreateSolidBrush(kGround);
    const RECT all{0, 0, 200, 200};
    FillRect(dc, &all, b);
    DeleteObject(b);
  }
  void TearDown() override {
    DeleteDC(dc);
    DeleteObject(bitmap);
    ResetOverlayInputs();
    RenderTest::TearDown();
  }
  // The pot's tool as the tool display draws it: selected first, then drawn.
  void Draw(const ToolRecord& t, const ToolLengthRecord& len = {}, const ArborRecord& arbor = {}, float shift = 0,
            int pen = 0, int pot = 3) {
    UseTool(t, len, arbor);
    DrawToolFigure(dc, kRect, pot, t, len, arbor, shift, pen);
  }
  int Count(COLORREF c, const RECT& r) const { return CountColour(dc, r, c); }
  static constexpr RECT kRect{0, 0, 110, 160};  // x0 = 55, tip y0 = 155
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
};

}  // namespace

// A flat end mill of diameter 10 without length or holder: W 10, H 30, scale 5;
// its sides stand 25 pixels off the axis and reach 150 pixels above the tip.
TEST_F(ToolFigure, FlatMillToScale) {
  Draw(MakeToolRecord(TOOL_FLAT, 10, 0, 20));
  for (int y : {150, 100, 8}) {
    EXPECT_EQ(GetPixel(dc, 80, y), kWhite) << y;
    EXPECT_EQ(GetPixel(dc, 30, y), kWhite) << y;
  }
  EXPECT_EQ(GetPixel(dc, 60, 155), kWhite);  // the bottom
  EXPECT_NE(GetPixel(dc, 80, 3), kWhite);
  EXPECT_NE(GetPixel(dc, 55, 100), kWhite);
  EXPECT_EQ(Count(kWhite, RECT{110, 0, 200, 200}), 0);  // clipped to the rectangle
}

// Scale mode 2 shows the cutting end as high as it is wide: scale 10, so the
// sides stand 50 pixels off the axis and run out of the rectangle's top.
TEST_F(ToolFigure, CuttingEndScale) {
  gToolDisplay.figureScale = 2;
  Draw(MakeToolRecord(TOOL_FLAT, 10, 0, 20));
  EXPECT_EQ(GetPixel(dc, 105, 100), kWhite);
  EXPECT_EQ(GetPixel(dc, 105, 1), kWhite);
  EXPECT_EQ(Count(kWhite, RECT{0, 160, 200, 200}), 0);
}

// A ball's corner arc reaches the side at the corner centre height.
TEST_F(ToolFigure, BallCornerArc) {
  Draw(MakeToolRecord(TOOL_BALL, 10, 5, 20));
  // 45 degrees on the arc: (5 - 3.54, 5 - 3.54) mm from the centre (0, 5).
  EXPECT_TRUE(NearColour(dc, 55 + 18, 155 - 7, kWhite));
  EXPECT_TRUE(NearColour(dc, 55 - 18, 155 - 7, kWhite));
}

// A holder step is a grey polygon above the projection length; W grows to its
// diameter and H to its top.
TEST_F(ToolFigure, HolderStep) {
  Draw(MakeToolRecord(TOOL_FLAT, 10, 0, 15), MakeLength(LENGTH_KIND_LENGTH, 20),
       MakeArbor(ARBOR_KIND_ARBOR, {20}, {10}));  // W 20, H 30, scale 5
  EXPECT_EQ(GetPixel(dc, 55, 30), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, 30, 100), kWhite);
}

// The base point cross in the pen's colour at the shift, and the contact
// marks of the pot that last touched the stock.
TEST_F(ToolFigure, BasePointAndContactMarks) {
  gContact.toolNo = 3;
  gContact.minRadius = 2.0;
  gContact.minRadiusHeight = 1.0;
  gContact.maxRadius = 5.0;
  gContact.maxRadiusHeight = 4.0;
  Draw(MakeToolRecord(TOOL_FLAT, 10, 0, 20), {}, {}, 2.0f, 2);
  const COLORREF pen = static_cast<COLORREF>(gColors[COLOR_PEN2]);
  for (POINT p : {POINT{55, 145}, POINT{57, 147}, POINT{53, 143}, POINT{57, 143}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), pen) << p.x << "," << p.y;
  EXPECT_EQ(GetPixel(dc, 65, 150), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 66, 150), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 79, 135), RGB(255, 0, 0));
}

// The pot number shows, except for a temporary tool.
TEST_F(ToolFigure, PotNumberNotForATemporaryTool) {
  if (CanvasFontFile().empty()) GTEST_SKIP() << "no font";
  const RECT box{110 - 21, 160 - 11, 110, 160};
  Draw(MakeToolRecord(TOOL_FLAT, 10, 0, 20));
  EXPECT_GT(Count(RGB(0, 255, 255), box), 0);
  EXPECT_GT(Count(RGB(255, 255, 0), RECT{0, 0, 110, 15}), 0);
  Clear();
  gCurrentTool.temporary = 1;
  const ToolRecord t = MakeToolRecord(TOOL_FLAT, 10, 0, 20);
  BuildCuttingProfile(0);
  DrawToolFigure(dc, kRect, 0, t, {}, {}, 0, 0);
  EXPECT_EQ(Count(RGB(0, 255, 255), box), 0);
}

// An undefined pot, and batch mode, draw nothing.
TEST_F(ToolFigure, NothingForAnUndefinedToolOrInBatchMode) {
  ToolRecord undefined = MakeToolRecord(TOOL_FLAT, 10, 0, 20);
  undefined.defined = 0;
  DrawToolFigure(dc, kRect, 3, undefined, {}, {}, 0, 0);
  gBatchMode = 1;
  Draw(MakeToolRecord(TOOL_FLAT, 10, 0, 20));
  gBatchMode = 0;
  EXPECT_EQ(Count(kGround, RECT{0, 0, 200, 200}), 200 * 200);
}
