/*
 * Draws the path of the current NC block as lines straight onto the window DC.
 * DrawCurrentBlockPath picks pen and shape by the block's motion; arcs and NURBS curves are split
 * into chords by the moving pitch. Points start in program coordinates, are shifted to the stock's
 * frame and the tool tip, then projected to pixels. A window DC must be held in gCanvas, or
 * nothing is drawn. The lines are not in the back buffer, so copying that to the window wipes
 * them.
 */
#include "view/path_overlay.h"

#include <algorithm>
#include <cmath>

#include "definitions/axis_mapping.h"
#include "definitions/settings.h"
#include "kernel/current_tool.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/block_transforms.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"
#include "platform/canvas/drawing.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/redraw.h"
#include "view/view_camera.h"

// Nonzero hides rapid moves, and also linear moves whose feed reaches the rapid feedrate.
int gHideRapidPath = 0;

namespace {

// A chord count no pitch can make endless.
constexpr double kMaxArcChords = 1000000.0;

// Program coordinates to the stock-local frame, at the tool tip unless the
// command point itself is drawn.
POINT ToScreen(const double p[3]) {
  // Only X and Y are made relative to the stock's origin; Z keeps its machine height. An X of 10
  // with work origin 50 and stock origin 40 becomes 20.
  double q[3] = {p[0] + gWorkOrigin[0] - gStockGrid.originX, p[1] + gWorkOrigin[1] - gStockGrid.originY,
                 p[2] + gWorkOrigin[2]};
  if (gRunMode != RUN_MODE_COMMAND_POINT_PATH) {
    const int h = std::clamp(gAxisMapping.gridHeightAxis, 0, 2);
    q[h] -= gCurrentTool.shift;
  }
  POINT s{};
  ProjectPointInt(q[0], q[1], q[2], &s.x, &s.y);
  return s;
}

void Segment(HDC dc, HPEN pen, const double* a, const double* b) {
  SelectObject(dc, pen);
  const POINT p = ToScreen(a), q = ToScreen(b);
  MoveToEx(dc, p.x, p.y, nullptr);
  LineTo(dc, q.x, q.y);
}

// The length includes the helix lift: an arc of 30 rising 40 is 50 long, which a pitch of 4 splits
// into 13 chords. At least 3 are used.
int ArcChords(const NcBlock& b) {
  const double L = std::sqrt(b.arcLength * b.arcLength + b.helixLift * b.helixLift);
  const double pitch = gDefineSettings.movingPitch;
  double n = pitch > 0.0 ? std::ceil(L / pitch) : 3.0;
  // Written as a negation so that a NaN length also falls back to 3.
  if (!(n >= 3.0)) n = 3.0;
  return static_cast<int>(std::min(n, kMaxArcChords));
}

bool ArcInGeneralPlane() { return gNcModal.rotationMode == 2 && gNcModal.rotationLevels > 0; }

void DrawArc(HDC dc, HPEN pen, const NcBlock& b) {
  SelectObject(dc, pen);
  const int n = ArcChords(b);
  // Clockwise arcs turn by negative angles, so one formula below serves both directions.
  const double step = (b.motion == MOTION_CW_ARC ? -b.arcAngle : b.arcAngle) / n;
  const int u = gPlaneAxes.first, v = gPlaneAxes.second, w = gPlaneAxes.normal;
  const bool general = ArcInGeneralPlane();
  for (int k = 0; k <= n; ++k) {
    const double angle = step * k;
    // Radius and lift change linearly along the arc, so unequal end radii give a spiral: from 10
    // to 12 the middle point lies at 11.
    const double r = b.startRadius + (b.endRadius - b.startRadius) * k / n;
    const double lift = b.helixLift * k / n;
    // Preset to the start, because PointOnToolCircle leaves its output untouched when the
    // direction has no length.
    double p[3] = {b.start[0], b.start[1], b.start[2]};
    if (general) {
      PointOnToolCircle(b.centre, b.startDirection, b.frameVector, b.arcNormal, r, std::cos(angle),
                        std::sin(angle), lift, p);
    } else {
      // Turns the start direction by the angle within the working plane; it is not normalised
      // here, so it must have unit length for r to hold.
      const double du = b.startDirection[u], dv = b.startDirection[v];
      const double c = std::cos(angle), s = std::sin(angle);
      p[u] = b.centre[u] + r * (du * c - dv * s);
      p[v] = b.centre[v] + r * (du * s + dv * c);
      p[w] = b.start[w] + lift;
    }
    const POINT q = ToScreen(p);
    if (k == 0)
      MoveToEx(dc, q.x, q.y, nullptr);
    else
      LineTo(dc, q.x, q.y);
  }
}

void MarkStart(HDC dc, const double start[3]) {
  const POINT c = ToScreen(start);
  // The first five points close a square around the start, the sixth adds its diagonal.
  const POINT mark[6] = {{c.x - 1, c.y - 1}, {c.x - 1, c.y + 1}, {c.x + 1, c.y + 1},
                         {c.x + 1, c.y - 1}, {c.x - 1, c.y - 1}, {c.x + 1, c.y + 1}};
  SelectObject(dc, gGdi.constructionPen);
  Polyline(dc, mark, 6);
}

}  // namespace

