/*
 * Turns mouse drags and wheel notches into changes of the camera or the shading light and raises
 * the redraw flags; the last two functions draw into a device context handed in. Both drag
 * handlers start in StartDragMove, which measures the move from gViewDrag.cursor, and an applied
 * move ends in MarkViewMoved, which sets that cursor to the new point. A move that ends early
 * without storing the cursor is measured again from the old point, together with the next one.
 */
#include "view/view_navigation.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kernel/stock_grid.h"
#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "platform/os/clock.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

namespace {

constexpr int kDeadZone = 3;
constexpr double kDegreesPerStep = 2.5;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Steps of a move of |d| pixels: |d| * perHalfView / half view, rounded half
// up, with the sign of d. A view without size gives no step rather than a
// division by zero.
int StepsOf(int d, int perHalfView, int halfView) {
  if (halfView <= 0) return 0;
  // With 72 steps over 400 pixels, a move of 2 gives 0.36 + 0.5, cut to 0, and one of 3 gives 0.54
  // + 0.5, cut to 1.
  const int n = static_cast<int>(std::abs(d) * static_cast<double>(perHalfView) / halfView + 0.5);
  return d < 0 ? -n : n;
}

// Azimuth turned by n steps, wrapped into [0, 360).
float TurnAzimuth(double azimuth, int n) {
  float a = static_cast<float>(azimuth + kDegreesPerStep * n);
  // One correction is enough for an azimuth in [0, 360) and at most 144 steps, a full turn: 350
  // with 6 steps gives 365, then 5.
  if (n > 0 && a >= 360.0f) a -= 360.0f;
  if (n < 0 && a < 0.0f) a += 360.0f;
  return a;
}

struct DragMove {
  int dx, dy;
  bool horizontal;
};

// The common start of a drag move: false when nothing more is to happen.
bool StartDragMove(int x, int y, DragMove* move) {
  if (gStockGrid.state == STOCK_STATE_NONE) return false;
  gViewDrag.lastMoveTick = GetTickCount();
  move->dx = x - gViewDrag.cursor.x;
  move->dy = y - gViewDrag.cursor.y;
  if (std::abs(move->dx) + std::abs(move->dy) < kDeadZone) return false;
  move->horizontal = std::abs(move->dx) > std::abs(move->dy);
  return true;
}

void MarkViewMoved(int x, int y) {
  gViewDrag.cursor = POINT{x, y};
  gRedraw.panelQuiet = 1;
  gRedraw.renderPending = 1;
}

void Rotate(const DragMove& m, int x, int y) {
  if (m.horizontal) {
    const int n = StepsOf(m.dx, 72, gCanvas.viewCentreX);
    // Stored before the zero test, so a move too small for a step also clears the count of the
    // move before.
    gViewDrag.spinStep = n;
    if (n == 0) return;
    gView.azimuth = TurnAzimuth(gView.azimuthDeg, n);
    gViewDrag.spinAxis = 1;
  } else {
    // Dragging downwards lowers the tilt towards the view from straight above.
    const int m2 = -StepsOf(m.dy, 36, gCanvas.viewCentreY);
    gViewDrag.spinStep = m2;
    if (m2 == 0) return;
    const float before = gView.tilt;
    double t = gView.tilt + kDegreesPerStep * m2;
    if (m2 > 0 && t > 90.0) t = 90.0;
    if (m2 < 0 && t < 0.0) t = 0.0;
    gView.tilt = static_cast<float>(t);
    // At the limit nothing is redrawn, but the cursor still moves on, so dragging back takes
    // effect at once instead of first making up the overshoot.
    if (gView.tilt == before) {
      gViewDrag.cursor = POINT{x, y};
      return;
    }
    gViewDrag.spinAxis = 2;
  }
  gRedraw.rotated = 1;
  UpdateViewTransform();
  MarkViewMoved(x, y);
}

void Zoom(const DragMove& m, int x, int y) {
  const int d = m.horizontal ? m.dx : m.dy;
  const int reference = m.horizontal ? gCanvas.viewCentreX : gCanvas.viewCentreY;
  if (reference <= 0) return;
  // A drag over the whole reference length scales by 1.1 to the power 20, about 6.7; a tenth of it
  // by 1.21. Right and down enlarge.
  const double factor = std::pow(1.1, 20.0 * std::abs(d) / reference);
  if (d > 0) {
    gView.scale *= factor;
    gRedraw.zoomedIn = 1;
  } else {
    gView.scale /= factor;
    gRedraw.zoomedOut = 1;
  }
  ComputeDisplayStep(1);
  // Overwrites the tick StartDragMove has just stored, so a zoom leaves no recent move time
  // behind; Pan does the same.
  gViewDrag.lastMoveTick = 0;
  MarkViewMoved(x, y);
}

void Pan(const DragMove& m, int x, int y) {
  ViewState& v = gView;
  // Pixels become model lengths. The centre moves against the cursor: with scale 2, cosAz 1 and
  // sinAz 0, a drag of 10 pixels straight to the right lowers centre[0] by 5.
  const double X = -m.dx / v.scale, Y = m.dy / v.scale;
  const double B = Y * v.cosTilt;
  v.centre[0] += static_cast<float>(X * v.cosAz + B * v.sinAz);
  v.centre[1] += static_cast<float>(-X * v.sinAz + B * v.cosAz);
  v.centre[2] += static_cast<float>(-Y * v.sinNegTilt);
  gViewDrag.lastMoveTick = 0;
  gRedraw.rotated = 1;
  MarkViewMoved(x, y);
}

// The light's tilt in the plane across the screen's left-right direction,
// from its current direction; false when the light lies along that direction.
bool LightPlaneTilt(double* tiltDeg) {
  LightState& l = gLight;
  // Together the two wraps give 360 - azimuthDeg in [0, 360): 30 goes to 240 and 330, while 300
  // goes to -30, 330, 420 and 60.
  double r = 270.0 - gView.azimuthDeg;
  if (r < 0.0) r += 360.0;
  r += 90.0;
  if (r >= 360.0) r -= 360.0;
  l.screenRightAzimuth = r;
  l.relativeAzimuth = l.azimuth - r;
  if (l.relativeAzimuth >= 180.0) l.relativeAzimuth -= 360.0;
  const auto& d = l.direction;
  const double h = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  l.alongRight = h * std::cos(l.relativeAzimuth / kRadToDeg);
  l.acrossRight = h * std::sin(l.relativeAzimuth / kRadToDeg);
  l.planeLength = std::sqrt(l.acrossRight * l.acrossRight + d[2] * d[2]);
  if (l.planeLength == 0.0) return false;
  *tiltDeg = std::asin(l.acrossRight / l.planeLength) * kRadToDeg;
  return true;
}

}  // namespace

