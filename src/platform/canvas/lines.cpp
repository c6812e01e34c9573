// Cosmetic lines, styled pens and ellipse outlines.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/canvas/drawing.h"

namespace {
struct StylePattern {
  int count;
  int lengths[6];  // on, off, on, off...
};

// Null stands for a continuous line, which is also what a style outside the four cases gets.
const StylePattern* PatternOf(int style) {
  static const StylePattern dash{2, {18, 6}};
  static const StylePattern dot{2, {3, 3}};
  static const StylePattern dashDot{4, {9, 6, 3, 6}};
  static const StylePattern dashDotDot{6, {9, 3, 3, 3, 3, 3}};
  switch (style) {
    case PS_DASH: return &dash;
    case PS_DOT: return &dot;
    case PS_DASHDOT: return &dashDot;
    case PS_DASHDOTDOT: return &dashDotDot;
    default: return nullptr;
  }
}

// Whether step n of the pattern is drawn in the pen colour.
bool PatternOn(const StylePattern* pattern, int step) {
  int total = 0;
  for (int i = 0; i < pattern->count; ++i) total += pattern->lengths[i];
  // Dash-dot has a total of 24, so step 40 gives pos 16; taking off 9 and 6 leaves 1, inside the
  // third run, whose even index means drawn.
  int pos = step % total;
  for (int i = 0; i < pattern->count; ++i) {
    if (pos < pattern->lengths[i]) return (i & 1) == 0;
    pos -= pattern->lengths[i];
  }
  return true;
}

// The DC's drawing state, gathered once per call by MakePainter. Put checks only against clip, so
// clip must lie within the surface.
struct LinePainter {
  Image* surface;
  RECT clip;
  uint32_t penPixel;
  uint32_t bkPixel;
  bool opaqueGaps;
  const StylePattern* pattern;
  int width;

  void Put(int x, int y, uint32_t pixel) const {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    surface->pixels[static_cast<size_t>(y) * surface->width + x] = pixel;
  }
  // styleStep advances for gaps and for clipped pixels too, so the pattern does not shift when
  // part of a line is hidden. From width 2 on, a second pixel goes beside the first, across the
  // line's main direction.
  void Plot(int x, int y, bool xMajor, int& styleStep) const {
    uint32_t pixel = penPixel;
    if (pattern && !PatternOn(pattern, styleStep)) {
      ++styleStep;
      if (!opaqueGaps) return;
      pixel = bkPixel;
    } else if (pattern) {
      ++styleStep;
    }
    Put(x, y, pixel);
    if (width >= 2) {
      if (xMajor)
        Put(x, y + 1, pixel);
      else
        Put(x + 1, y, pixel);
    }
  }
};

// False means there is nothing to paint, which the drawing calls do not report as a failure. The
// painter is complete only when this returns true.
bool MakePainter(HDC dc, LinePainter& painter) {
  if (!IsDeviceContext(dc) || !dc->surface || !dc->pen || dc->pen->penStyle == PS_NULL) return false;
  painter.surface = dc->surface;
  painter.clip = EffectiveClip(dc);
  painter.penPixel = ColorRefToPixel(dc->pen->color);
  painter.bkPixel = ColorRefToPixel(dc->bkColor);
  painter.opaqueGaps = dc->bkMode == OPAQUE;
  painter.pattern = PatternOf(dc->pen->penStyle);
  painter.width = dc->pen->penWidth;
  return !IsRectEmpty(painter.clip);
}

// Bresenham from (x0, y0) towards (x1, y1); (x1, y1) itself is not drawn.
void DrawSegment(const LinePainter& painter, int x0, int y0, int x1, int y1, int& styleStep) {
  // Widened before subtracting, since the distance between two ints may not fit in an int.
  long long dx = std::llabs(static_cast<long long>(x1) - x0);
  long long dy = std::llabs(static_cast<long long>(y1) - y0);
  int sx = x1 >= x0 ? 1 : -1;
  int sy = y1 >= y0 ? 1 : -1;
  bool xMajor = dx >= dy;
  long long steps = xMajor ? dx : dy;
  long long minor = xMajor ? dy : dx;
  // Starting at half the steps centres the sideways moves. From (0, 0) to (5, 2) error starts at 2
  // and the pixels are (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2).
  long long error = steps / 2;
  int x = x0, y = y0;
  // Steps far outside any surface still advance the pattern; cap them to keep the
  // cost bounded for absurd coordinates.
  if (steps > (1LL << 26)) steps = 1LL << 26;
  const RECT& c = painter.clip;
  // With both ends inside the clip each pixel between them is too. A pattern needs styleStep, and
  // a wide pen's second pixel could fall outside the clip, so both take the loop with tests.
  if (!painter.pattern && painter.width < 2 && std::min(x0, x1) >= c.left && std::max(x0, x1) < c.right &&
      std::min(y0, y1) >= c.top && std::max(y0, y1) < c.bottom) {
    // A solid thin line wholly inside the clip: the same pixels, no test per pixel.
    const long long stride = painter.surface->width;
    uint32_t* at = painter.surface->pixels.data() + static_cast<size_t>(y0) * stride + x0;
    // Offsets in words: with a stride of 100, a steep line going up and right has major -100 and
    // side 1.
    const long long major = xMajor ? sx : sy * stride, side = xMajor ? sy * stride : sx;
    for (long long i = 0; i < steps; ++i) {
      *at = painter.penPixel;
      error -= minor;
      if (error < 0) {
        error += steps;
        at += side;
      }
      at += major;
    }
    return;
  }
  for (long long i = 0; i < steps; ++i) {
    painter.Plot(x, y, xMajor, styleStep);
    error -= minor;
    if (error < 0) {
      error += steps;
      if (xMajor)
        y += sy;
      else
        x += sx;
    }
    if (xMajor)
      x += sx;
    else
      y += sy;
  }
}
}  // namespace

