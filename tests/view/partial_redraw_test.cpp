#include <algorithm>
#include <random>

#include "kernel/node_update.h"
#include "kernel/program_flags.h"
#include "kernel/run_mode.h"
#include "platform/os/clock.h"
#include "view/cell_walk.h"
#include "view/cut_highlight.h"
#include "view/overlay_test_tool.h"
#include "view/redraw.h"
#include "view/render_test_view.h"

namespace {

class PartialRedraw : public RenderTest {
 protected:
  // Lowers the nodes within radius of (cx, cy) to the tool's ball bottom,
  // paints them, and reprojects them as the cutting kernel does.
  void Cut(double cx, double cy, double radius, double tipZ, uint8_t paint) {
    StockGrid& g = gStockGrid;
    for (int j = 0; j <= g.maxJ; ++j) {
      for (int i = 0; i <= g.maxI; ++i) {
        const double dx = i * g.pitch - cx, dy = j * g.pitch - cy, r2 = dx * dx + dy * dy;
        if (r2 > radius * radius) continue;
        const float z = static_cast<float>(tipZ + radius - std::sqrt(radius * radius - r2));
        const int idx = i + j * g.nx;
        if (!(z < g.heights[idx])) continue;
        g.heights[idx] = z;
        g.paint[idx] = paint;
        ReprojectNode(i, j, idx, z);
      }
    }
    g.state = STOCK_STATE_CUT;
  }

  // A fresh cut stock of nx x ny nodes seen from (azimuth, tilt), zoomed in
  // by zoom about the view's centre, and its full render.
  void Start(int nx, int ny, float azimuth, float tilt, int perspective, int step, double zoom = 1.0) {
    TearDown();
    SetUp();
    gView.perspective = perspective;
    MakeCanvas();
    MakeView(nx, ny, azimuth, tilt, step);
    gStockGrid.state = STOCK_STATE_CUT;
    gView.eyeDistance = 400.0;
    if (zoom != 1.0) {
      gView.scale *= zoom;
      ComputeDisplayStep(0);
    }
    Reproject();
    Render();
  }

  // A cut of random place, radius (from minRadius to 6) and depth below the
  // top, with random paint, into a fresh dirty rectangle.
  void RandomCut(std::mt19937& random, double minRadius, double minDepth, double maxDepth) {
    const StockGrid& g = gStockGrid;
    std::uniform_real_distribution<double> x(-3.0, g.maxI * g.pitch + 3.0), y(-3.0, g.maxJ * g.pitch + 3.0);
    std::uniform_real_distribution<double> r(minRadius, 6.0), depth(minDepth, maxDepth);
    std::uniform_int_distribution<int> paint(0, 255);
    ResetDirtyRect();
    const double cx = x(random), cy = y(random), radius = r(random);
    Cut(cx, cy, radius, 10.0 - depth(random) - radius, static_cast<uint8_t>(paint(random)));
  }

  // The dirty rectangle grown by g on every side and widened to every corner
  // of the visible cells that have a corner inside it.
  static RECT Reach(const DirtyRect& d, int g) {
    const StockGrid& s = gStockGrid;
    RECT r{d.minX - g, d.minY - g, d.maxX + g, d.maxY + g};
    ForEachVisibleCell([&](const CellRef& c) {
      const int corners[4] = {c.i + c.j * s.nx, c.i + c.di + c.j * s.nx, c.i + (c.j + c.dj) * s.nx,
                              c.i + c.di + (c.j + c.dj) * s.nx};
      auto x = [&](int k) { return static_cast<int>(s.screenXY[k]); };
      auto y = [&](int k) { return static_cast<int>(s.screenXY[s.nodeCount + k]); };
      bool touches = false;
      for (int k : corners) touches |= x(k) >= d.minX && x(k) <= d.maxX && y(k) >= d.minY && y(k) <= d.maxY;
      if (!touches) return;
      for (int k : corners) {
        r.left = std::min(r.left, x(k)), r.right = std::max(r.right, x(k));
        r.top = std::min(r.top, y(k)), r.bottom = std::max(r.bottom, y(k));
      }
    });
    return r;
  }

  // The redraw rectangle of the current dirty rectangle.
  static RECT RedrawRect() {
    const DirtyRect& d = gDirtyRect;
    const int g = std::max(1, static_cast<int>(gStockGrid.pitch * gView.scale));
    return IntersectRects(RECT{d.minX - g, d.minY - g, d.maxX + g, d.maxY + g}, gCanvas.viewRect);
  }

