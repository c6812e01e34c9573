/*
 * Turns the current tool's dimensions into a half profile, radius against height from the tip
 * upward, and revolves it about the axis into the outline points of gToolShape. BuildToolShape
 * appends points in order of travel: bottom, corner, cutting side, neck and shank, then top and
 * holder. Later steps read the last point left by earlier ones, so their order matters. Dimensions
 * come from gCurrentTool, gToolProfile and gStockGrid, which must be up to date first.
 * AllocToolShapeBuffers has to run before a build can have any effect.
 */
#include "view/tool_figure.h"

#include <algorithm>
#include <cmath>

#include "definitions/tool_view_services.h"
#include "kernel/current_tool.h"
#include "kernel/cutting_profile.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "view/tool_display.h"

ToolShape gToolShape;

namespace {

constexpr double kTenDegrees = 0.17453292519943295;

// The meridian as it is built; points beyond the buffer are dropped, never written.
struct Profile {
  ToolShape& s;
  int count = 0;
  void Add(double r, double h) {
    if (count >= TOOL_SHAPE_MAX_POINTS) return;
    s.profileRadius[count] = r;
    s.profileHeight[count] = h;
    ++count;
  }
  double LastR() const { return count ? s.profileRadius[count - 1] : 0.0; }
  double LastH() const { return count ? s.profileHeight[count - 1] : 0.0; }
};

// Chords along a span of the given width at the stock pitch, within lo..hi.
int ChordCount(double width, int lo, int hi) {
  const double pitch = gStockGrid.pitch;
  // Without a usable pitch the finest division, hi, is taken. The limits are applied before the
  // cast, so a huge quotient never reaches int, and the negated test sends NaN to lo. At pitch 0.5
  // within 5..10, width 4 gives 8 and width 1 gives 2, raised to 5.
  const double q = pitch > 0.0 ? width / pitch : static_cast<double>(hi);
  if (!(q >= lo)) return lo;
  return q >= hi ? hi : static_cast<int>(q);
}

// Rounding at the end of an arc can push the radicand just below zero; clamping it keeps NaN out
// of the profile.
double Root(double v) { return std::sqrt(std::max(0.0, v)); }

void AddCorner(Profile& pr, const ToolRecord& t, const ToolProfile& p) {
  const double D = t.diameter, R = t.cornerRadius, e = t.cornerOffset;
  const double hc = p.cornerCentreHeight;
  if (t.type == TOOL_OVAL) {
    const double b = p.bottomEndRadius;
    const int n = ChordCount(b, 4, 6);
    for (int k = 1; k <= n; ++k) {
      const double r = k == n ? b : k * b / n;
      // Lower part of an ellipse: height 0 on the axis, ovalHeight once r reaches ovalRadius.
      const double h = r >= p.ovalRadius ? p.ovalHeight : p.ovalHeight * (1.0 - Root(1.0 - r * r / p.ovalRadiusSq));
      pr.Add(r, h);
    }
    // The ellipse ends at b here, and an arc of radius R carries on to the edge. The loop stops
    // before m because the exact end point is added after it.
    if (D / 2 < e) {
      const int m = ChordCount(D / 2 - b, 2, 4);
      for (int k = 1; k < m; ++k) {
        const double r = b + k * (D / 2 - b) / m;
        const double d = r - p.cornerCentreOffset;
        pr.Add(r, hc - Root(R * R - d * d));
      }
      pr.Add(p.cornerEndRadius, hc);
    }
    return;
  }
  if (t.type == TOOL_RADIUS) {
    for (int k = 0; k <= 10; ++k) {
      // Walks the lower half circle from D/2 - 2R out to D/2 in eleven samples, skipping those at
      // or inside e. With D 20 and R 2, r runs from 6 to 10 and the height is 0 at r = 8, where u
      // is 0.
      const double r = D / 2 - 2 * R + 0.2 * R * k;
      if (r <= e) continue;
      const double u = 1.0 - 0.2 * k;
      pr.Add(r, hc * (1.0 - Root(1.0 - u * u)));
    }
    return;
  }
  const double b = p.bottomEndRadius, c = p.cornerEndRadius;
  if (!(c > b)) return;
  const double Rc = p.cornerRadius, Rc2 = p.cornerRadiusSq, off = p.cornerCentreOffset;
  const int n = ChordCount(c - b, 5, 10);
  // A negative R needs its own point at b, since the arc may start at another height than the
  // bottom line's end; otherwise the point already there serves as the start.
  for (int k = R < 0 ? 0 : 1; k <= n; ++k) {
    const double r = k == n ? c : b + k * (c - b) / n;
    double h;
    if (off == 0.0) {
      h = r >= Rc ? hc : hc - Root(Rc2 - r * r);
    } else if (R > 0) {
      const double d = r - off;
      h = d >= Rc ? hc : hc - Root(Rc2 - d * d);
    } else {
      // Concave arc, with d measured inward from the arc's outer end. With off 8, Rc 2 and hc 2, r
      // = 8 gives height 0, r = 9 about 1.73 and r = 10 gives 2.
      const double d = off + Rc - r;
      h = d >= Rc ? hc - Rc : hc - Rc + Root(Rc2 - d * d);
    }
    pr.Add(r, h);
  }
}

bool NeckCutsFlute(int kind) {
  return kind == LENGTH_KIND_LENGTH2 || kind == LENGTH_KIND_LENGTH3 || kind == LENGTH_KIND_LENGTH2A ||
         kind == LENGTH_KIND_LENGTH3A;
}

void AddNeckAndShank(Profile& pr, const CurrentTool& ct, const ToolProfile& p) {
  const ToolLengthRecord& len = ct.length;
  const double cr = p.cuttingRadius, l2 = len.neckLength, l3 = len.taperLength;
  const double half = len.shankDiameter / 2.0, fl = ct.tool.fluteLength;
  if (!(cr < p.shankRadius || len.kind >= 2)) {
    pr.s.shankStart = pr.count;
    return;
  }
  pr.Add(cr, l2);
  const int neck = pr.count - 1;
  // shankStart is an index into the profile. LENGTH2 and LENGTH3 put it on the neck point, while
  // the two A kinds put it after their last shank point, having first extended the shank to the
  // flute length if that lies higher.
  switch (len.kind) {
    case LENGTH_KIND_LENGTH3:
      pr.s.shankStart = neck;
      pr.Add(p.neckRadius, l2 + l3);
      pr.Add(half, l2 + l3 + (half - p.neckRadius) * p.shankSlope);
      break;
    case LENGTH_KIND_LENGTH3A:
      pr.Add(p.neckRadius, l2 + l3);
      pr.Add(half, l2 + l3 + (half - p.neckRadius) * p.shankSlope);
      if (l2 + p.neckTop < fl) pr.Add(half, fl);
      pr.s.shankStart = pr.count;
      break;
    case LENGTH_KIND_LENGTH2:
      pr.s.shankStart = neck;
      pr.Add(half, l2 + l3);
      break;
    case LENGTH_KIND_LENGTH2A:
      pr.Add(half, l2 + l3);
      if (fl > l2 + l3) pr.Add(half, fl);
      pr.s.shankStart = pr.count;
      break;
    default:
      pr.s.shankStart = neck;
      break;
  }
}

void AddTopAndHolder(Profile& pr, const CurrentTool& ct, const ToolProfile& p, const ArborRecord& a) {
  if (a.defined) {
    const double base = p.arborStepHeight[1];
    pr.Add(pr.LastR(), base);
    pr.s.arborStart = pr.count;
    const int n = ArborStepCountOf(a.stepCount);
    // Entry 1 of arborStepHeight is the holder's base, so the top of step k is entry k + 2.
    auto H = [&](int k) { return p.arborStepHeight[k + 2]; };
    if (a.kind == ARBOR_KIND_ARBOR3) {
      pr.Add(a.diameters[0] / 2.0, base);
      // A set division makes step k taper to the next diameter; otherwise the step keeps its own.
      for (int k = 0; k < n; ++k) pr.Add((a.divisions[k] ? a.diameters[k + 1] : a.diameters[k]) / 2.0, H(k));
    } else {
      for (int k = 0; k < n; ++k) {
        if (!(a.diameters[k] > 0)) continue;
        // ARBOR steps get a lower and an upper corner, hence straight walls. Other kinds add only
        // the upper one, so the wall slopes from the previous point.
        if (a.kind == ARBOR_KIND_ARBOR) pr.Add(a.diameters[k] / 2.0, k == 0 ? base : H(k - 1));
        pr.Add(a.diameters[k] / 2.0, H(k));
      }
    }
    return;
  }
  if (ct.length.kind != LENGTH_KIND_NONE) {
    if (ct.length.projectionLength > pr.LastH()) pr.Add(pr.LastR(), ct.length.projectionLength);
  } else {
    pr.Add(pr.LastR(), 6.0 * pr.LastR());
  }
  pr.s.arborStart = pr.count;
}

}  // namespace