// Resetting styleStep starts the pen pattern afresh, while successive LineTo calls carry it on
// around the corners.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (!IsDeviceContext(dc)) return 0;
  if (previous) *previous = dc->current;
  dc->current = POINT{x, y};
  dc->styleStep = 0;
  return 1;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!IsDeviceContext(dc)) return 0;
  LinePainter painter;
  if (MakePainter(dc, painter)) DrawSegment(painter, dc->current.x, dc->current.y, x, y, dc->styleStep);
  // The position moves even when nothing was painted. The end pixel was left out, so the next
  // LineTo draws it as its first.
  dc->current = POINT{x, y};
  return 1;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!IsDeviceContext(dc) || !points || count < 2) return 0;
  LinePainter painter;
  if (!MakePainter(dc, painter)) return 1;
  // A local step: the DC's current position and its pattern step stay as they were.
  int styleStep = 0;
  for (int i = 1; i < count; ++i)
    DrawSegment(painter, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, styleStep);
  return 1;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const int* counts, int polylineCount) {
  if (!IsDeviceContext(dc) || !points || !counts || polylineCount < 1) return 0;
  LinePainter painter;
  if (!MakePainter(dc, painter)) return 1;
  const POINT* p = points;
  for (int k = 0; k < polylineCount; ++k) {
    const int n = counts[k];
    // Polylines before the negative count stay drawn.
    if (n < 0) return 0;
    int styleStep = 0;
    // A count of 0 or 1 draws nothing, but p still moves past its points.
    for (int i = 1; i < n; ++i) DrawSegment(painter, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, styleStep);
    p += n;
  }
  return 1;
}

// Used by Polygon for its outline.
void DrawClosedOutline(HDC dc, const POINT* points, int count) {
  LinePainter painter;
  if (count < 2 || !MakePainter(dc, painter)) return;
  int styleStep = 0;
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    // The last point joins back to the first. As each segment omits its end, the next one supplies
    // that corner.
    const POINT& b = points[(i + 1) % count];
    DrawSegment(painter, a.x, a.y, b.x, b.y, styleStep);
  }
}

