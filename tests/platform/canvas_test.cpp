#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "platform/canvas/drawing.h"
#include "platform/canvas/image.h"
#include "platform/canvas/status_text.h"
#include "platform/canvas/text.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A memory DC on a fresh bitmap filled with white; frees both on scope exit.
struct TestSurface {
  HDC dc;
  HBITMAP bitmap;
  TestSurface(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h);
    SelectObject(dc, bitmap);
    Clear(kWhite);
  }
  ~TestSurface() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  void Clear(COLORREF c) {
    for (auto& p : BitmapImage(bitmap)->pixels) p = ColorRefToPixel(c);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  int Count(COLORREF c) const {
    int n = 0;
    for (auto p : BitmapImage(bitmap)->pixels) n += PixelToColorRef(p) == c;
    return n;
  }
};

// Selects an object for the scope of a test step and deletes it afterwards.
struct Selected {
  HDC dc;
  HGDIOBJ object, old;
  Selected(HDC d, HGDIOBJ o) : dc(d), object(o), old(SelectObject(d, o)) {}
  ~Selected() {
    SelectObject(dc, old);
    DeleteObject(object);
  }
};
}  // namespace

// Images come zeroed or filled, resize to fresh content, and copies own
// their pixels.
TEST(CanvasImages, ResizeFillsAndCopiesAreIndependent) {
  Image a;
  ResizeImage(a, 3, 2, 0x123456u);
  EXPECT_EQ(std::count(a.pixels.begin(), a.pixels.end(), 0x123456u), 6);
  ResizeImage(a, 4, 4);  // a resize to black leaves nothing of the old picture
  EXPECT_EQ(a.pixels.size(), 16u);
  EXPECT_EQ(std::count(a.pixels.begin(), a.pixels.end(), 0u), 16);
  a.pixels[5] = 7;
  Image b = a;
  EXPECT_EQ(b.pixels, a.pixels);
  b.pixels[5] = 8;
  EXPECT_EQ(a.pixels[5], 7u);
  EXPECT_FALSE(b.pixels == a.pixels);
  Image c = std::move(b);
  EXPECT_EQ(c.pixels[5], 8u);
  ResizeImage(c, -1, 5);
  EXPECT_TRUE(c.pixels.empty());
  EXPECT_EQ(c.pixels, Image{}.pixels);
}

TEST(CanvasLines, EndPointsAreExcludedAndJointsDrawnOnce) {
  struct Case {
    POINT from, to;
    std::vector<POINT> drawn;
    POINT notDrawn;
  };
  const Case cases[] = {
      {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {5, 1}},
      {{5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}, {1, 1}},
      {{2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}, {2, 3}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}, {3, 3}},
      {{4, 4}, {4, 4}, {}, {4, 4}},
  };
  for (const Case& c : cases) {
    TestSurface s(8, 8);
    Selected pen(s.dc, CreatePen(PS_SOLID, 1, kRed));
    MoveToEx(s.dc, c.from.x, c.from.y, nullptr);
    LineTo(s.dc, c.to.x, c.to.y);
    for (POINT p : c.drawn) EXPECT_EQ(s.At(p.x, p.y), kRed) << p.x << "," << p.y;
    EXPECT_EQ(s.At(c.notDrawn.x, c.notDrawn.y), kWhite);
    EXPECT_EQ(s.Count(kRed), static_cast<int>(c.drawn.size()));
  }
  // A closed outline draws each corner once, as the start of its next side.
  TestSurface s(8, 8);
  Selected pen(s.dc, CreatePen(PS_SOLID, 1, kRed));
  Selected brush(s.dc, GetStockObject(NULL_BRUSH));
  POINT square[4] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  Polygon(s.dc, square, 4);
  EXPECT_EQ(s.Count(kRed), 16);
}