  // A fresh full render of the same state on a second back buffer.
  Image FreshRender() {
    HDC kept = gCanvas.backDc;
    HDC fresh = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(gCanvas.desktopRect.right, gCanvas.desktopRect.bottom);
    SelectObject(fresh, bitmap);
    gCanvas.backDc = fresh;
    Render();
    gCanvas.backDc = kept;
    Image copy = *fresh->surface;
    DeleteDC(fresh);
    DeleteObject(bitmap);
    return copy;
  }
};

// A direction, perspective on or off, the decimation step (0: full detail)
// and a zoom about the view's centre.
struct View {
  float azimuth, tilt;
  int perspective, step;
  double zoom = 1.0;
};
const View kViews[] = {{315, 45, 0, 0}, {120, 30, 1, 0}, {200, 60, 1, 2}, {45, 70, 0, 3}, {0, 45, 0, 0}};

}  // namespace

// Inside its rectangle the partial redraw leaves exactly the pixels a fresh
// full render of the same grid and screen points would, over random cuts seen
// from several directions, at full detail and decimated.
TEST_F(PartialRedraw, MatchesAFreshFullRenderInsideItsRectangle) {
  std::mt19937 random(20261218);
  for (const View& v : kViews) {
    Start(61, 47, v.azimuth, v.tilt, v.perspective, v.step);
    for (int cut = 0; cut < 12; ++cut) {
      RandomCut(random, 1.0, 0.5, 8.0);
      if (cut % 4 == 3) gStockGrid.markState = 2;
      gCutHighlight = cut % 5 == 4 ? CUT_HIGHLIGHT_ALARM : CUT_HIGHLIGHT_NONE;
      RedrawDirtyRegion(gCanvas.backDc, 0);
      const RECT rect = RedrawRect();
      const Image fresh = FreshRender();
      const Image& partial = *gCanvas.backDc->surface;
      int differing = 0;
      for (int py = rect.top; py < rect.bottom; ++py)
        for (int px = rect.left; px < rect.right; ++px)
          differing += partial.pixels[py * partial.width + px] != fresh.pixels[py * fresh.width + px];
      EXPECT_EQ(differing, 0) << "view " << v.azimuth << "/" << v.tilt << " cut " << cut;
    }
    // The front wall outline follows the cut heights of the walked rows.
    const StockGrid& g = gStockGrid;
    const DrawLattice& L = gDrawLattice;
    if (gView.sector != 0 && gView.sector != 6) {
      for (int k = std::min(L.visRowFirstCell, L.visRowLastCell); k <= std::max(L.visRowFirstCell, L.visRowLastCell);
           ++k) {
        const int idx = L.colLastNode + k * L.step * g.nx;
        EXPECT_EQ(g.yWallOutline[k].x, g.screenXY[idx]) << k;
        EXPECT_EQ(g.yWallOutline[k].y, g.screenXY[g.nodeCount + idx]) << k;
      }
    }
  }
}

