#include "run/move_stepper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "definitions/axis_mapping.h"
#include "kernel/cut_ahead.h"
#include "nc/block_transforms.h"
#include "nc/interference_checks.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"
#include "nc/opt_nc_writer.h"
#include "kernel/program_flags.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "run/run_steps.h"
#include "run/step_reach.h"

namespace {

// A point of an arc in a turned plane: centre + r along the direction a u + b v
// of the arc's frame, lifted by lift along its normal w. A direction of length 0
// leaves the point as it is.
void PointOnArcFrame(const double* centre, const double* u, const double* v, const double* w, double r, double a,
                     double b, double lift, double* out) {
  double d[3], length = 0.0;
  for (int k = 0; k < 3; ++k) {
    d[k] = a * u[k] + b * v[k];
    length += d[k] * d[k];
  }
  length = std::sqrt(length);
  if (length == 0.0) return;
  for (int k = 0; k < 3; ++k) out[k] = centre[k] + r * d[k] / length + lift * w[k];
}

// The per-step values of one stepped move.
struct MoveSteps {
  int n = 1;
  bool arc = false, turnedPlane = false;
  double delta[3] = {0.0, 0.0, 0.0};  // lines: per step along X, Y, Z
  double angleStep = 0.0, heightStep = 0.0;
  int first = 1, last = 0;            // lines: the steps that can reach the stock
  std::vector<SteadyPiece> steady;    // lines: descents whose steps repeat each other; arcs: the deep piece
  std::vector<int> deepCuts;          // arcs: the steps of the deep piece that are cut
};

// Position k (k < n) of the move into out; the block start for k = 0 and its
// end for k = n.
void PositionOfStep(const MoveSteps& m, int k, double* out) {
  const NcBlock& b = gNcBlock;
  const int f = gPlaneAxes.first, s = gPlaneAxes.second, h = gPlaneAxes.normal;
  const int n = m.n;
  if (k == n) {
    for (int a = 0; a < 3; ++a) out[a] = b.end[a];
  } else if (!m.arc) {
    for (int a = 0; a < 3; ++a) out[a] = b.start[a] + k * m.delta[a];
  } else if (m.turnedPlane) {
    const double t = static_cast<double>(k) / n;
    const double r = (1.0 - t) * b.startRadius + t * b.endRadius;
    const double angle = k * m.angleStep;
    PointOnArcFrame(b.centre, b.startDirection, b.frameVector, b.arcNormal, r, std::cos(angle), std::sin(angle),
                    k * b.helixLift / n, out);
  } else {
    const double t = static_cast<double>(k) / n;
    const double r = (1.0 - t) * b.startRadius + t * b.endRadius;
    const double angle = k * m.angleStep;
    const double c = std::cos(angle), sn = std::sin(angle);
    const double u = b.startDirection[f], v = b.startDirection[s];
    out[f] = b.centre[f] + r * (c * u - sn * v);
    out[s] = b.centre[s] + r * (sn * u + c * v);
    out[h] = b.start[h] + k * m.heightStep;
  }
}

void PlaceStep(const MoveSteps& m, int k) { PositionOfStep(m, k, gControlPoint.data()); }

// Pieces of at most this many steps are stepped without asking the stock.
constexpr int kSmallPiece = 16;
// Steady pieces shorter than this are stepped as they are.
constexpr int kSteadyPiece = 64;

// A box holding every point of the current arc: its centre, ends and the
// largest radius, widened by the rise along its normal.
bool ArcCanReachStock(const StepForm& form, bool tipMatters) {
  const NcBlock& b = gNcBlock;
  const double reach = std::max(std::fabs(b.startRadius), std::fabs(b.endRadius)) +
                       std::max(std::fabs(b.helixLift), std::fabs(form.normalRise));
  double lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = std::min({b.centre[a], b.start[a], b.end[a]}) - reach;
    hi[a] = std::max({b.centre[a], b.start[a], b.end[a]}) + reach;
  }
  return BoxCanReachStock(lo, hi, tipMatters) != 0;
}