TEST(CanvasLines, StyledPensLeaveGapsOrPaintThemInTheBackground) {
  struct Case {
    int style, width, bkMode;
    int red, blue;
  };
  // A 24-pixel line: dot is 3 on 3 off; dash-dot 9 on 6 off 3 on 6 off.
  const Case cases[] = {
      {PS_SOLID, 1, OPAQUE, 24, 0},     {PS_DOT, 1, TRANSPARENT, 12, 0}, {PS_DOT, 1, OPAQUE, 12, 12},
      {PS_DASHDOT, 1, TRANSPARENT, 12, 0}, {PS_DASHDOT, 1, OPAQUE, 12, 12}, {PS_SOLID, 2, OPAQUE, 48, 0},
      {PS_DOT, 2, TRANSPARENT, 24, 0},  {PS_NULL, 1, OPAQUE, 0, 0},
  };
  for (const Case& c : cases) {
    TestSurface s(30, 4);
    Selected pen(s.dc, CreatePen(c.style, c.width, kRed));
    SetBkColor(s.dc, kBlue);
    SetBkMode(s.dc, c.bkMode);
    MoveToEx(s.dc, 0, 1, nullptr);
    LineTo(s.dc, 24, 1);
    EXPECT_EQ(s.Count(kRed), c.red) << "style " << c.style << " width " << c.width;
    EXPECT_EQ(s.Count(kBlue), c.blue) << "style " << c.style << " width " << c.width;
  }
  TestSurface s(30, 4);
  Selected pen(s.dc, CreatePen(PS_DOT, 1, kRed));
  SetBkMode(s.dc, TRANSPARENT);
  MoveToEx(s.dc, 0, 1, nullptr);
  LineTo(s.dc, 12, 1);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(s.At(x, 1) == kRed, (x / 3) % 2 == 0) << x;
}

// A solid thin line inside the clip, a line that leaves it, and a dotted pen
// painting its gaps in its own colour (tested pixel by pixel) all draw one
// set of pixels; a polyline of every segment draws them in one call.
TEST(CanvasLines, SolidLinesInsideTheClipTakeThePixelsOfTheTestedPath) {
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> coord(-6, 45);
  std::vector<POINT> points;
  for (int k = 0; k < 400; ++k) points.push_back(POINT{coord(random), coord(random)});
  const RECT clips[] = {{0, 0, 40, 40}, {5, 7, 33, 36}};
  for (const RECT& clip : clips) {
    TestSurface solid(40, 40), dotted(40, 40), batched(40, 40);
    for (TestSurface* t : {&solid, &dotted, &batched})
      IntersectClipRect(t->dc, clip.left, clip.top, clip.right, clip.bottom);
    Selected solidPen(solid.dc, CreatePen(PS_SOLID, 1, kRed));
    Selected dottedPen(dotted.dc, CreatePen(PS_DOT, 1, kRed));
    Selected batchedPen(batched.dc, CreatePen(PS_SOLID, 1, kRed));
    SetBkColor(dotted.dc, kRed);
    SetBkMode(dotted.dc, OPAQUE);
    std::vector<int> counts;
    for (size_t k = 0; k + 1 < points.size(); k += 2) {
      for (HDC dc : {solid.dc, dotted.dc}) {
        MoveToEx(dc, points[k].x, points[k].y, nullptr);
        LineTo(dc, points[k + 1].x, points[k + 1].y);
      }
      counts.push_back(2);
    }
    PolyPolyline(batched.dc, points.data(), counts.data(), static_cast<int>(counts.size()));
    EXPECT_GT(solid.Count(kRed), 0);
    EXPECT_TRUE(BitmapImage(solid.bitmap)->pixels == BitmapImage(dotted.bitmap)->pixels);
    EXPECT_TRUE(BitmapImage(solid.bitmap)->pixels == BitmapImage(batched.bitmap)->pixels);
  }
}

