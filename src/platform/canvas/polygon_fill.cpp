// Polygon filling under the top-left rule with integer vertices.
//
// Scanline y samples the points (x, y). An edge from (x0, y0) to (x1, y1) with
// y0 < y1 crosses the scanlines y0 .. y1 - 1 (the bottom end is left to the next
// edge, horizontal edges cross nothing); at scanline y it crosses at the exact
// rational x0 + (y - y0) * dx / dy. A span between two crossings a and b covers
// the pixels ceil(a) .. ceil(b) - 1, so a pixel exactly on a left edge is inside
// and one exactly on a right edge belongs to the polygon on its right.
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/canvas/drawing.h"

void DrawClosedOutline(HDC dc, const POINT* points, int count);  // lines.cpp

namespace {
struct Edge {
  int64_t x0, y0, y1, dx, dy;  // dy > 0
  int dir;                     // +1 downwards in the given order, -1 upwards
};
struct Crossing {
  int64_t x;  // first pixel at or right of the crossing
  int dir;
};

// Scratch reused by every call, so batches allocate nothing per polygon.
std::vector<Edge> gEdges;
std::vector<Crossing> gCrossings;

inline int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return q;
}

inline __int128 CeilDiv128(__int128 a, int64_t b) {
  __int128 q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return q;
}

struct SpanFiller {
  Image* surface;
  RECT clip;
  uint32_t pixel;
  void Fill(int64_t y, int64_t from, int64_t to) const {
    if (from < clip.left) from = clip.left;
    if (to > clip.right) to = clip.right;
    if (from >= to) return;
    uint32_t* row = surface->pixels.data() + static_cast<size_t>(y) * surface->width;
    std::fill(row + from, row + to, pixel);
  }
};

// Triangles and quads with every coordinate within 2^14 of the origin, the
// bulk of a stock picture, take the same crossings in the same order in
// 32-bit arithmetic on the stack (no product exceeds 2^30), with no division
// on the first row of an edge, where the crossing is its top end.
constexpr int kSmallVertices = 4;
constexpr int kSmallReach = 1 << 14;

struct SmallCrossings {
  int x[kSmallVertices], dir[kSmallVertices];
  int count = 0;
  // Insertion keeps them sorted, equal ones in edge order.
  void Add(int at, int d) {
    int k = count++;
    while (k > 0 && x[k - 1] > at) {
      x[k] = x[k - 1];
      dir[k] = dir[k - 1];
      --k;
    }
    x[k] = at;
    dir[k] = d;
  }
  void Fill(const SpanFiller& filler, int y, int fillMode) const {
    if (fillMode == WINDING) {
      int winding = 0;
      for (int k = 0; k + 1 < count; ++k) {
        winding += dir[k];
        if (winding != 0) filler.Fill(y, x[k], x[k + 1]);
      }
    } else {
      for (int k = 0; k + 1 < count; k += 2) filler.Fill(y, x[k], x[k + 1]);
    }
  }
};

inline int CeilDiv32(int a, int b) {  // b > 0
  int q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return q;
}

// The vertices' rows when the polygon is small, else false.
template <int count>
bool SmallPolygonRows(const POINT* points, int* yMin, int* yMax) {
  unsigned reach = 0;  // below 2 * kSmallReach exactly when every shifted coordinate is
  int lo = INT_MAX, hi = INT_MIN;
  for (int i = 0; i < count; ++i) {
    reach |= (static_cast<unsigned>(points[i].x) + kSmallReach) | (static_cast<unsigned>(points[i].y) + kSmallReach);
    lo = std::min(lo, static_cast<int>(points[i].y));
    hi = std::max(hi, static_cast<int>(points[i].y));
  }
  *yMin = lo;
  *yMax = hi;
  return reach < 2u * kSmallReach;
}

// All vertices on rows y and y + 1: each non-horizontal edge crosses row y,
// its only row, at its top end.
template <int count>
void FillOneRowPolygon(const SpanFiller& filler, const POINT* points, int fillMode, int y) {
  if (y < filler.clip.top || y >= filler.clip.bottom) return;
  SmallCrossings crossings;
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[i + 1 == count ? 0 : i + 1];
    if (a.y == b.y) continue;
    const bool down = a.y < b.y;
    crossings.Add(down ? a.x : b.x, down ? 1 : -1);
  }
  crossings.Fill(filler, y, fillMode);
}

struct SmallEdge {
  int x0, y0, y1, dx, dy, dir;
};

template <int count>
void FillSmallPolygon(const SpanFiller& filler, const POINT* points, int fillMode, int yMin, int yMax) {
  SmallEdge edges[kSmallVertices];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[i + 1 == count ? 0 : i + 1];
    if (a.y == b.y) continue;
    const bool down = a.y < b.y;
    const int x0 = down ? a.x : b.x, x1 = down ? b.x : a.x;
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    edges[n++] = SmallEdge{x0, y0, y1, x1 - x0, y1 - y0, down ? 1 : -1};
  }
  const int yFrom = std::max(yMin, static_cast<int>(filler.clip.top));
  const int yTo = std::min(yMax, static_cast<int>(filler.clip.bottom));
  for (int y = yFrom; y < yTo; ++y) {
    SmallCrossings crossings;
    for (int k = 0; k < n; ++k) {
      const SmallEdge& e = edges[k];
      if (y < e.y0 || y >= e.y1) continue;
      const int rel = y - e.y0;
      crossings.Add((e.dx == 0 || rel == 0) ? e.x0 : e.x0 + CeilDiv32(rel * e.dx, e.dy), e.dir);
    }
    crossings.Fill(filler, y, fillMode);
  }
}