// The deep piece of a helix about the grid's height axis going down, and the
// steps there that are cut (FindDeepArcCuts); none for any other arc.
void FindDeepHelixCuts(const StepForm& form, MoveSteps& m) {
  const NcBlock& b = gNcBlock;
  const int f = gPlaneAxes.first, s = gPlaneAxes.second, h = gPlaneAxes.normal;
  if (m.turnedPlane || h != gAxisMapping.gridHeightAxis || !(m.heightStep < 0.0) || m.n < kSteadyPiece) return;
  const double radius = std::max(b.startRadius, b.endRadius), advance = radius * std::fabs(m.angleStep);
  // A spiral's positions stray from the circle by at most the change of radius.
  const double stray = std::fabs(b.endRadius - b.startRadius);
  const double window = 1.0 + (advance > 0.0 ? std::ceil(stray / advance) : 0.0);
  if (!(window <= 8.0)) return;
  double delta[3] = {0.0, 0.0, 0.0};
  delta[h] = m.heightStep;
  delta[f] = advance;
  FindDeepSteps(b.start, delta, m.n, form.tipMatters, kSteadyPiece, MovePitch(), m.steady);
  if (m.steady.empty()) return;
  const SteadyPiece piece = m.steady.front();
  const double startAngle = std::atan2(b.startDirection[s], b.startDirection[f]);
  if (!FindDeepArcCuts(b.centre, f, s, radius, startAngle, m.angleStep, m.heightStep, piece.first, piece.last,
                       static_cast<int>(window), m.deepCuts))
    m.steady.clear();
}

MoveSteps PlanSteps(const StepForm& form) {
  const NcBlock& b = gNcBlock;
  MoveSteps m;
  m.n = form.count < 1 ? 1 : form.count;
  m.arc = IsArc(b.motion);
  if (!m.arc) {
    for (int a = 0; a < 3; ++a) {
      m.delta[a] = b.moveVector[a] / m.n;
      if (form.singlePrecision) m.delta[a] = static_cast<float>(m.delta[a]);
    }
    m.last = m.n;
    if (form.jumpUnreachable && !FindReachableSteps(b.start, m.delta, m.n, form.tipMatters, m.first, m.last)) {
      m.first = m.n;  // nothing between the first and the last step
      m.last = 0;
    }
    if (form.deepStep && m.first <= m.last) {
      // A descent long enough for a steady piece, and the steps an optimising
      // run jumps, are judged by the heights the positions before them leave.
      if (m.n >= kSteadyPiece || form.deepOnlyRepeating) DrainCutAhead();
      FindSteadyDescent(b.start, m.delta, m.n, form.tipMatters, kSteadyPiece, m.steady);
      if (form.deepOnlyRepeating) {
        if (!HeightsResolveSteps(b.start, m.delta, m.first, m.last)) m.steady.clear();
      } else if (m.steady.empty()) {
        FindDeepSteps(b.start, m.delta, m.n, form.tipMatters, kSteadyPiece, MovePitch(), m.steady);
      }
    }
  } else {
    m.angleStep = b.arcAngle / m.n;
    if (b.motion == MOTION_CW_ARC) m.angleStep = -m.angleStep;
    m.heightStep = static_cast<float>(form.normalRise / m.n);
    m.turnedPlane = form.turnedPlane;
    m.last = m.n;
    if (form.jumpUnreachable && !ArcCanReachStock(form, form.tipMatters)) {
      m.first = m.n;
      m.last = 0;
    }
    if (form.deepStep && form.deepArcs && m.first <= m.last) FindDeepHelixCuts(form, m);
  }
  return m;
}

// A stepped move walked in order: each step taken is handed to the action.
struct MoveWalk {
  HWND hwnd;
  const MoveSteps& m;
  StepAction action;
  StepAction airStep;
  StepAction deepStep;
  bool airPieces;   // pieces whose tip stays above every node in reach (lines) or out of reach (arcs) are passed over
  bool tipMatters;  // arcs: the tip above the stock counts as out of reach
};

int TakeStep(const MoveWalk& w, int k, StepAction action) {
  const NcBlock& b = gNcBlock;
  const int f = gPlaneAxes.first, s = gPlaneAxes.second, h = gPlaneAxes.normal;
  const MoveSteps& m = w.m;
  gPreviousToolPosition = gControlPoint;
  if (k == 1)
    for (int a = 0; a < 3; ++a) gPreviousToolPosition[a] = b.start[a];
  PlaceStep(m, k);
  double step[3];
  if (m.arc) {
    for (int a = 0; a < 3; ++a) step[a] = gControlPoint[a] - gPreviousToolPosition[a];
  } else {
    for (int a = 0; a < 3; ++a) step[a] = m.delta[a];
  }
  const double planeStep[3] = {step[f], step[s], step[h]};
  return action(w.hwnd, k, m.n, planeStep);
}