// Every pixel of the stock's drawn area must come from exactly one cell polygon.
TEST(CanvasPolygons, SharedEdgesCoverEveryPixelOnce) {
  constexpr int kCells = 8, kPitch = 10, kSize = kCells * kPitch;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> jitter(-2, 2);
  POINT grid[kCells + 1][kCells + 1];
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) {
      bool border = i == 0 || j == 0 || i == kCells || j == kCells;
      grid[j][i] = POINT{i * kPitch + (border ? 0 : jitter(rng)), j * kPitch + (border ? 0 : jitter(rng))};
    }
  for (int mode : {ALTERNATE, WINDING}) {
    std::vector<int> coverage(kSize * kSize, 0);
    TestSurface s(kSize, kSize);
    Selected pen(s.dc, GetStockObject(NULL_PEN));
    Selected brush(s.dc, CreateSolidBrush(kRed));
    SetPolyFillMode(s.dc, mode);
    for (int j = 0; j < kCells; ++j)
      for (int i = 0; i < kCells; ++i) {
        // Alternate the diagonal so triangles and quads with both orientations occur.
        POINT a = grid[j][i], b = grid[j][i + 1], c = grid[j + 1][i + 1], d = grid[j + 1][i];
        std::vector<std::vector<POINT>> pieces;
        if ((i + j) % 3 == 0)
          pieces = {{a, b, c, d}};
        else if ((i + j) % 3 == 1)
          pieces = {{a, b, c}, {a, c, d}};
        else
          pieces = {{d, c, b}, {d, b, a}};
        for (auto& piece : pieces) {
          s.Clear(kWhite);
          Polygon(s.dc, piece.data(), static_cast<int>(piece.size()));
          for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) coverage[y * kSize + x] += s.At(x, y) == kRed;
        }
      }
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) ASSERT_EQ(coverage[y * kSize + x], 1) << x << "," << y << " mode " << mode;
  }
}

// The sampling rule itself: pixel (x, y) is inside when the edges that cross
// row y (y0 <= y < y1) at or left of x, at their exact rational crossing, sum
// to an odd count (ALTERNATE) or a non-zero winding (WINDING).
bool SampleInside(const std::vector<POINT>& p, int x, int y, int mode) {
  int count = 0, winding = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    POINT a = p[k], b = p[(k + 1) % p.size()];
    if (a.y == b.y) continue;
    const int dir = a.y < b.y ? 1 : -1;
    if (dir < 0) std::swap(a, b);
    if (y < a.y || y >= b.y) continue;
    // a.x + (y - a.y) * dx / dy <= x, with dy > 0
    if (static_cast<long long>(y - a.y) * (b.x - a.x) <= static_cast<long long>(x - a.x) * (b.y - a.y)) {
      ++count;
      winding += dir;
    }
  }
  return mode == WINDING ? winding != 0 : count % 2 == 1;
}

// Triangles and quads, convex or not, one row high or many, partly outside
// the surface: each fills exactly the pixels the sampling rule gives.
TEST(CanvasPolygons, SmallPolygonsFillExactlyTheSampledPixels) {
  constexpr int kSize = 12;
  TestSurface s(kSize, kSize);
  Selected pen(s.dc, GetStockObject(NULL_PEN));
  Selected brush(s.dc, CreateSolidBrush(kRed));
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-3, kSize + 2), rows(0, 3);
  for (int trial = 0; trial < 3000; ++trial) {
    const int mode = trial % 2 ? WINDING : ALTERNATE;
    std::vector<POINT> p(3 + trial / 2 % 2);
    const int top = coordinate(random), height = rows(random);  // most cells of a picture are one row high
    for (POINT& v : p) v = POINT{coordinate(random), trial % 3 ? top + rows(random) % (height + 1) : coordinate(random)};
    s.Clear(kWhite);
    SetPolyFillMode(s.dc, mode);
    Polygon(s.dc, p.data(), static_cast<int>(p.size()));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        ASSERT_EQ(s.At(x, y) == kRed, SampleInside(p, x, y, mode)) << "trial " << trial << " at " << x << "," << y;
  }
}