TEST_F(PartialRedraw, CopiesMergesOrLeavesTheWindowAlone) {
  MakeCanvas();
  MakeView(41, 31, 315.0f, 45.0f);
  gStockGrid.state = STOCK_STATE_CUT;
  Render();
  gCanvas.paint.hdc = GetDC(main);
  HDC window = gCanvas.paint.hdc;
  const COLORREF untouched = RGB(1, 2, 3);
  HBRUSH mark = CreateSolidBrush(untouched);
  const RECT client{0, 0, kWidth, kHeight};
  auto clearWindow = [&] { FillRect(window, &client, mark); };
  const int g2 = static_cast<int>(gStockGrid.pitch * gView.scale + 0.5);

  // Nothing dirty: nothing drawn or copied.
  clearWindow();
  ResetDirtyRect();
  RedrawDirtyRegion(gCanvas.backDc, 0);
  EXPECT_EQ(GetPixel(window, 250, 150), untouched);

  // merge 0: the grown rectangle, widened to the cells it touches, comes to
  // the window at once.
  clearWindow();
  gDirtyRect = DirtyRect{260, 160, 240, 140};
  const RECT copy = Reach(gDirtyRect, g2);
  ASSERT_LT(copy.left, 240 - g2);
  RedrawDirtyRegion(gCanvas.backDc, 0);
  EXPECT_EQ(GetPixel(window, 250, 150), GetPixel(gCanvas.backDc, 250, 150));
  EXPECT_EQ(GetPixel(window, copy.left, copy.top), GetPixel(gCanvas.backDc, copy.left, copy.top));
  EXPECT_EQ(GetPixel(window, copy.right - 1, copy.bottom - 1),
            GetPixel(gCanvas.backDc, copy.right - 1, copy.bottom - 1));
  EXPECT_EQ(GetPixel(window, copy.left - 1, 150), untouched);
  EXPECT_EQ(GetPixel(window, copy.right, 150), untouched);
  EXPECT_EQ(GetPixel(window, 200, 150), untouched);

  // merge 1: the tool's redraw takes the rectangle along; nothing is copied.
  clearWindow();
  RedrawDirtyRegion(gCanvas.backDc, 1);
  EXPECT_EQ(GetPixel(window, 250, 150), untouched);
  EXPECT_EQ(gToolRedrawRect.minX, copy.left);
  EXPECT_EQ(gToolRedrawRect.maxY, copy.bottom);

  // Entirely inside the panel column: no copy.
  clearWindow();
  gDirtyRect = DirtyRect{60, 160, 40, 140};
  RedrawDirtyRegion(gCanvas.backDc, 0);
  EXPECT_EQ(GetPixel(window, 50, 150), untouched);
  EXPECT_EQ(GetPixel(window, kView.left, 150), untouched);

  // Drawn straight on the window DC: redrawn there, nothing copied over it.
  gDirtyRect = DirtyRect{260, 160, 240, 140};
  clearWindow();
  RedrawDirtyRegion(window, 0);
  EXPECT_EQ(GetPixel(window, 250, 150), GetPixel(gCanvas.backDc, 250, 150));
  const RECT redrawn = Reach(gDirtyRect, std::max(1, static_cast<int>(gStockGrid.pitch * gView.scale)));
  EXPECT_EQ(GetPixel(window, 250, redrawn.top - 1), untouched);
  DeleteObject(mark);
}

// The redraw that visits only the blocks of cells near its rectangle leaves
// every pixel of the back buffer as the walk over every visible cell does,
// over a series of cuts with no full projection between them, and inside its
// rectangle what a full render leaves: seen from above, in perspective, zoomed
// in past the view's edges and decimated.
TEST_F(PartialRedraw, VisitingTheNearBlocksPaintsWhatTheWholeWalkPaints) {
  const View views[] = {{315, 45, 0, 0, 1.0}, {120, 30, 1, 0, 1.0}, {200, 60, 1, 2, 1.0},
                        {45, 70, 0, 0, 3.5},  {250, 20, 1, 0, 2.5}, {0, 0, 0, 0, 1.0}, {90, 45, 0, 3, 1.0}};
  std::mt19937 random(20261224);
  for (const View& v : views) {
    Start(121, 93, v.azimuth, v.tilt, v.perspective, v.step, v.zoom);
    HDC whole = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(gCanvas.desktopRect.right, gCanvas.desktopRect.bottom);
    SelectObject(whole, bitmap);
    *whole->surface = *gCanvas.backDc->surface;
    SelectObject(whole, gGdi.nullPen);
    for (int cut = 0; cut < 30; ++cut) {
      RandomCut(random, 0.5, 0.2, 12.0);
      gCutHighlight = cut % 7 == 6 ? CUT_HIGHLIGHT_ALARM : CUT_HIGHLIGHT_NONE;
      gRedrawWalksEveryCell = 1;
      RedrawDirtyRegion(whole, 0);
      gRedrawWalksEveryCell = 0;
      RedrawDirtyRegion(gCanvas.backDc, 0);
      const Image& a = *gCanvas.backDc->surface;
      const Image& b = *whole->surface;
      int differing = 0;
      for (size_t k = 0; k < a.pixels.size(); ++k) differing += a.pixels[k] != b.pixels[k];
      ASSERT_EQ(differing, 0) << "view " << v.azimuth << "/" << v.tilt << " zoom " << v.zoom << " cut " << cut;
      if (cut % 10 != 9) continue;
      const RECT rect = RedrawRect();
      const Image fresh = FreshRender();
      for (int py = rect.top; py < rect.bottom; ++py)
        for (int px = rect.left; px < rect.right; ++px)
          differing += a.pixels[py * a.width + px] != fresh.pixels[py * fresh.width + px];
      EXPECT_EQ(differing, 0) << "view " << v.azimuth << "/" << v.tilt << " zoom " << v.zoom << " cut " << cut;
    }
    DeleteDC(whole);
    DeleteObject(bitmap);
  }
  gRedrawWalksEveryCell = 0;
}