// True when the polygon of count vertices was small and is filled.
template <int count>
bool FillIfSmall(const SpanFiller& filler, const POINT* points, int fillMode) {
  int top, bottom;
  if (!SmallPolygonRows<count>(points, &top, &bottom)) return false;
  if (bottom == top + 1) FillOneRowPolygon<count>(filler, points, fillMode, top);
  else FillSmallPolygon<count>(filler, points, fillMode, top, bottom);
  return true;
}

void FillOnePolygon(const SpanFiller& filler, const POINT* points, int count, int fillMode) {
  if (count < 3) return;
  if (count == 3 && FillIfSmall<3>(filler, points, fillMode)) return;
  if (count == 4 && FillIfSmall<4>(filler, points, fillMode)) return;
  gEdges.clear();
  int64_t yMin = INT64_MAX, yMax = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[i + 1 == count ? 0 : i + 1];
    if (a.y == b.y) continue;
    Edge e;
    if (a.y < b.y) {
      e = Edge{a.x, a.y, b.y, int64_t(b.x) - a.x, int64_t(b.y) - a.y, 1};
    } else {
      e = Edge{b.x, b.y, a.y, int64_t(a.x) - b.x, int64_t(a.y) - b.y, -1};
    }
    yMin = std::min(yMin, e.y0);
    yMax = std::max(yMax, e.y1);
    gEdges.push_back(e);
  }
  if (gEdges.empty()) return;
  int64_t yFrom = std::max<int64_t>(yMin, filler.clip.top);
  int64_t yTo = std::min<int64_t>(yMax, filler.clip.bottom);
  for (int64_t y = yFrom; y < yTo; ++y) {
    gCrossings.clear();
    for (const Edge& e : gEdges) {
      if (y < e.y0 || y >= e.y1) continue;
      int64_t rel = y - e.y0;
      int64_t x;
      if (e.dx == 0)  // vertical edges, the most common in a grid picture
        x = e.x0;
      else if (rel < (int64_t(1) << 30) && e.dx < (int64_t(1) << 31) && e.dx > -(int64_t(1) << 31))
        x = e.x0 + CeilDiv(rel * e.dx, e.dy);
      else  // vertices far outside the surface: the product needs more than 64 bits
        x = e.x0 + static_cast<int64_t>(CeilDiv128(static_cast<__int128>(rel) * e.dx, e.dy));
      // Insertion keeps the few crossings of a scanline sorted.
      size_t k = gCrossings.size();
      gCrossings.push_back(Crossing{x, e.dir});
      while (k > 0 && gCrossings[k - 1].x > x) {
        gCrossings[k] = gCrossings[k - 1];
        --k;
      }
      gCrossings[k] = Crossing{x, e.dir};
    }
    if (fillMode == WINDING) {
      int winding = 0;
      for (size_t k = 0; k + 1 < gCrossings.size(); ++k) {
        winding += gCrossings[k].dir;
        if (winding != 0) filler.Fill(y, gCrossings[k].x, gCrossings[k + 1].x);
      }
    } else {
      for (size_t k = 0; k + 1 < gCrossings.size(); k += 2)
        filler.Fill(y, gCrossings[k].x, gCrossings[k + 1].x);
    }
  }
}

bool MakeFiller(HDC dc, SpanFiller& filler) {
  if (!IsDeviceContext(dc) || !dc->surface || IsNullBrush(dc->brush)) return false;
  filler.surface = dc->surface;
  filler.clip = EffectiveClip(dc);
  filler.pixel = ColorRefToPixel(dc->brush->color);
  return !IsRectEmpty(filler.clip);
}
}  // namespace

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!IsDeviceContext(dc) || !points || count < 2) return 0;
  SpanFiller filler;
  if (MakeFiller(dc, filler)) FillOnePolygon(filler, points, count, dc->polyFillMode);
  DrawClosedOutline(dc, points, count);
  return 1;
}

BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygonCount) {
  if (!IsDeviceContext(dc) || !points || !counts || polygonCount < 1) return 0;
  SpanFiller filler;
  bool fill = MakeFiller(dc, filler);
  bool outline = dc->pen && dc->pen->penStyle != PS_NULL;
  const POINT* p = points;
  for (int k = 0; k < polygonCount; ++k) {
    int n = counts[k];
    if (n < 0) return 0;
    if (fill) FillOnePolygon(filler, p, n, dc->polyFillMode);
    if (outline) DrawClosedOutline(dc, p, n);
    p += n;
  }
  return 1;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!IsDeviceContext(dc) || !rect || !dc->surface || IsNullBrush(brush) || !IsGdiObject(brush)) return 0;
  RECT r = IntersectRects(*rect, EffectiveClip(dc));
  uint32_t pixel = ColorRefToPixel(brush->color);
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = dc->surface->pixels.data() + static_cast<size_t>(y) * dc->surface->width;
    std::fill(row + r.left, row + r.right, pixel);
  }
  return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!IsDeviceContext(dc)) return 0;
  bool outline = dc->pen && dc->pen->penStyle != PS_NULL;
  // With a pen the border lies on the rectangle's last row and column; without one
  // the fill alone is one pixel smaller, as for any polygon.
  if (!IsNullBrush(dc->brush)) {
    RECT inner = outline ? RECT{left, top, right, bottom} : RECT{left, top, right - 1, bottom - 1};
    FillRect(dc, &inner, dc->brush);
  }
  if (outline) {
    POINT corners[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
    DrawClosedOutline(dc, corners, 4);
  }
  return 1;
}