int TakeStep(const MoveWalk& w, int k) { return TakeStep(w, k, w.action); }

// Steps lo..hi are passed over: the control point is left where the last one
// would have left it, the engine's air-step record told of the first and last.
int PassOver(const MoveWalk& w, int lo, int hi) {
  if (lo > hi) return STEP_GO_ON;
  if (!w.airStep) {
    PlaceStep(w.m, hi);
    return STEP_GO_ON;
  }
  PlaceStep(w.m, lo - 1);
  if (TakeStep(w, lo, w.airStep) != STEP_GO_ON) return STEP_END_MOVE;
  if (hi == lo) return STEP_GO_ON;
  PlaceStep(w.m, hi - 1);
  return TakeStep(w, hi, w.airStep);
}

// How far apart two neighbouring positions of the arc can be: its largest
// radius over the angle of a step, with the step's share of the change of
// radius and of the rise, doubled for the turned frame's directions.
double ArcStepBound(const MoveSteps& m) {
  const NcBlock& b = gNcBlock;
  const double r = std::max(std::fabs(b.startRadius), std::fabs(b.endRadius));
  const double rise = std::max({std::fabs(m.heightStep), std::fabs(b.helixLift / m.n)});
  return 2.0 * (r * std::fabs(m.angleStep) + std::fabs(b.endRadius - b.startRadius) / m.n + rise);
}

// Steps lo..hi can cut nothing: the tool over them (and a step either side,
// for the sweep from the step before) never reaches a node. A line asks the
// stock along its segment; an arc's positions there stay within the box
// around its middle position that the steps between can span, and that box
// must miss the stock's reach.
bool PieceInAir(const MoveWalk& w, int lo, int hi) {
  const int a = std::max(0, lo - 2), b = std::min(w.m.n, hi + 1);
  if (w.m.arc) {
    double mid[3], low[3], high[3];
    PositionOfStep(w.m, a + (b - a) / 2, mid);
    const double span = (static_cast<double>(b - a) / 2.0 + 1.0) * ArcStepBound(w.m);
    for (int k = 0; k < 3; ++k) {
      low[k] = mid[k] - span;
      high[k] = mid[k] + span;
    }
    return BoxCanReachStock(low, high, w.tipMatters) == 0;
  }
  double from[3], to[3];
  PositionOfStep(w.m, a, from);
  PositionOfStep(w.m, b, to);
  return SegmentStaysInAir(from, to) != 0;
}

// Steps lo..hi in order; a piece that stays in air is passed over (the control
// point left where its last step would have left it), a long one is halved.
int WalkPiece(const MoveWalk& w, int lo, int hi) {
  if (lo > hi) return STEP_GO_ON;
  if (w.airPieces && hi - lo + 1 > kSmallPiece) {
    if (PieceInAir(w, lo, hi)) return PassOver(w, lo, hi);
    const int mid = lo + (hi - lo) / 2;
    if (WalkPiece(w, lo, mid) != STEP_GO_ON) return STEP_END_MOVE;
    return WalkPiece(w, mid + 1, hi);
  }
  for (int k = lo; k <= hi; ++k)
    if (TakeStep(w, k) != STEP_GO_ON) return STEP_END_MOVE;
  return STEP_GO_ON;
}

// The deep steps standing for steps from..to of a steady piece, each cut from
// the position of the step before it. A descent along the tool axis needs only
// the last (each node ends at its lowest envelope). A line deep below the
// stock is cut at positions a moving pitch apart in the plane, as a move in
// the plane there would be: heights there may differ from stepping every
// position, but only at nodes that end below the stock's bottom either way.
// A deep helix is cut at its steps that FindDeepArcCuts chose, then the last.
int CutDeepPiece(const MoveWalk& w, const SteadyPiece& s, int from, int to) {
  if (w.m.arc) {
    const auto begin = std::lower_bound(w.m.deepCuts.begin(), w.m.deepCuts.end(), from);
    for (auto k = begin; k != w.m.deepCuts.end() && *k < to; ++k) {
      PlaceStep(w.m, *k - 1);
      if (TakeStep(w, *k, w.deepStep) != STEP_GO_ON) return STEP_END_MOVE;
    }
  } else if (s.planeStep > 0.0) {
    const double count = to - from + 1;
    const double cuts = std::max(1.0, std::ceil(count * s.planeStep / MovePitch()));
    const int stride = static_cast<int>(std::max(1.0, std::floor(count / cuts)));
    for (long long k = from - 1LL + stride; k < to; k += stride) {
      PlaceStep(w.m, static_cast<int>(k) - 1);
      if (TakeStep(w, static_cast<int>(k), w.deepStep) != STEP_GO_ON) return STEP_END_MOVE;
    }
  }
  PlaceStep(w.m, to - 1);
  return TakeStep(w, to, w.deepStep);
}