TEST(CanvasPolygons, FillModesAndBatches) {
  TestSurface s(24, 24);
  Selected pen(s.dc, GetStockObject(NULL_PEN));
  Selected brush(s.dc, CreateSolidBrush(kRed));
  // A square with no pen covers [left, right) x [top, bottom).
  POINT square[4] = {{2, 3}, {6, 3}, {6, 8}, {2, 8}};
  Polygon(s.dc, square, 4);
  EXPECT_EQ(s.Count(kRed), 4 * 5);
  EXPECT_EQ(s.At(2, 3), kRed);
  EXPECT_EQ(s.At(6, 3), kWhite);
  EXPECT_EQ(s.At(2, 8), kWhite);

  // A self-overlapping outline: its doubly wound middle is a hole under ALTERNATE only.
  POINT twice[8] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {4, 4}, {10, 4}, {10, 10}, {4, 10}};
  int counts[2] = {4, 4};
  for (int mode : {ALTERNATE, WINDING}) {
    s.Clear(kWhite);
    SetPolyFillMode(s.dc, mode);
    POINT path[10] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}, {4, 4}, {10, 4}, {10, 10}, {4, 10}, {4, 4}};
    Polygon(s.dc, path, 10);
    EXPECT_EQ(s.At(7, 7) == kRed, mode == WINDING);
    EXPECT_EQ(s.At(3, 7), kRed);
  }
  // Two overlapping polygons of one batch both fill their overlap in either mode.
  for (int mode : {ALTERNATE, WINDING}) {
    s.Clear(kWhite);
    SetPolyFillMode(s.dc, mode);
    PolyPolygon(s.dc, twice, counts, 2);
    EXPECT_EQ(s.Count(kRed), 100) << mode;
  }
  // Degenerate and empty input draws nothing and does not fail the batch.
  s.Clear(kWhite);
  POINT flat[6] = {{1, 1}, {9, 1}, {5, 1}, {1, 1}, {1, 1}, {1, 1}};
  int flatCounts[3] = {3, 0, 3};
  EXPECT_EQ(PolyPolygon(s.dc, flat, flatCounts, 3), 1);
  EXPECT_EQ(s.Count(kRed), 0);
  // Vertices far outside the surface are filled by their clipped part.
  POINT huge[4] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000},
                   {-2000000000, 2000000000}};
  Polygon(s.dc, huge, 4);
  EXPECT_EQ(s.Count(kRed), 24 * 24);
}

TEST(CanvasClipping, DrawingStaysInsideTheClipAndTheSurface) {
  TestSurface s(20, 20);
  HRGN clip = CreateRectRgn(5, 5, 15, 12);
  SelectClipRgn(s.dc, clip);
  DeleteObject(clip);  // the DC keeps its own copy
  Selected pen(s.dc, CreatePen(PS_SOLID, 1, kRed));
  Selected brush(s.dc, CreateSolidBrush(kRed));
  RECT all{-5, -5, 30, 30};
  FillRect(s.dc, &all, brush.object);
  EXPECT_EQ(s.Count(kRed), 10 * 7);
  EXPECT_EQ(s.At(5, 5), kRed);
  EXPECT_EQ(s.At(15, 11), kWhite);
  EXPECT_EQ(s.At(14, 12), kWhite);
  s.Clear(kWhite);
  MoveToEx(s.dc, -100, 8, nullptr);
  LineTo(s.dc, 100, 8);
  EXPECT_EQ(s.Count(kRed), 10);
  EXPECT_EQ(SetPixel(s.dc, 2, 2, kRed), 0xFFFFFFFFu);
  SelectClipRgn(s.dc, nullptr);
  EXPECT_EQ(SetPixel(s.dc, 2, 2, kRed), kRed);
  EXPECT_EQ(SetPixel(s.dc, 20, 2, kRed), 0xFFFFFFFFu);
}