namespace {
// The pixels of the ellipse inscribed in the box are those whose centres lie inside it.
struct EllipseShape {
  double cx, cy, rx, ry;
  bool Inside(int x, int y) const {
    // The 0.5 moves to the pixel's centre. In a box from 0 to 4, pixel (0, 0) gives u = v = -0.75
    // and a sum of 1.125, outside; pixel (1, 0) gives 0.625, inside.
    double u = (x + 0.5 - cx) / rx;
    double v = (y + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
  }
};

bool MakeEllipse(int left, int top, int right, int bottom, EllipseShape& shape) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return false;
  shape = EllipseShape{(left + right) / 2.0, (top + bottom) / 2.0, (right - left) / 2.0,
                       (bottom - top) / 2.0};
  return true;
}

// Angle of a point about the centre, counter-clockwise on screen (y downwards), 0..2pi.
double ScreenAngle(double x, double y, double cx, double cy) {
  double a = std::atan2(cy - y, x - cx);
  return a < 0 ? a + 2 * M_PI : a;
}

void DrawEllipseOutline(HDC dc, int left, int top, int right, int bottom, bool partial, double from,
                        double to) {
  EllipseShape shape;
  LinePainter painter;
  if (!MakeEllipse(left, top, right, bottom, shape) || !MakePainter(dc, painter)) return;
  int x0 = std::min(left, right), x1 = std::max(left, right);
  int y0 = std::min(top, bottom), y1 = std::max(top, bottom);
  // The scan reaches one pixel beyond the clip on each side; Put makes the exact test.
  for (int y = std::max(y0, painter.clip.top - 1); y < y1 && y <= painter.clip.bottom; ++y) {
    for (int x = std::max(x0, painter.clip.left - 1); x < x1 && x <= painter.clip.right; ++x) {
      if (!shape.Inside(x, y)) continue;
      // An edge pixel is inside the ellipse but has at least one of its four direct neighbours
      // outside.
      bool edge = !shape.Inside(x - 1, y) || !shape.Inside(x + 1, y) || !shape.Inside(x, y - 1) ||
                  !shape.Inside(x, y + 1);
      if (!edge) continue;
      if (partial) {
        double a = ScreenAngle(x + 0.5, y + 0.5, shape.cx, shape.cy);
        // Angles are compared relative to the start so that an arc may pass through 0. In degrees,
        // from 350 to 10 gives a span of 20: a pixel at 5 has rel 15 and is drawn, one at 20 has
        // rel 30 and is not.
        double span = to - from;
        if (span < 0) span += 2 * M_PI;
        double rel = a - from;
        if (rel < 0) rel += 2 * M_PI;
        if (rel > span) continue;
      }
      painter.Put(x, y, painter.penPixel);
    }
  }
}
}  // namespace

void FillEllipseInterior(HDC dc, int left, int top, int right, int bottom) {
  EllipseShape shape;
  if (!IsDeviceContext(dc) || !dc->surface || IsNullBrush(dc->brush)) return;
  if (!MakeEllipse(left, top, right, bottom, shape)) return;
  RECT clip = EffectiveClip(dc);
  uint32_t pixel = ColorRefToPixel(dc->brush->color);
  // MakeEllipse sorted its own copies of the corners, so they are sorted again here. Limiting the
  // box to the clip lets the loop write without a test per pixel.
  int x0 = std::max(std::min(left, right), clip.left), x1 = std::min(std::max(left, right), clip.right);
  int y0 = std::max(std::min(top, bottom), clip.top), y1 = std::min(std::max(top, bottom), clip.bottom);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (shape.Inside(x, y)) dc->surface->pixels[static_cast<size_t>(y) * dc->surface->width + x] = pixel;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  if (!IsDeviceContext(dc)) return 0;
  // The fill comes first because the outline's pixels pass the same Inside test and would be
  // painted over.
  FillEllipseInterior(dc, left, top, right, bottom);
  DrawEllipseOutline(dc, left, top, right, bottom, false, 0, 0);
  return 1;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  if (!IsDeviceContext(dc)) return 0;
  double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  // Only the direction from the centre counts, so the start and end points need not lie on the
  // ellipse. The arc runs counter-clockwise, and equal directions give the whole outline.
  double from = ScreenAngle(xStart, yStart, cx, cy);
  double to = ScreenAngle(xEnd, yEnd, cx, cy);
  bool full = (xStart == xEnd && yStart == yEnd) || from == to;
  DrawEllipseOutline(dc, left, top, right, bottom, !full, from, to);
  return 1;
}