// The mix of U and V is normalised, so their lengths only affect the direction; W is not, so c
// counts in lengths of W.
void PointOnToolCircle(const double P[3], const double U[3], const double V[3], const double W[3], double r,
                       double a, double b, double c, double out[3]) {
  const double d[3] = {a * U[0] + b * V[0], a * U[1] + b * V[1], a * U[2] + b * V[2]};
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (len == 0.0) return;
  for (int k = 0; k < 3; ++k) out[k] = P[k] + r * d[k] / len + c * W[k];
}

void DrawCurrentBlockPath(HPEN solidPen, HPEN dotPen, HPEN dashDotPen) {
  FlushDeferredRedraw();
  HDC dc = gCanvas.paint.hdc;
  if (gBatchMode || dc == nullptr) return;
  const NcBlock& b = gNcBlock;
  // Keeps the lines inside the view, off the panel that shares this window DC.
  SelectClipRgn(dc, gCanvas.viewRegion);
  SetBkMode(dc, TRANSPARENT);
  bool drawn = true;
  switch (b.motion) {
    case MOTION_RAPID:
      drawn = !gHideRapidPath;
      if (drawn) Segment(dc, dotPen, b.start, b.end);
      break;
    case MOTION_LINEAR:
      // A linear move at or above the rapid feedrate is treated as a rapid: dash-dot pen, and
      // hidden with the others.
      if (b.feed < gDefineSettings.rapidFeedrate)
        Segment(dc, solidPen, b.start, b.end);
      else if ((drawn = !gHideRapidPath))
        Segment(dc, dashDotPen, b.start, b.end);
      break;
    case MOTION_CW_ARC:
    case MOTION_CCW_ARC:
      DrawArc(dc, solidPen, b);
      break;
    case MOTION_NURBS:
      DrawNurbsPath(solidPen);
      break;
    default:
      break;
  }
  // A hidden move gets no mark either.
  if (drawn && gDefineSettings.constructionPoint) MarkStart(dc, b.start);
  // Background mode and clip are put back, or later painting on the same DC would be cut to the
  // view.
  SetBkMode(dc, OPAQUE);
  SelectClipRgn(dc, nullptr);
}

void ResetPathOverlayGlobals() { gHideRapidPath = 0; }

void DrawNurbsPath(HPEN pen) {
  if (gBatchMode || !IsNurbsCurveUsable()) return;
  const NurbsCurve& n = gNurbs;
  HDC dc = gCanvas.paint.hdc;
  if (dc == nullptr) return;
  SelectObject(dc, pen);
  const int height = gAxisMapping.gridHeightAxis;
  const double pitch = gDefineSettings.movingPitch;
  bool first = true;
  // The first call only sets the pen position, and marks the start if wanted; each later one draws
  // a chord from the point before.
  auto plot = [&](int32_t span, double t) {
    double p[3];
    EvalNurbsPoint(span, t, p);
    TransformNurbsPoint(p);
    if (gNcModal.lengthComp != 0) p[height] += gNcModal.lengthOffset;
    if (gRunMode != RUN_MODE_COMMAND_POINT_PATH) p[height] -= gCurrentTool.shift;
    int16_t sx = 0, sy = 0;
    ProjectPointShort(p[0] + gWorkOrigin[0] - gStockGrid.originX, p[1] + gWorkOrigin[1] - gStockGrid.originY,
                      p[2] + gWorkOrigin[2], &sx, &sy);
    if (!first) {
      LineTo(dc, sx, sy);
      return;
    }
    first = false;
    if (gDefineSettings.constructionPoint) {
      SelectObject(dc, gGdi.constructionPen);
      const POINT mark[6] = {{sx - 1, sy - 1}, {sx - 1, sy + 1}, {sx + 1, sy + 1},
                             {sx + 1, sy - 1}, {sx - 1, sy - 1}, {sx + 1, sy + 1}};
      Polyline(dc, mark, 6);
      // The mark used another pen, so the curve's pen is selected again before any chord.
      SelectObject(dc, pen);
    }
    MoveToEx(dc, sx, sy, nullptr);
  };
  // Only the knots between the end groups bound the curve: with order 4 and 12 knots, i runs from
  // 3 to 7.
  for (int32_t i = n.order - 1; i <= n.knotCount - n.order - 1; ++i) {
    const double a = n.knots[i], b = n.knots[i + 1];
    // Repeated knots make spans of no width, which hold no curve.
    if (!(a < b)) continue;
    // Without a moving pitch each span is one chord.
    const double steps = pitch > 0.0 ? std::trunc(MeasureNurbsSpan(i) / pitch) : 0.0;
    // A span 10.5 long with pitch 2 gives 5 whole steps and so 6 chords.
    const int32_t count = steps < 100000.0 ? static_cast<int32_t>(steps) + 1 : 100000;
    if (first) plot(i, a);
    // The last point uses b itself, so rounding cannot leave a gap before the next span.
    for (int32_t j = 1; j <= count; ++j) plot(i, j == count ? b : a + j * (b - a) / count);
  }
}