TEST(CanvasBlit, CopiesAreClippedToBothSurfaces) {
  TestSurface src(6, 4), dst(10, 10);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(src.dc, x, y, RGB(x * 10, y * 10, 7));
  // Partly outside the destination on the right and partly outside the source below.
  EXPECT_EQ(BitBlt(dst.dc, 7, 8, 6, 4, src.dc, 0, 1, SRCCOPY), 1);
  EXPECT_EQ(dst.At(7, 8), RGB(0, 10, 7));
  EXPECT_EQ(dst.At(9, 9), RGB(20, 20, 7));
  EXPECT_EQ(dst.Count(kWhite), 100 - 3 * 2);
  // A clip on the destination limits the copy; the source's clip does not.
  dst.Clear(kWhite);
  IntersectClipRect(src.dc, 0, 0, 1, 1);
  IntersectClipRect(dst.dc, 0, 0, 2, 10);
  BitBlt(dst.dc, 0, 0, 6, 4, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.Count(kWhite), 100 - 2 * 4);
  EXPECT_EQ(dst.At(1, 3), RGB(10, 30, 7));
  // Overlapping copy within one surface moves the block intact.
  SelectClipRgn(dst.dc, nullptr);
  dst.Clear(kWhite);
  for (int x = 0; x < 5; ++x) SetPixel(dst.dc, x, 0, RGB(x, 0, 0));
  BitBlt(dst.dc, 2, 0, 5, 1, dst.dc, 0, 0, SRCCOPY);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.At(2 + x, 0), RGB(x, 0, 0));
}

TEST(CanvasObjects, DeletionIsSafeAndSelectedObjectsLiveOn) {
  int before = LiveGdiObjectCount();
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_EQ(DeleteObject(pen), 1);      // freed once the DC lets go
  EXPECT_EQ(DeleteObject(pen), 0);      // twice is refused
  EXPECT_EQ(SelectObject(dc, old), pen);
  EXPECT_EQ(LiveGdiObjectCount(), before);
  EXPECT_EQ(DeleteObject(GetStockObject(NULL_PEN)), 0);
  EXPECT_EQ(DeleteObject(nullptr), 0);
  DeleteDC(dc);
  EXPECT_EQ(DeleteDC(dc), 0);
}

TEST(CanvasText, StatusCellsPlaceTextByTabs) {
  ASSERT_FALSE(CanvasFontFile().empty()) << "no font with Japanese glyphs found";
  HFONT font = CreateFont(13, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, nullptr);
  struct Case {
    const char* text;
    UINT flags;
    int firstInk, lastInk;  // expected range of the text's columns
    COLORREF topLeft;
  };
  const Case cases[] = {
      {"Ab", 0, 2, 40, STATUS_CELL_SHADOW},
      {"\tAb", SBT_POPOUT, 50, 110, STATUS_CELL_HIGHLIGHT},
      {"\t\tAb", SBT_NOBORDERS, 120, 157, STATUS_CELL_FACE},
      {"\t制御点", 0, 50, 110, STATUS_CELL_SHADOW},
  };
  for (const Case& c : cases) {
    TestSurface s(160, 20);
    SelectObject(s.dc, font);
    SetTextColor(s.dc, kBlue);
    RECT cell{0, 0, 160, 20};
    DrawStatusText(s.dc, &cell, c.text, c.flags);
    EXPECT_EQ(s.At(0, 0), c.topLeft) << c.text;
    int first = 1000, last = -1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 160; ++x)
        if (s.At(x, y) == kBlue) first = std::min(first, x), last = std::max(last, x);
    EXPECT_GE(first, c.firstInk) << c.text;
    EXPECT_LE(last, c.lastInk) << c.text;
    EXPECT_GT(last, first) << c.text;
    EXPECT_EQ(s.At(80, 1), STATUS_CELL_FACE);
    SelectObject(s.dc, GetStockObject(DEFAULT_GUI_FONT));
  }
  DeleteObject(font);
}