// Cut after cut, the partial redraw leaves the whole back buffer as a fresh
// full render would, and the window's view as the back buffer: a cell whose
// lowered corner lies in the dirty rectangle is redrawn to its far corners,
// however far its unchanged corners lie (a wall, a decimated lattice, the near
// side of a perspective view), so no sliver of its old shade is left behind.
TEST_F(PartialRedraw, LeavesNoPartOfAChangedCellBehind) {
  std::mt19937 random(20261225);
  for (const View& v : kViews) {
    Start(61, 47, v.azimuth, v.tilt, v.perspective, v.step);
    gCanvas.paint.hdc = GetDC(main);
    BitBlt(gCanvas.paint.hdc, 0, 0, kWidth, kHeight, gCanvas.backDc, 0, 0, SRCCOPY);
    gCutHighlight = CUT_HIGHLIGHT_NONE;
    int backDiffering = 0, windowDiffering = 0;
    for (int cut = 0; cut < 16; ++cut) {
      RandomCut(random, 0.5, 0.2, 8.0);
      RedrawDirtyRegion(gCanvas.backDc, 0);
      const Image fresh = FreshRender();
      const Image& back = *gCanvas.backDc->surface;
      for (size_t k = 0; k < back.pixels.size(); ++k) backDiffering += back.pixels[k] != fresh.pixels[k];
      for (int py = kView.top; py < kView.bottom; ++py)
        for (int px = kView.left; px < kView.right; ++px)
          windowDiffering += GetPixel(gCanvas.paint.hdc, px, py) != GetPixel(gCanvas.backDc, px, py);
    }
    EXPECT_EQ(backDiffering, 0) << "view " << v.azimuth << "/" << v.tilt;
    EXPECT_EQ(windowDiffering, 0) << "view " << v.azimuth << "/" << v.tilt;
    ReleaseDC(main, gCanvas.paint.hdc);
    gCanvas.paint.hdc = nullptr;
  }
}

// A wall is one polygon from the front row's (or column's) heights down to
// the stock's bottom: a cut at either end of that row lowers the top of the
// wall's side edge, which then leans a little otherwise all the way down to
// its bottom corner. The redraw takes the whole edge along, so the back buffer
// stays as a fresh full render leaves it, and the window's view as the back
// buffer, the corner cut seen from every side.
TEST_F(PartialRedraw, ACutAtACornerRedrawsTheWallsSideEdgeDownToTheBottom) {
  for (const View& v : kViews) {
    Start(61, 47, v.azimuth, v.tilt, v.perspective, v.step);
    gCanvas.paint.hdc = GetDC(main);
    BitBlt(gCanvas.paint.hdc, 0, 0, kWidth, kHeight, gCanvas.backDc, 0, 0, SRCCOPY);
    const StockGrid& g = gStockGrid;
    const double corners[4][2] = {{0.0, 0.0}, {g.maxI * g.pitch, 0.0}, {0.0, g.maxJ * g.pitch},
                                  {g.maxI * g.pitch, g.maxJ * g.pitch}};
    for (const auto& c : corners) {
      ResetDirtyRect();
      Cut(c[0], c[1], 1.5, 3.0, 0);
      RedrawDirtyRegion(gCanvas.backDc, 0);
      const Image fresh = FreshRender();
      const Image& back = *gCanvas.backDc->surface;
      int differing = 0;
      for (size_t k = 0; k < back.pixels.size(); ++k) differing += back.pixels[k] != fresh.pixels[k];
      EXPECT_EQ(differing, 0) << "view " << v.azimuth << "/" << v.tilt << " corner " << c[0] << "," << c[1];
      int windowDiffering = 0;
      for (int py = kView.top; py < kView.bottom; ++py)
        for (int px = kView.left; px < kView.right; ++px)
          windowDiffering += GetPixel(gCanvas.paint.hdc, px, py) != GetPixel(gCanvas.backDc, px, py);
      EXPECT_EQ(windowDiffering, 0) << "view " << v.azimuth << "/" << v.tilt << " corner " << c[0] << "," << c[1];
    }
    ReleaseDC(main, gCanvas.paint.hdc);
    gCanvas.paint.hdc = nullptr;
  }
}