void AllocToolShapeBuffers() {
  if (gBatchMode) return;
  // One vector stands for all six, as they are filled and released together.
  if (!gToolShape.profileRadius.empty()) return;
  constexpr int n = TOOL_SHAPE_MAX_POINTS;
  constexpr int m = TOOL_SHAPE_MAX_POINTS * TOOL_SHAPE_ANGLES;
  gToolShape.profileRadius.assign(n, 0.0);
  gToolShape.profileHeight.assign(n, 0.0);
  gToolShape.outlineX.assign(m, 0.0);
  gToolShape.outlineY.assign(m, 0.0);
  gToolShape.screenX.assign(m, 0);
  gToolShape.screenY.assign(m, 0);
}

void FreeToolShapeBuffers() { gToolShape = ToolShape{}; }

namespace {

void ResetToolFigureScale() { gToolDisplay.figureScale = 0; }

void RepaintOpenToolDisplay() {
  if (gToolDialogWindow != nullptr) SendMessage(gToolDialogWindow, WM_PAINT, 0, 0);
}

ToolViewHooks ToolFigureHooks() {
  ToolViewHooks hooks;
  hooks.prepareFigure = AllocToolShapeBuffers;
  hooks.resetScale = ResetToolFigureScale;
  hooks.repaint = RepaintOpenToolDisplay;
  return hooks;
}

// Installed as the figure loads: the current tool's choice (SelectTool) builds
// the figure here, so every program that reads a tool table has these hooks.
const bool kToolViewHooksInstalled = (SetToolViewHooks(ToolFigureHooks()), true);

}  // namespace