// Steps lo..hi in order, jumping over the middle of each steady piece: its
// first two steps (the step before lo counts, as it was taken) set the state
// every later step of the piece repeats, the deep steps leave the stock where
// the skipped steps would (the last standing for the second last skipped
// step), and stepping goes on from there.
int WalkSteps(const MoveWalk& w, int lo, int hi) {
  int k = lo;  // the next step to take
  for (const SteadyPiece& s : w.m.steady) {
    const int from = std::max(s.first, k - 1) + 2;  // the first step jumped over
    // The step after the deep one is taken: hi + 1 is when it is the move's last.
    const int to = std::min(s.last, hi == w.m.n - 1 ? hi + 1 : hi) - 1;  // the step the deep step stands for
    if (to - from + 1 < kSmallPiece) continue;
    if (WalkPiece(w, k, from - 1) != STEP_GO_ON) return STEP_END_MOVE;
    if (CutDeepPiece(w, s, from, to) != STEP_GO_ON) return STEP_END_MOVE;
    k = to + 1;
  }
  return WalkPiece(w, k, hi);
}

// Walks the points of one NURBS span: point k of m lies at t0 + k (t1 - t0) / m,
// the span's end for k = m.
struct SpanWalk {
  HWND hwnd;
  CurveAction action;
  int span, m;
  double t0, t1, length;
  bool lastSpan;
  bool& first;
  const SpanBezier* bounds;  // null: every point is taken
  bool tipMatters;
  CurveAction airPoint;      // the first and last point passed over, when set
  CurveAction deepPoint;     // the last point of a deep piece, when set
};

// Point k into the block's end and the control point, as each point is placed.
void PlaceCurvePoint(const SpanWalk& s, int k) {
  NcBlock& b = gNcBlock;
  const double t = k == s.m ? s.t1 : s.t0 + k * ((s.t1 - s.t0) / s.m);
  double p[3];
  EvalNurbsPoint(s.span, t, p);
  for (int a = 0; a < 3; ++a) b.words[a] = p[a];
  TransformBlockPoints();
  if (s.first) {
    for (int a = 0; a < 3; ++a) gPreviousToolPosition[a] = b.start[a];
    s.first = false;
  } else {
    gPreviousToolPosition = gControlPoint;
  }
  for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
}

// Points lo..hi in order; a piece whose part of the span (and a point either
// side, for the chord from the point before) cannot reach the stock is passed
// over, its last point placed as if taken; a long one is halved.
int WalkCurvePoints(const SpanWalk& s, int lo, int hi) {
  if (lo > hi) return STEP_GO_ON;
  if (s.bounds && hi - lo + 1 > kSmallPiece) {
    const double u0 = (lo - 2.0) / s.m, u1 = (hi + 1.0) / s.m;
    if (!SpanPartCanReachStock(*s.bounds, u0, u1, s.tipMatters)) {
      if (!s.airPoint) {
        PlaceCurvePoint(s, hi);
        return STEP_GO_ON;
      }
      PlaceCurvePoint(s, lo);
      if (s.airPoint(s.hwnd, lo, s.m, false, s.length / s.m) != STEP_GO_ON) return STEP_END_MOVE;
      PlaceCurvePoint(s, hi - 1);
      PlaceCurvePoint(s, hi);
      return s.airPoint(s.hwnd, hi, s.m, false, s.length / s.m);
    }
    // A piece deep below the stock within a sixteenth of the grid's pitch in
    // the plane: its last point stands for it, as the deep steps of a line do.
    if (s.deepPoint && SpanPartLiesDeep(*s.bounds, u0, u1, s.tipMatters)) {
      PlaceCurvePoint(s, hi - 1);
      PlaceCurvePoint(s, hi);
      return s.deepPoint(s.hwnd, hi, s.m, false, s.length / s.m);
    }
    const int mid = lo + (hi - lo) / 2;
    if (WalkCurvePoints(s, lo, mid) != STEP_GO_ON) return STEP_END_MOVE;
    return WalkCurvePoints(s, mid + 1, hi);
  }
  for (int k = lo;; ++k) {  // hi may be the largest int
    PlaceCurvePoint(s, k);
    const int result = s.action(s.hwnd, k, s.m, s.lastSpan && k == s.m, s.length / s.m);
    if (result != STEP_GO_ON || k == hi) return result;
  }
}

}  // namespace

