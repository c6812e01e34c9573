/*
 * Renders small stock blocks and checks single pixels of the result. A test makes the canvas and
 * view, edits the shared stock and settings globals and calls Render; Snap then saves the view as
 * a PNG and reads it back for At, which looks up the pixel under a projected stock point. Expected
 * colours are BrushColor of a shade level plus the offset of its colour band. The last test
 * instead goes through the window's paint message and reads the window.
 */
#include <cmath>

#include "view/render_test_view.h"

namespace {

class StockRender : public RenderTest {
 protected:
  // The view as a PNG file, read back; the colour at a client pixel of it.
  COLORREF At(POINT p) {
    const int w = kView.right - kView.left;
    // A point outside the view gives a value with its top byte set, which no RGB colour has, so
    // the comparison fails.
    if (p.x < kView.left || p.x >= kView.right || p.y < kView.top || p.y >= kView.bottom) return 0xFFFFFFFF;
    return png[(p.y - kView.top) * w + (p.x - kView.left)];
  }
  void Snap(const char* name) {
    png = SaveAndReadView(folder.path / name);
    ASSERT_FALSE(png.empty()) << name;
  }
  // A pocket 5 mm deep over nodes 10..20 x 10..20 of a 41 x 31 stock.
  void CutPocket() {
    for (int j = 10; j <= 20; ++j)
      for (int i = 10; i <= 20; ++i) H(i, j) = 5.0f;
    gStockGrid.state = STOCK_STATE_CUT;
    Reproject();
  }
  // Level is given unit vectors, so a raw slope normal is scaled first: (5, 0, 1) has length 5.10
  // and becomes (0.98, 0, 0.20).
  static int SlopeLevel(float ax, float ay, float az) {
    const float len = std::sqrt(ax * ax + ay * ay + az * az);
    return Level(ax / len, ay / len, az / len);
  }

  RenderTempFolder folder;
  std::vector<COLORREF> png;
};

}  // namespace

TEST_F(StockRender, PlainBlockShowsTopAndTwoFrontFaces) {
  MakeCanvas();
  MakeView(41, 31, 315.0f, 45.0f);
  Render();
  Snap("block.png");
  const int top = gDrawLattice.topShade;
  EXPECT_EQ(At(Screen(20, 15, 10)), BrushColor(top));
  EXPECT_EQ(At(Screen(20, 0, 5)), BrushColor(Level(0, -1, 0)));
  EXPECT_EQ(At(Screen(40, 15, 5)), BrushColor(Level(1, 0, 0)));
  EXPECT_EQ(At(POINT{kView.left + 2, kView.top + 2}), static_cast<COLORREF>(gColors[COLOR_BACKGROUND]));

  // The same block as a detailed grid looks the same at those points.
  gStockGrid.markState = 2;
  Render();
  Snap("block-grid.png");
  EXPECT_EQ(At(Screen(20, 15, 10)), BrushColor(top));
  EXPECT_EQ(At(Screen(20, 0, 5)), BrushColor(Level(0, -1, 0)));
  EXPECT_EQ(At(Screen(40, 15, 5)), BrushColor(Level(1, 0, 0)));

  // Seen from the other side the other two faces show; a marked block is penki.
  gStockGrid.markState = 0;
  P(0, 0) = PAINT_PENKI;
  gView.azimuth = 135.0f;
  UpdateViewTransform();
  Reproject();
  Render();
  Snap("block-135.png");
  EXPECT_EQ(At(Screen(20, 15, 10)), BrushColor(SHADE_BAND_PENKI + top));
  EXPECT_EQ(At(Screen(20, 30, 5)), BrushColor(Level(0, 1, 0)));
  EXPECT_EQ(At(Screen(0, 15, 5)), BrushColor(Level(-1, 0, 0)));
}

TEST_F(StockRender, PocketFloorWallsDiscolorationAndAlarm) {
  MakeCanvas();
  MakeView(41, 31, 315.0f, 45.0f);
  CutPocket();
  Render();
  Snap("pocket.png");
  const int top = gDrawLattice.topShade;
  // Between i 9 and 10 the height falls by 5 over one cell, which gives the normal (5, 0, 1);
  // between j 20 and 21 it rises by 5, which gives (0, -5, 1). The points at 9.5 and 20.5 with
  // height 7.5 lie halfway up these walls.
  const int wallX = SlopeLevel(5, 0, 1), wallY = SlopeLevel(0, -5, 1);
  EXPECT_EQ(At(Screen(15, 15, 5)), BrushColor(top));
  EXPECT_EQ(At(Screen(9.5, 15.5, 7.5)), BrushColor(wallX));
  EXPECT_EQ(At(Screen(15.5, 20.5, 7.5)), BrushColor(wallY));
  EXPECT_EQ(At(Screen(30, 25, 10)), BrushColor(top));
  EXPECT_EQ(At(Screen(20, 0, 5)), BrushColor(Level(0, -1, 0)));

  // The floor at 5 lies within 4..6 and the top at 10 does not; the wall keeps its plain shade
  // although its foot reaches into the range.
  gDefineSettings.discolorationMode = 1;
  gDefineSettings.discolorationLower = 4.0f;
  gDefineSettings.discolorationUpper = 6.0f;
  Render();
  Snap("pocket-discolored.png");
  EXPECT_EQ(At(Screen(15, 15, 5)), BrushColor(SHADE_BAND_DISCOLOR + top));
  EXPECT_EQ(At(Screen(9.5, 15.5, 7.5)), BrushColor(wallX));
  EXPECT_EQ(At(Screen(30, 25, 10)), BrushColor(top));

  // The alarm band colours every cell, never the stock's walls.
  gCutHighlight = CUT_HIGHLIGHT_ALARM;
  Render();
  Snap("pocket-alarm.png");
  // Discoloration is still switched on, so the floor also shows that the alarm band takes
  // precedence over it.
  EXPECT_EQ(At(Screen(15, 15, 5)), BrushColor(SHADE_BAND_ALARM + top));
  EXPECT_EQ(At(Screen(9.5, 15.5, 7.5)), BrushColor(SHADE_BAND_ALARM + wallX));
  EXPECT_EQ(At(Screen(30, 25, 10)), BrushColor(SHADE_BAND_ALARM + top));
  EXPECT_EQ(At(Screen(20, 0, 5)), BrushColor(Level(0, -1, 0)));
}