// Light text in a status cell keeps its colour inside a black rim, so it reads
// on the light face; a dark one is drawn as it is.
TEST(CanvasText, LightTextInAStatusCellHasABlackRim) {
  HFONT font = CreateFont(13, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, nullptr);
  constexpr COLORREF kCyan = RGB(0, 255, 255), kYellow = RGB(255, 255, 0), kBlack = RGB(0, 0, 0);
  struct Case {
    COLORREF text;
    bool rim;
  };
  for (const Case c : {Case{kCyan, true}, Case{kYellow, true}, Case{kBlue, false}, Case{kRed, false}}) {
    TestSurface s(90, 15);
    SelectObject(s.dc, font);
    SetTextColor(s.dc, c.text);
    RECT cell{0, 0, 90, 15};
    DrawStatusText(s.dc, &cell, "直径= 10.00", SBT_NOBORDERS);
    EXPECT_GT(s.Count(c.text), 20) << std::hex << c.text;
    // Every pixel of the text touches a rim pixel or another of its own, never the bare face.
    int bare = 0;
    for (int y = 1; y < 14; ++y)
      for (int x = 1; x < 89; ++x) {
        if (s.At(x, y) != c.text) continue;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) bare += s.At(x + dx, y + dy) == STATUS_CELL_FACE;
      }
    EXPECT_EQ(bare == 0, c.rim) << std::hex << c.text;
    EXPECT_EQ(s.Count(kBlack) > 0, c.rim) << std::hex << c.text;
    SelectObject(s.dc, GetStockObject(DEFAULT_GUI_FONT));
  }
  DeleteObject(font);
}

// At the panel's size the letters keep their shapes: no row of an "M" or a "W"
// is solid from one side to the other (the font's own hinting fills the middle
// of the "M", which then reads as "W"), and their side strokes run through.
TEST(CanvasText, PanelLettersKeepTheirShapes) {
  ASSERT_FALSE(CanvasFontFile().empty()) << "no font with Japanese glyphs found";
  HFONT font = CreateFont(13, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, nullptr);
  for (const char* letter : {"M", "W"}) {
    TestSurface s(20, 20);
    SelectObject(s.dc, font);
    SetTextColor(s.dc, kBlue);
    TextOut(s.dc, 2, 2, letter, -1);
    int left = 20, right = -1, top = 20, bottom = -1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (s.At(x, y) == kBlue) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GT(right, left) << letter;
    EXPECT_GE(right - left + 1, 5) << letter;
    for (int y = top; y <= bottom; ++y) {
      int inked = 0;
      for (int x = left; x <= right; ++x) inked += s.At(x, y) == kBlue;
      EXPECT_LT(inked, right - left + 1) << letter << " row " << y - top;
    }
    if (letter[0] == 'M') {
      for (int y = top; y <= bottom; ++y) {
        EXPECT_TRUE(s.At(left, y) == kBlue && s.At(right, y) == kBlue) << "M row " << y - top;
      }
    }
    SelectObject(s.dc, GetStockObject(DEFAULT_GUI_FONT));
  }
  DeleteObject(font);
}

// A positive font height is the character cell as the system measures it (the
// font's Windows ascent and descent), so the panel's texts fit the cells laid
// out for it: nothing of them is cut off in a 70 x 15 cell, the underscore at
// the bottom included.
TEST(CanvasText, PanelTextsKeepAllTheirInkInTheirCells) {
  HFONT font = CreateFont(13, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, nullptr);
  auto ink = [&](const char* text, int width, int height) {
    TestSurface s(width, height);
    SelectObject(s.dc, font);
    SetTextColor(s.dc, kBlue);
    RECT cell{0, 0, width, height};
    DrawStatusText(s.dc, &cell, text, SBT_POPOUT);
    SelectObject(s.dc, GetStockObject(DEFAULT_GUI_FONT));
    return s.Count(kBlue);
  };
  for (const char* text : {"\tPitch:0.250\t", "\t精度:0.125\t", "\tnc_file\t"}) {
    EXPECT_GT(ink(text, 70, 15), 0) << text;
    EXPECT_EQ(ink(text, 70, 15), ink(text, 200, 40)) << text;
  }
  DeleteObject(font);
}