// A real cut on the desktop draws at most once a frame. Between frames the
// window and the back buffer keep the picture of the last frame's step, and a
// frame shows exactly what drawing every step would show at its step: over
// random cuts and tool moves, with an alarm step (drawn at once, in red) in
// between, seen in parallel and in perspective, at full detail and decimated.
TEST_F(PartialRedraw, FramesShowWhatEveryStepsRedrawShowsAtTheirStep) {
  struct Step {
    double x, y, radius, depth;
    int paint;
    bool alarm;
  };
  std::mt19937 random(20261226);
  std::uniform_real_distribution<double> x(-3.0, 63.0), y(-3.0, 49.0), r(0.5, 5.0), depth(0.2, 8.0);
  std::uniform_int_distribution<int> paint(0, 255);
  std::vector<Step> steps;
  for (int k = 0; k < 40; ++k) {
    // Mostly short moves, as a tool goes, with a jump now and then.
    const bool jump = k % 9 == 0;
    const double cx = jump || steps.empty() ? x(random) : steps.back().x + 0.7;
    const double cy = jump || steps.empty() ? y(random) : steps.back().y + 0.4;
    steps.push_back(Step{cx, cy, r(random), depth(random), paint(random), k == 27});
  }
  // The steps at which a frame is due; the first step always is one.
  const std::vector<int> frames = {0, 4, 5, 16, 22, 24, 31, 37};
  auto isFrame = [&](int k) { return std::find(frames.begin(), frames.end(), k) != frames.end(); };
  struct Picture {
    Image window, back;
  };
  for (const View& v : {kViews[0], kViews[1], kViews[2]}) {
    std::vector<Picture> everyStep;
    for (const int mode : {0, 1}) {
      Start(61, 47, v.azimuth, v.tilt, v.perspective, v.step);
      ResetOverlayInputs();
      UseTool(MakeToolRecord(TOOL_BALL, 6, 3, 12), MakeLength(LENGTH_KIND_LENGTH, 25));
      gCanvas.paint.hdc = GetDC(main);
      BitBlt(gCanvas.paint.hdc, 0, 0, kWidth, kHeight, gCanvas.backDc, 0, 0, SRCCOPY);
      gDefineSettings.toolDisplay = 1;
      gRunMode = RUN_MODE_REAL_CUT;
      gRunPaused = 0;
      SetDrivenClock(1000);
      gRedrawFrames = mode;
      Picture shown{*gCanvas.paint.hdc->surface, *gCanvas.backDc->surface};
      for (int k = 0; k < static_cast<int>(steps.size()); ++k) {
        const Step& s = steps[k];
        if (mode == 1 && isFrame(k)) AdvanceDrivenClock(20);
        ResetDirtyRect();
        Cut(s.x, s.y, s.radius, 10.0 - s.depth - s.radius, static_cast<uint8_t>(s.paint));
        gCutHighlight = s.alarm ? CUT_HIGHLIGHT_ALARM : CUT_HIGHLIGHT_CUTTING;
        RedrawDirtyRegion(gCanvas.backDc, 1);
        const double at[3] = {s.x, s.y, 10.0 - s.depth - s.radius};
        RedrawToolAt(gCanvas.paint.hdc, gCanvas.backDc, at);
        if (mode == 0) {
          everyStep.push_back(Picture{*gCanvas.paint.hdc->surface, *gCanvas.backDc->surface});
          continue;
        }
        if (isFrame(k) || s.alarm) shown = everyStep[k];
        if (k + 1 == static_cast<int>(steps.size())) {  // anything else that draws brings it up to date
          FlushDeferredRedraw();
          shown = everyStep[k];
        }
        const Image& window = *gCanvas.paint.hdc->surface;
        const Image& back = *gCanvas.backDc->surface;
        int windowDiffering = 0, backDiffering = 0;
        for (size_t p = 0; p < window.pixels.size(); ++p)
          windowDiffering += window.pixels[p] != shown.window.pixels[p];
        for (size_t p = 0; p < back.pixels.size(); ++p) backDiffering += back.pixels[p] != shown.back.pixels[p];
        EXPECT_EQ(windowDiffering, 0) << "view " << v.azimuth << "/" << v.tilt << " step " << k;
        EXPECT_EQ(backDiffering, 0) << "view " << v.azimuth << "/" << v.tilt << " step " << k;
      }
      ReleaseDC(main, gCanvas.paint.hdc);
      gCanvas.paint.hdc = nullptr;
    }
  }
  gRedrawFrames = -1;
  gRunMode = RUN_MODE_IDLE;
  gCutHighlight = CUT_HIGHLIGHT_NONE;
  ReleaseDrivenClock();
}