void DragViewRotateZoomPan(HWND /*window*/, int x, int y) {
  DragMove m{};
  if (!StartDragMove(x, y, &m)) return;
  if (gMouseMode == MOUSE_MODE_ROTATE)
    Rotate(m, x, y);
  else if (gMouseMode == MOUSE_MODE_ZOOM)
    Zoom(m, x, y);
  else
    Pan(m, x, y);
}

void ZoomViewByWheel(HWND /*window*/, int notches) {
  if (notches > 0) {
    gView.scale *= std::pow(1.1, notches);
    gRedraw.zoomedIn = 1;
  } else {
    gView.scale /= std::pow(1.1, -notches);
    gRedraw.zoomedOut = 1;
  }
  ComputeDisplayStep(1);
  gRedraw.panelQuiet = 1;
  gRedraw.renderPending = 1;
}

void DragLightDirection(HWND /*window*/, int x, int y) {
  DragMove m{};
  if (!StartDragMove(x, y, &m)) return;
  LightState& l = gLight;
  if (m.horizontal) {
    const int n = StepsOf(m.dx, 72, gCanvas.viewCentreX);
    gViewDrag.spinStep = n;
    if (n == 0) return;
    l.azimuth = TurnAzimuth(l.azimuth, n);
    gViewDrag.spinAxis = 1;
  } else {
    // Kept only for the comparison below; the drag itself starts from the tilt LightPlaneTilt
    // finds for the present light direction and view azimuth.
    const double kept = l.planeTilt;
    double c = 0.0;
    if (!LightPlaneTilt(&c)) return;
    const int n = -StepsOf(m.dy, 36, gCanvas.viewCentreY);
    gViewDrag.spinStep = n;
    if (n == 0) {
      l.planeTilt = c;
      return;
    }
    double t = c + kDegreesPerStep * n;
    if (n > 0 && t > 90.0) t = 90.0;
    if (n < 0 && t < -90.0) t = -90.0;
    l.planeTilt = static_cast<float>(t);
    if (l.planeTilt == kept) {
      gViewDrag.cursor = POINT{x, y};
      return;
    }
    gViewDrag.spinAxis = 2;
  }
  UpdateLightDirection(gViewDrag.spinAxis);
  MarkViewMoved(x, y);
}

void DrawStockOutlineBox(HDC dc) {
  const StockGrid& g = gStockGrid;
  SelectObject(dc, gGdi.redDotWidePen);
  const double X = (g.nx - 1) * g.pitch, Y = (g.ny - 1) * g.pitch;
  const double cx[4] = {0.0, X, X, 0.0}, cy[4] = {0.0, 0.0, Y, Y};
  POINT bottom[5], top[5];
  // The fifth point repeats the first, because Polyline does not close a figure by itself.
  for (int k = 0; k < 5; ++k) {
    std::int16_t sx = 0, sy = 0;
    ProjectPointShort(cx[k % 4], cy[k % 4], g.baseZ, &sx, &sy);
    bottom[k] = POINT{sx, sy};
    ProjectPointShort(cx[k % 4], cy[k % 4], g.topZ, &sx, &sy);
    top[k] = POINT{sx, sy};
  }
  Polyline(dc, bottom, 5);
  Polyline(dc, top, 5);
  for (int k = 0; k < 4; ++k) {
    const POINT edge[2] = {top[k], bottom[k]};
    Polyline(dc, edge, 2);
  }
}

void DrawLightDirection(HDC dc, int thick) {
  const ViewState& v = gView;
  const auto& d = gLight.direction;
  // Half the view height in model units: 600 pixels at scale 2 give 150, so the line runs from 50
  // to 150 times the direction.
  const double len = gCanvas.viewHeight / v.scale * 0.5;
  POINT line[2];
  for (int k = 0; k < 2; ++k) {
    const double f = k == 0 ? len / 3.0 : len;
    std::int16_t sx = 0, sy = 0;
    ProjectPointShort(v.centre[0] + f * d[0], v.centre[1] + f * d[1], v.centre[2] + f * d[2], &sx, &sy);
    line[k] = POINT{sx, sy};
  }
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, thick != 0 ? gGdi.redDotWidePen : gGdi.redDotPen);
  Polyline(dc, line, 2);
}