TEST(CanvasText, WidthsAndAlignment) {
  TestSurface s(200, 30);
  HFONT font = CreateFont(16, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, nullptr);
  SelectObject(s.dc, font);
  SIZE one, two;
  GetTextExtentPoint32(s.dc, "精", -1, &one);
  GetTextExtentPoint32(s.dc, "精度", -1, &two);
  EXPECT_GT(one.cx, 8);
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(one.cy, 16);
  TEXTMETRIC tm;
  GetTextMetrics(s.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 16);
  // Right-aligned text ends at the rectangle's right edge; opaque mode fills its cell.
  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, kRed);
  SetTextColor(s.dc, kBlue);
  RECT box{10, 0, 150, 30};
  DrawText(s.dc, "12.5", -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  SIZE w;
  GetTextExtentPoint32(s.dc, "12.5", -1, &w);
  EXPECT_EQ(s.At(150 - w.cx - 1, 15), kWhite);
  EXPECT_EQ(s.At(150, 15), kWhite);
  EXPECT_GT(s.Count(kBlue), 10);
  EXPECT_EQ(s.Count(kRed) + s.Count(kBlue), w.cx * 16);
  SelectObject(s.dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(font);
}

// The canvas looks its font up while another user of fontconfig (the desktop's
// toolkit) holds fonts of its global configuration: the look-up leaves that
// configuration alone (a fontconfig shut-down under such a user aborts the
// process). In a process of its own, where the canvas has loaded no font yet.
TEST(CanvasTextDeathTest, TheFontLookUpLeavesFontconfigToItsOtherUsers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FcInit();
        FcConfig* held = FcConfigReference(nullptr);  // as the toolkit holds it
        TestSurface s(50, 30);
        TEXTMETRIC tm;
        GetTextMetrics(s.dc, &tm);
        FcFontSet* fonts = FcConfigGetFonts(held, FcSetSystem);
        const bool usable = fonts != nullptr && fonts->nfont > 0;
        FcConfigDestroy(held);
        FcFini();  // the other user ends
        std::exit(usable && tm.tmHeight > 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(CanvasLines, FullArcIsAClosedSymmetricEllipseOutline) {
  TestSurface s(40, 30);
  Selected pen(s.dc, CreatePen(PS_SOLID, 1, kRed));
  Arc(s.dc, 5, 5, 35, 25, 20, 5, 20, 5);
  // Inside the box only, touching each of its sides, mirror-symmetric.
  int red = s.Count(kRed);
  EXPECT_GT(red, 60);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      if (s.At(x, y) != kRed) continue;
      EXPECT_TRUE(x >= 5 && x < 35 && y >= 5 && y < 25) << x << "," << y;
      EXPECT_EQ(s.At(39 - x, y), kRed) << x << "," << y;
      EXPECT_EQ(s.At(x, 29 - y), kRed) << x << "," << y;
    }
  EXPECT_EQ(s.At(20, 5), kRed);
  EXPECT_EQ(s.At(5, 15), kRed);
  EXPECT_EQ(s.At(20, 15), kWhite);  // an outline, not filled
  // Every outline pixel has a neighbour on the outline on both sides: it is closed.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      if (s.At(x, y) != kRed) continue;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && s.At(x + dx, y + dy) == kRed) ++neighbours;
      EXPECT_GE(neighbours, 2) << x << "," << y;
    }
}