void BuildToolShape(ArborRecord arbor) {
  ToolShape& s = gToolShape;
  if (s.profileRadius.size() < TOOL_SHAPE_MAX_POINTS) return;
  const CurrentTool& ct = gCurrentTool;
  const ToolRecord& t = ct.tool;
  const ToolProfile& p = gToolProfile;
  Profile pr{s};
  s.shankStart = s.arborStart = 0;

  pr.Add(0.0, 0.0);
  if (t.type == TOOL_VERTICAL) pr.Add(p.bottomEndRadius - t.edgeWidth, 0.0);
  if (t.type == TOOL_RADIUS) {
    // The axis point is lifted to cornerHeight so that the underside is level out to cornerOffset,
    // from where the profile drops to the corner.
    s.profileHeight[0] = t.cornerHeight;
    pr.Add(t.cornerOffset, t.cornerHeight);
    if (t.cornerHeight > t.cornerRadius) pr.Add(t.cornerOffset, t.cornerRadius);
  }
  if (t.type != TOOL_OVAL && t.type != TOOL_RADIUS && p.bottomEndRadius > 0) {
    if (p.flatRadius > 0) pr.Add(p.flatRadius, 0.0);
    pr.Add(p.bottomEndRadius, (p.bottomEndRadius - p.flatRadius) * p.bottomSlope);
  }
  AddCorner(pr, t, p);
  if (t.type != TOOL_RADIUS) {
    const double cr = p.cuttingRadius;
    if (cr > p.cornerEndRadius) pr.Add(cr, cr * p.sideSlope + p.sideOffset);
    if (pr.LastH() < t.fluteLength) {
      const double L = NeckCutsFlute(ct.length.kind) ? std::min<double>(t.fluteLength, ct.length.neckLength)
                                                      : t.fluteLength;
      pr.Add(cr, L);
    }
  }
  AddNeckAndShank(pr, ct, p);
  AddTopAndHolder(pr, ct, p, arbor);

  s.profileCount = pr.count;
  s.angleCount = TOOL_SHAPE_ANGLES;
  s.pointCount = pr.count * TOOL_SHAPE_ANGLES;
  for (int j = 0; j < pr.count; ++j) {
    for (int l = 0; l < TOOL_SHAPE_ANGLES; ++l) {
      const double a = kTenDegrees * l;
      // Each profile point owns 36 consecutive slots: point 2 at 90 degrees is slot 2 * 36 + 9 =
      // 81. Heights are not repeated, since they depend on the point alone.
      s.outlineX[j * TOOL_SHAPE_ANGLES + l] = s.profileRadius[j] * std::cos(a);
      s.outlineY[j * TOOL_SHAPE_ANGLES + l] = s.profileRadius[j] * std::sin(a);
    }
  }
}

void ResetToolFigureGlobals() { gToolShape = ToolShape{}; }