int StepAlongMove(HWND hwnd, const StepForm& form, StepAction action) {
  const MoveSteps m = PlanSteps(form);
  const int n = m.n;
  const bool airPieces = form.jumpUnreachable && (form.tipMatters || m.arc);
  const MoveWalk w{hwnd, m, action, form.airStep, form.deepStep, airPieces, form.tipMatters};
  if (TakeStep(w, 1) != STEP_GO_ON) return STEP_END_MOVE;
  if (n == 1) return STEP_GO_ON;
  // Steps 2..n-1: those outside first..last cannot reach the stock.
  const int lo = std::max(2, m.first), hi = std::min(n - 1, m.last);
  if (lo <= hi) {
    if (PassOver(w, 2, lo - 1) != STEP_GO_ON) return STEP_END_MOVE;
    PlaceStep(m, lo - 1);
    if (WalkSteps(w, lo, hi) != STEP_GO_ON) return STEP_END_MOVE;
    if (PassOver(w, hi + 1, n - 1) != STEP_GO_ON) return STEP_END_MOVE;
  } else if (PassOver(w, 2, n - 1) != STEP_GO_ON) {
    return STEP_END_MOVE;
  }
  PlaceStep(m, n - 1);
  return TakeStep(w, n);
}

int StepAlongNurbsCurve(HWND hwnd, CurveAction action, bool jumpUnreachable, bool tipMatters, CurveAction airPoint,
                        CurveAction deepPoint) {
  NcBlock& b = gNcBlock;
  const NurbsCurve& c = gNurbs;
  if (!IsNurbsCurveUsable()) {
    b.motion = MOTION_RAPID;
    return CURVE_NOT_USABLE;
  }
  const int spanEnd = c.knotCount - c.order;
  int lastSpan = -1;
  for (int i = c.order - 1; i < spanEnd; ++i)
    if (c.knots[i] != c.knots[i + 1]) lastSpan = i;
  bool first = true;
  int result = STEP_GO_ON;
  for (int i = c.order - 1; i < spanEnd && result == STEP_GO_ON; ++i) {
    const double t0 = c.knots[i], t1 = c.knots[i + 1];
    if (t0 == t1) continue;
    const double span = MeasureNurbsSpan(i);
    // As many points as the int range holds; a span whose length is not a
    // number (control points out of range, weights summing to 0) has one.
    const double count = std::trunc(span / MovePitch()) + 1.0;
    if (gOptimisingRun && !CheckOptNcStepCount(count)) {
      gRunStopped = 1;
      result = STEP_END_MOVE;
      break;
    }
    const int m = !std::isfinite(count) ? 1 : count < 2147483647.0 ? static_cast<int>(count) : 2147483647;
    SpanBezier bounds;
    const bool bounded = jumpUnreachable && m > kSmallPiece && MakeSpanBezier(i, bounds);
    const SpanWalk walk{hwnd, action, i, m, t0, t1, span, i == lastSpan, first, bounded ? &bounds : nullptr,
                        tipMatters, airPoint, deepPoint};
    // The span's last point is always taken.
    result = WalkCurvePoints(walk, 1, m - 1);
    if (result == STEP_GO_ON) result = WalkCurvePoints(walk, m, m);
  }
  b.motion = MOTION_RAPID;
  return result;
}

int EndRunOnNcError() {
  if (gNcReader.errorCode <= 0) return 0;
  gRunStopped = 1;
  return 1;
}

int CheckStepEnd(HWND hwnd) {
  if (gOptimisingRun && OptNcOutputsFailed()) {
    gRunStopped = 1;
    return STEP_END_MOVE;
  }
  if (gCutHighlight == CUT_HIGHLIGHT_ALARM && CheckInterferenceStop() != 0) return STEP_END_MOVE;
  if (EscapeKeyPressed(hwnd)) {
    StopRunByEscape();
    return STEP_END_MOVE;
  }
  if (MainWindowClosing(hwnd)) {
    StopRunForClose();
    return STEP_END_MOVE;
  }
  return STEP_GO_ON;
}

void LogPendingInterference() {
  if (gInterferenceEvents.stopState == INTERFERENCE_STOP_PENDING) LogInterferenceEvent();
}