TEST_F(StockRender, PaintedRegionsByColourMode) {
  struct Case {
    int colorMode;
    uint8_t paintA, paintB;
    int bandA, bandB;
    const char* file;
  };
  // A band is 50 levels wide, so number 2 starts at 50 + 50 * 2 = 150. Colour mode 0 goes by the
  // number stored above the lowest bit and ignores the cut direction; mode 1 goes by the
  // direction, and there penki wins over it.
  const Case cases[] = {
      {0, 2 << 1, PAINT_PENKI, 50 + 50 * 2, SHADE_BAND_PENKI, "tool-pen.png"},
      {0, 7 << 1 | PAINT_UP_CUT, 0, 50 + 50 * 7, SHADE_BAND_WORK, "tool-pen-7.png"},
      {1, 2 << 1 | PAINT_UP_CUT, PAINT_VERTICAL_CUT, 50 + 50 * 1, 50 + 50 * 3, "cut-direction.png"},
      {1, PAINT_DOWN_CUT, PAINT_PENKI | PAINT_DOWN_CUT, 50 + 50 * 2, SHADE_BAND_PENKI, "cut-direction-2.png"},
  };
  for (const Case& c : cases) {
    // The framework runs these once per test, so each case resets the fixture by hand to start
    // without the previous paint.
    TearDown();
    SetUp();
    gDefineSettings.colorMode = c.colorMode;
    MakeCanvas();
    MakeView(41, 31, 315.0f, 45.0f);
    gStockGrid.markState = 2;
    for (int j = 5; j <= 15; ++j)
      for (int i = 5; i <= 15; ++i) P(i, j) = c.paintA;
    for (int j = 5; j <= 15; ++j)
      for (int i = 25; i <= 35; ++i) P(i, j) = c.paintB;
    Render();
    Snap(c.file);
    const int top = gDrawLattice.topShade;
    EXPECT_EQ(At(Screen(10, 10, 10)), BrushColor(c.bandA + top)) << c.file;
    EXPECT_EQ(At(Screen(30, 10, 10)), BrushColor(c.bandB + top)) << c.file;
    EXPECT_EQ(At(Screen(20, 25, 10)), BrushColor(top)) << c.file;
  }
  // The bands themselves follow the colour mode: level 25 is the colour.
  EXPECT_EQ(BrushColor(50 + 50 * 2 + 25), static_cast<COLORREF>(gColors[COLOR_DOWN_CUT]));
}

TEST_F(StockRender, WireframeDrawsTheLatticeLines) {
  MakeCanvas();
  // The last argument draws every second node, so even coordinates fall on lines and (31, 25) lies
  // between them.
  MakeView(41, 31, 315.0f, 45.0f, 2);
  gDefineSettings.meshMode = 1;
  CutPocket();
  Render();
  Snap("mesh.png");
  const COLORREF work = gColors[COLOR_WORK], background = gColors[COLOR_BACKGROUND];
  EXPECT_EQ(At(Screen(30, 24, 10)), work);        // a drawn node
  EXPECT_EQ(At(Screen(31, 25, 10)), background);  // the middle of a drawn cell
  EXPECT_EQ(At(Screen(14, 14, 5)), work);      // on the pocket floor
  EXPECT_EQ(At(Screen(40, 0, 5)), work);       // the near vertical edge
}

TEST_F(StockRender, PaintCycleRendersIntoTheBackBufferAndCopiesIt) {
  MakeCanvas();
  MakeView(41, 31, 315.0f, 45.0f);
  CutPocket();
  gRedraw.renderPending = 1;
  InvalidateRect(main, nullptr, 1);
  // UpdateWindow has the paint message handled before it returns, so the pixel can be read at once
  // without a call of Render here.
  UpdateWindow(main);
  HDC window = GetDC(main);
  const POINT floor = Screen(15, 15, 5);
  EXPECT_EQ(GetPixel(window, floor.x, floor.y), BrushColor(gDrawLattice.topShade));
  EXPECT_EQ(gRedraw.renderPending, 0);
  ReleaseDC(main, window);
}
