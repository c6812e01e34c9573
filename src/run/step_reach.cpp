#include "run/step_reach.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "definitions/axis_mapping.h"
#include "kernel/current_tool.h"
#include "kernel/height_queries.h"
#include "kernel/cutting_profile.h"
#include "kernel/stock_grid.h"
#include "nc/block_transforms.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"

namespace {

int AxisOf(int axis) { return axis >= 0 && axis < 3 ? axis : 0; }

// The widest radius any part of the current tool can cut or check with: the
// cutting part, neck and shank, their clearances, the arbor steps and the
// attachment. The kernel's footprint at any height is one of these.
double WidestToolRadius() {
  const ToolProfile& p = gToolProfile;
  double r = std::max({p.cuttingRadius, p.neckRadius, p.shankRadius, p.toolClearanceRadius, p.arborRadius,
                       p.grownCuttingRadius, p.grownNeckRadius, p.grownShankRadius, p.attachmentOuterHalfWidth,
                       static_cast<double>(gCurrentTool.tool.diameter) * 0.5});
  for (double a : p.arborStepRadius) r = std::max(r, a);
  for (double a : p.attachmentHalfWidth) r = std::max(r, a);
  return r;
}

// Narrows [lo, hi] of k to where c0 + k x dc lies within [low, high].
void Narrow(double c0, double dc, double low, double high, double& lo, double& hi) {
  if (dc == 0.0) {
    if (c0 < low || c0 > high) hi = -std::numeric_limits<double>::infinity();
    return;
  }
  const double a = (low - c0) / dc, b = (high - c0) / dc;
  lo = std::max(lo, std::min(a, b));
  hi = std::min(hi, std::max(a, b));
}

// The kernel's own coordinates of a program point: the grid's from its first
// node in X and Y, the tool tip's height in Z.
void ToKernelFrame(const double* point, double* out) {
  const StockGrid& g = gStockGrid;
  const AxisMapping& axes = gAxisMapping;
  const int col = AxisOf(axes.gridColumnAxis), row = AxisOf(axes.gridRowAxis), up = AxisOf(axes.gridHeightAxis);
  out[0] = point[col] - g.originX + gWorkOrigin[col];
  out[1] = point[row] - g.originY + gWorkOrigin[row];
  out[2] = point[up] + gWorkOrigin[up] - gCurrentTool.shift;
}

// A bound of how far above or below its tip any part of the current tool
// reaches, as far as its zones go: the cutting part, neck and shank, the arbor
// steps and the attachment (each zone's height is a sum of some of these).
double ToolHeightReach() {
  const ToolProfile& p = gToolProfile;
  const CurrentTool& ct = gCurrentTool;
  const double r = WidestToolRadius();
  double steps = 0.0;
  for (double h : p.arborStepHeight) steps = std::max(steps, std::fabs(h));
  for (double h : p.attachmentStepHeight) steps = std::max(steps, std::fabs(h));
  const double slopes =
      std::fabs(p.bottomSlope) + std::fabs(p.sideSlope) + std::fabs(p.neckSlope) + std::fabs(p.shankSlope);
  return std::fabs(static_cast<double>(ct.tool.fluteLength)) + std::fabs(p.ovalHeight) +
         std::fabs(p.cornerCentreHeight) + std::fabs(p.cornerRadius) + std::fabs(p.sideOffset) +
         std::fabs(static_cast<double>(ct.length.neckLength)) + std::fabs(static_cast<double>(ct.length.taperLength)) +
         std::fabs(p.neckTop) + std::fabs(p.arborTopHeight) + steps + slopes * r;
}

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

int FindReachableSteps(const double* start, const double* delta, int n, bool tipMatters, int& first, int& last) {
  const StockGrid& g = gStockGrid;
  const AxisMapping& axes = gAxisMapping;
  const int col = AxisOf(axes.gridColumnAxis), row = AxisOf(axes.gridRowAxis), up = AxisOf(axes.gridHeightAxis);
  double p0[3];
  ToKernelFrame(start, p0);
  const double stepLength = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
  const double margin = WidestToolRadius() + g.pitch + stepLength;
  if (!AllFinite({p0[0], p0[1], p0[2], delta[col], delta[row], delta[up], margin, g.topZ})) {
    first = 1;  // nothing to reason about: every step is taken
    last = n;
    return 1;
  }
  double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
  Narrow(p0[0], delta[col], -margin, g.nx * g.pitch + margin, lo, hi);
  Narrow(p0[1], delta[row], -margin, g.ny * g.pitch + margin, lo, hi);
  if (tipMatters) Narrow(p0[2], delta[up], -std::numeric_limits<double>::max(), g.topZ + g.pitch + stepLength, lo, hi);
  if (!(lo <= hi) || hi < 1.0 || lo > n) return 0;
  first = lo < 1.0 ? 1 : static_cast<int>(std::max(1.0, std::floor(lo) - 1.0));
  last = hi > n ? n : static_cast<int>(std::min(static_cast<double>(n), std::ceil(hi) + 1.0));
  return 1;
}

int BoxCanReachStock(const double* lo, const double* hi, bool tipMatters) {
  const StockGrid& g = gStockGrid;
  double a[3], b[3];
  ToKernelFrame(lo, a);
  ToKernelFrame(hi, b);
  const double margin = WidestToolRadius() + g.pitch;
  if (!AllFinite({a[0], a[1], a[2], b[0], b[1], b[2], margin, g.topZ})) return 1;
  const auto overlaps = [](double p, double q, double low, double high) {
    return std::max(p, q) >= low && std::min(p, q) <= high;
  };
  if (!overlaps(a[0], b[0], -margin, g.nx * g.pitch + margin)) return 0;
  if (!overlaps(a[1], b[1], -margin, g.ny * g.pitch + margin)) return 0;
  if (tipMatters && std::min(a[2], b[2]) > g.topZ + g.pitch) return 0;
  return 1;
}

int SegmentStaysInAir(const double* from, const double* to) {
  double a[3], b[3];
  ToKernelFrame(from, a);
  ToKernelFrame(to, b);
  const double tip = std::min(a[2], b[2]);
  const double highest = HighestNodeNearSegment(from, to);
  if (highest == STOCK_HEIGHT_NONE) return 1;  // the reach misses the grid
  return std::isfinite(tip) && tip > highest ? 1 : 0;
}

namespace {

// The heights of the nodes within reach of the tool standing at the grid
// point (x, y), sorted and distinct; false when the reach misses the grid.
bool HeightsInReach(double x, double y, double reach, std::vector<double>& heights) {
  const StockGrid& g = gStockGrid;
  if (g.heights == nullptr || g.nx <= 0 || g.ny <= 0 || !(g.pitch > 0)) return false;
  const auto range = [&](double c, int count, int& lo, int& hi) {
    const double a = std::ceil((c - reach) / g.pitch), b = std::floor((c + reach) / g.pitch);
    if (!(a < count) || !(b >= 0)) return false;
    lo = a < 0 ? 0 : static_cast<int>(a);
    hi = b >= count ? count - 1 : static_cast<int>(b);
    return lo <= hi;
  };
  int c0, c1, r0, r1;
  if (!range(x, g.nx, c0, c1) || !range(y, g.ny, r0, r1)) return false;
  heights.clear();
  heights.reserve(static_cast<size_t>(c1 - c0 + 1) * static_cast<size_t>(r1 - r0 + 1) + 1);
  for (int j = r0; j <= r1; ++j)
    for (int i = c0; i <= c1; ++i) heights.push_back(g.heights[i + j * g.nx]);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  return true;
}

}  // namespace

void FindSteadyDescent(const double* start, const double* delta, int n, bool tipMatters, int minSteps,
                       std::vector<SteadyPiece>& out) {
  out.clear();
  const StockGrid& g = gStockGrid;
  const AxisMapping& axes = gAxisMapping;
  const int col = AxisOf(axes.gridColumnAxis), row = AxisOf(axes.gridRowAxis), up = AxisOf(axes.gridHeightAxis);
  for (int a = 0; a < 3; ++a)
    if (a != up && delta[a] != 0.0) return;
  const double dz = delta[up];
  if (n < minSteps || col == up || row == up) return;
  if (!tipMatters) {
    if (dz != 0.0) out.push_back(SteadyPiece{1, n});
    return;
  }
  if (!(dz < 0.0)) return;
  double p0[3];
  ToKernelFrame(start, p0);
  const double reach = WidestToolRadius() + 2.0 * g.pitch;
  const double band = ToolHeightReach() + 3.0 * std::fabs(dz);
  if (!AllFinite({p0[0], p0[1], p0[2], dz, reach, band, g.pitch})) return;
  // A piece needs the band clear above and below it: shorter plunges are
  // stepped without reading the stock.
  if (!(static_cast<double>(n) * -dz > 2.0 * band + minSteps * -dz)) return;
  std::vector<double> heights;
  if (!HeightsInReach(p0[0], p0[1], reach, heights) || heights.empty()) return;
  // The holder's footprint changes where its steps pass the move's reach top.
  const double top = MoveReachTop();
  if (std::isfinite(top)) {
    heights.push_back(top);
    std::sort(heights.begin(), heights.end());
  }
  if (!AllFinite({heights.front(), heights.back()})) return;
  const auto half = [&](double h) { return band + 1e-6 * (1.0 + std::fabs(h) + std::fabs(p0[2])); };
  // The steps whose tip lies strictly between low and high (low may be -inf),
  // a step inside each end, in step order: the tip falls as k grows.
  const auto add = [&](double low, double high) {
    if (!(low < high)) return;
    double first = std::floor((high - p0[2]) / dz) + 2.0;
    double last = std::isinf(low) ? static_cast<double>(n) : std::ceil((low - p0[2]) / dz) - 2.0;
    first = std::max(first, 1.0);
    last = std::min(last, static_cast<double>(n));
    if (!(last - first + 1.0 >= minSteps)) return;
    out.push_back(SteadyPiece{static_cast<int>(first), static_cast<int>(last)});
  };
  // From the highest gap between node heights down to below the lowest node.
  for (size_t i = heights.size() - 1; i > 0; --i)
    add(heights[i - 1] + half(heights[i - 1]), heights[i] - half(heights[i]));
  add(-std::numeric_limits<double>::infinity(), heights.front() - half(heights.front()));
}

int HeightsResolveSteps(const double* start, const double* delta, int first, int last) {
  const int up = AxisOf(gAxisMapping.gridHeightAxis);
  double p0[3];
  ToKernelFrame(start, p0);
  const double dz = delta[up];
  const double deepest = std::max(std::fabs(p0[2] + first * dz), std::fabs(p0[2] + last * dz)) + ToolHeightReach();
  if (!AllFinite({deepest, dz}) || deepest > 1e30) return 0;
  const float at = static_cast<float>(deepest);
  const double spacing = static_cast<double>(std::nextafter(at, std::numeric_limits<float>::infinity())) - at;
  return 2.0 * spacing <= std::fabs(dz) ? 1 : 0;
}

void FindDeepSteps(const double* start, const double* delta, int n, bool tipMatters, int minSteps,
                   double planePitch, std::vector<SteadyPiece>& out) {
  const StockGrid& g = gStockGrid;
  const AxisMapping& axes = gAxisMapping;
  const int col = AxisOf(axes.gridColumnAxis), row = AxisOf(axes.gridRowAxis), up = AxisOf(axes.gridHeightAxis);
  if (!tipMatters || n < minSteps || col == up || row == up) return;
  const double dz = delta[up], planeStep = std::hypot(delta[col], delta[row]);
  if (dz == 0.0 || planeStep == 0.0 || !(2.0 * planeStep <= planePitch)) return;
  double p0[3];
  ToKernelFrame(start, p0);
  // The tips strictly below deepest lie where the assembly stays clear of the bottom.
  const double deepest = g.bottomZ - ToolHeightReach() - 3.0 * std::fabs(dz) - g.pitch;
  if (!AllFinite({p0[2], dz, deepest})) return;
  const double edge = (deepest - p0[2]) / dz;  // the tip is at deepest here
  double first = 1.0, last = static_cast<double>(n);
  if (dz < 0.0) first = std::max(first, std::floor(edge) + 2.0);
  else last = std::min(last, std::ceil(edge) - 2.0);
  if (!(last - first + 1.0 >= minSteps)) return;
  out.push_back(SteadyPiece{static_cast<int>(first), static_cast<int>(last), planeStep});
}

bool MakeSpanBezier(int span, SpanBezier& out) {
  const NurbsCurve& c = gNurbs;
  const int order = c.order, degree = order - 1, first = span - degree;
  const int points = static_cast<int>(std::min({c.x.size(), c.y.size(), c.z.size(), c.w.size()}));
  if (gNcModal.rotationMode == 3 || order < 1 || order > NURBS_ORDER_MAX || first < 0 || span >= points ||
      span + order >= static_cast<int>(c.knots.size()))
    return false;
  const double* kn = c.knots.data();
  for (int k = first; k < span + order; ++k)
    if (!(kn[k] <= kn[k + 1])) return false;
  if (!(kn[span] < kn[span + 1])) return false;
  // The control points placed as the block's points are, in homogeneous form.
  double q[NURBS_ORDER_MAX][4];
  const NcBlock saved = gNcBlock;
  bool usable = true;
  for (double& scale : out.scale) scale = 0.0;
  for (int j = 0; j <= degree && usable; ++j) {
    const double w = c.w[first + j];
    usable = std::isfinite(w);
    gNcBlock.words[0] = c.x[first + j];
    gNcBlock.words[1] = c.y[first + j];
    gNcBlock.words[2] = c.z[first + j];
    TransformBlockPoints();
    for (int a = 0; a < 3; ++a) {
      q[j][a] = gNcBlock.end[a] * w;
      out.scale[a] = std::max(out.scale[a], std::fabs(gNcBlock.end[a]));
      usable = usable && std::isfinite(q[j][a]);
    }
    q[j][3] = w;
  }
  gNcBlock = saved;
  if (!usable) return false;
  // Bezier point r is the blossom at (t0 d - r times, t1 r times), each by the
  // de Boor recursion of the span with those arguments.
  out.degree = degree;
  for (int r = 0; r <= degree; ++r) {
    double d[NURBS_ORDER_MAX][4];
    std::copy(&q[0][0], &q[0][0] + NURBS_ORDER_MAX * 4, &d[0][0]);
    for (int level = 1; level <= degree; ++level) {
      const double t = level <= degree - r ? kn[span] : kn[span + 1];
      for (int j = degree; j >= level; --j) {
        const int index = first + j;
        const double alpha = (t - kn[index]) / (kn[index + degree + 1 - level] - kn[index]);
        for (int a = 0; a < 4; ++a) d[j][a] = (1.0 - alpha) * d[j - 1][a] + alpha * d[j][a];
      }
    }
    for (int a = 0; a < 4; ++a) out.points[r][a] = d[degree][a];
  }
  return true;
}

namespace {

// The box (program axes) of the projected control points of the part u0..u1
// of the span, widened by the rounding of points far out; false unless its
// weights share one sign (the part is then a convex combination of those
// points: the signs cancel), as where the curve's weight passes 0.
bool SpanPartBox(const SpanBezier& span, double u0, double u1, double* lo, double* hi) {
  const int d = span.degree;
  u0 = std::clamp(u0, 0.0, 1.0);
  u1 = std::clamp(u1, u0, 1.0);
  double p[NURBS_ORDER_MAX][4];
  std::copy(&span.points[0][0], &span.points[0][0] + NURBS_ORDER_MAX * 4, &p[0][0]);
  // De Casteljau: the part 0..u1, then of that the part from u0 / u1 on.
  const auto keepLeft = [&](double s) {
    for (int level = 1; level <= d; ++level)
      for (int j = d; j >= level; --j)
        for (int a = 0; a < 4; ++a) p[j][a] = (1.0 - s) * p[j - 1][a] + s * p[j][a];
  };
  const auto keepRight = [&](double s) {
    for (int level = 1; level <= d; ++level)
      for (int j = 0; j <= d - level; ++j)
        for (int a = 0; a < 4; ++a) p[j][a] = (1.0 - s) * p[j][a] + s * p[j + 1][a];
  };
  if (u1 < 1.0) keepLeft(u1);
  if (u0 > 0.0 && u1 > 0.0) keepRight(u0 / u1);
  const double sign = p[0][3] < 0.0 ? -1.0 : 1.0;
  for (int j = 0; j <= d; ++j) {
    if (!(p[j][3] * sign > 0.0)) return false;
    for (int a = 0; a < 3; ++a) {
      const double v = p[j][a] / p[j][3];
      lo[a] = j == 0 ? v : std::min(lo[a], v);
      hi[a] = j == 0 ? v : std::max(hi[a], v);
    }
  }
  for (int a = 0; a < 3; ++a) {
    const double slack = 1e-9 * span.scale[a] + 1e-6;
    lo[a] -= slack;
    hi[a] += slack;
  }
  return true;
}

}  // namespace

int SpanPartCanReachStock(const SpanBezier& span, double u0, double u1, bool tipMatters) {
  double lo[3], hi[3];
  if (!SpanPartBox(span, u0, u1, lo, hi)) return 1;
  return BoxCanReachStock(lo, hi, tipMatters);
}

int SpanPartLiesDeep(const SpanBezier& span, double u0, double u1, bool tipMatters) {
  double lo[3], hi[3];
  if (!tipMatters || !SpanPartBox(span, u0, u1, lo, hi)) return 0;
  const StockGrid& g = gStockGrid;
  const AxisMapping& axes = gAxisMapping;
  const int col = AxisOf(axes.gridColumnAxis), row = AxisOf(axes.gridRowAxis);
  double top[3];
  ToKernelFrame(hi, top);
  const double deepest = g.bottomZ - ToolHeightReach() - 3.0 * g.pitch;
  const double planeSize = std::hypot(hi[col] - lo[col], hi[row] - lo[row]);
  return AllFinite({top[2], deepest}) && top[2] < deepest && planeSize <= g.pitch / 16.0 ? 1 : 0;
}

namespace {

// The radii where the current tool's envelope changes its form: the ends of
// its zones, as the node update tells them apart by squared distance.
std::vector<double> ZoneRadii() {
  const ToolProfile& p = gToolProfile;
  std::vector<double> r = {p.flatRadius,         p.bottomEndRadius,     p.cornerEndRadius,
                           p.cuttingRadius,      p.neckRadius,          p.shankRadius,
                           p.arborRadius,        p.ovalRadius,          p.toolClearanceRadius,
                           p.grownCuttingRadius, p.grownNeckRadius,     p.grownShankRadius,
                           static_cast<double>(gCurrentTool.tool.diameter) * 0.5};
  for (double sq : {p.flatRadiusSq, p.bottomLimitSq, p.cornerLimitSq, p.fluteLimitSq, p.neckLimitSq, p.shankLimitSq,
                    p.chipLimitSq, p.radiusMillCentreLimitSq, p.arborLimitSq, p.ovalRadiusSq, p.grownCuttingRadiusSq,
                    p.grownNeckRadiusSq, p.grownShankRadiusSq})
    r.push_back(std::sqrt(std::max(0.0, sq)));
  for (int k = 0; k < PROFILE_ARBOR_SLOTS; ++k) {
    r.push_back(p.arborStepRadius[k]);
    r.push_back(std::sqrt(std::max(0.0, p.arborStepRadiusSq[k])));
  }
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  r.erase(std::remove_if(r.begin(), r.end(), [](double v) { return !(v > 0.0) || !std::isfinite(v); }), r.end());
  return r;
}

// A bound of how much the envelope's height over a node can change while the
// tool moves advance in the plane within one zone: its slopes, its cones and
// its arcs (a circle's height changes by at most the root of twice its radius
// times the advance).
double EnvelopeChangeBound(double advance) {
  const ToolProfile& p = gToolProfile;
  double slope = std::fabs(p.bottomSlope) + std::fabs(p.sideSlope) + std::fabs(p.neckSlope) + std::fabs(p.shankSlope);
  for (int k = 1; k < PROFILE_ARBOR_SLOTS; ++k) {
    const double dr = std::fabs(p.arborStepRadius[k] - p.arborStepRadius[k - 1]);
    if (dr > 0.0) slope += std::fabs(p.arborStepHeight[k] - p.arborStepHeight[k - 1]) / dr;
  }
  const double r = WidestToolRadius();
  const double oval = r > 0.0 ? std::fabs(p.ovalHeight) / r : 0.0;
  return slope * advance + (2.0 + oval) * std::sqrt(2.0 * r * advance);
}

}  // namespace

bool FindDeepArcCuts(const double* centre, int f, int s, double radius, double startAngle, double angleStep,
                     double dz, int first, int last, int window, std::vector<int>& cuts) {
  cuts.clear();
  const ToolProfile& p = gToolProfile;
  const StockGrid& g = gStockGrid;
  const AxisMapping& axes = gAxisMapping;
  const int col = AxisOf(axes.gridColumnAxis), row = AxisOf(axes.gridRowAxis);
  if (p.attachmentOuterHalfWidth > 0.0) return false;
  for (double w : p.attachmentHalfWidth)
    if (w > 0.0) return false;
  const double turn = 2.0 * M_PI, step = std::fabs(angleStep), advance = radius * step;
  if (!AllFinite({centre[f], centre[s], radius, startAngle, angleStep, dz}) || !(radius > 0.0) || !(step > 0.0) ||
      g.heights == nullptr || !(g.pitch > 0.0) || first > last)
    return false;
  if (!(2.0 * EnvelopeChangeBound(advance) <= -dz)) return false;
  const std::vector<double> radii = ZoneRadii();
  if (radii.empty()) return false;
  const double reach = radius + radii.back() + g.pitch;
  // A node's place along the plane's axes from the kernel's column and row.
  const double colBase = g.originX - gWorkOrigin[col], rowBase = g.originY - gWorkOrigin[row];
  const double cc = centre[col] - colBase, cr = centre[row] - rowBase;
  const int i0 = static_cast<int>(std::max(0.0, std::ceil((cc - reach) / g.pitch)));
  const int i1 = static_cast<int>(std::min(g.nx - 1.0, std::floor((cc + reach) / g.pitch)));
  const int j0 = static_cast<int>(std::max(0.0, std::ceil((cr - reach) / g.pitch)));
  const int j1 = static_cast<int>(std::min(g.ny - 1.0, std::floor((cr + reach) / g.pitch)));
  const double sign = angleStep > 0.0 ? 1.0 : -1.0;
  const size_t most = (static_cast<size_t>(last) - static_cast<size_t>(first) + 1) / 4;
  const auto add = [&](double k) {
    if (!(k >= first - window - 1.0 && k <= static_cast<double>(last) + window + 1.0)) return;
    const long long at = static_cast<long long>(std::floor(k));
    for (long long c = std::max<long long>(first, at - window); c <= std::min<long long>(last, at + window); ++c)
      cuts.push_back(static_cast<int>(c));
  };
  for (int j = j0; j <= j1; ++j) {
    for (int i = i0; i <= i1; ++i) {
      double node[3] = {0.0, 0.0, 0.0};
      node[col] = i * g.pitch + colBase;
      node[row] = j * g.pitch + rowBase;
      const double a = node[f] - centre[f], b = node[s] - centre[s], rho = std::hypot(a, b);
      if (!(rho > 0.0)) continue;  // the same distance from every position
      const double phi = std::atan2(b, a);
      for (double zone : radii) {
        const double c = (rho * rho + radius * radius - zone * zone) / (2.0 * rho * radius);
        if (c <= -1.0 || c > 1.0 + 1e-9) continue;  // always or never within
        const double exit = phi + sign * std::acos(std::min(c, 1.0));
        const double t = std::fmod(std::fmod(sign * (exit - startAngle), turn) + turn, turn);
        add(t / step);
        add((t + turn) / step);
      }
      if (cuts.size() > most) return false;
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts.size() <= most;
}
