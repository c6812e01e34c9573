#include "run/move_stepper.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "nc/block_transforms.h"
#include "nc/interference_checks.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "run/run_steps.h"
#include "run/step_reach.h"

namespace {

bool IsArc(int motion) { return motion == MOTION_CW_ARC || motion == MOTION_CCW_ARC; }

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
};

// Position k (k < n) of the move into gControlPoint; the block end for k = n.
void PlaceStep(const MoveSteps& m, int k) {
  const NcBlock& b = gNcBlock;
  const int f = gPlaneAxes.first, s = gPlaneAxes.second, h = gPlaneAxes.normal;
  const int n = m.n;
  if (k == n) {
    for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
  } else if (!m.arc) {
    for (int a = 0; a < 3; ++a) gControlPoint[a] = b.start[a] + k * m.delta[a];
  } else if (m.turnedPlane) {
    const double t = static_cast<double>(k) / n;
    const double r = (1.0 - t) * b.startRadius + t * b.endRadius;
    const double angle = k * m.angleStep;
    PointOnArcFrame(b.centre, b.startDirection, b.frameVector, b.arcNormal, r, std::cos(angle), std::sin(angle),
                    k * b.helixLift / n, gControlPoint.data());
  } else {
    const double t = static_cast<double>(k) / n;
    const double r = (1.0 - t) * b.startRadius + t * b.endRadius;
    const double angle = k * m.angleStep;
    const double c = std::cos(angle), sn = std::sin(angle);
    const double u = b.startDirection[f], v = b.startDirection[s];
    gControlPoint[f] = b.centre[f] + r * (c * u - sn * v);
    gControlPoint[s] = b.centre[s] + r * (sn * u + c * v);
    gControlPoint[h] = b.start[h] + k * m.heightStep;
  }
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
    if (form.jumpUnreachable && !FindReachableSteps(b.start, m.delta, m.n, m.first, m.last)) {
      m.first = m.n;  // nothing between the first and the last step
      m.last = 0;
    }
  } else {
    m.angleStep = b.arcAngle / m.n;
    if (b.motion == MOTION_CW_ARC) m.angleStep = -m.angleStep;
    m.heightStep = static_cast<float>(form.normalRise / m.n);
    m.turnedPlane = form.turnedPlane;
    m.last = m.n;
  }
  return m;
}

}  // namespace

int StepAlongMove(HWND hwnd, const StepForm& form, StepAction action) {
  const NcBlock& b = gNcBlock;
  const int f = gPlaneAxes.first, s = gPlaneAxes.second, h = gPlaneAxes.normal;
  const MoveSteps m = PlanSteps(form);
  const int n = m.n;
  // k runs in 64 bits: n may be the largest int, and k stops past it.
  for (int64_t i = 1; i <= n; ++i) {
    const int k = static_cast<int>(i);
    if (k > 1 && k < n && (k < m.first || k > m.last)) {
      // Passed over: the step before the next one taken becomes the control
      // point, as stepping there would have left it.
      const int next = k < m.first ? m.first : n;
      PlaceStep(m, next - 1);
      i = next - 1;
      continue;
    }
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
    if (action(hwnd, k, n, planeStep) != STEP_GO_ON) return STEP_END_MOVE;
  }
  return STEP_GO_ON;
}

int StepAlongNurbsCurve(HWND hwnd, CurveAction action) {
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
    const int m = static_cast<int>(std::trunc(span / MovePitch())) + 1;
    const double dt = (t1 - t0) / m;
    for (int k = 1; k <= m; ++k) {
      const double t = k == m ? t1 : t0 + k * dt;
      double p[3];
      EvalNurbsPoint(i, t, p);
      for (int a = 0; a < 3; ++a) b.words[a] = p[a];
      TransformBlockPoints();
      if (first) {
        for (int a = 0; a < 3; ++a) gPreviousToolPosition[a] = b.start[a];
        first = false;
      } else {
        gPreviousToolPosition = gControlPoint;
      }
      for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
      result = action(hwnd, k, m, i == lastSpan && k == m, span / m);
      if (result != STEP_GO_ON) break;
    }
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
  if (gCutHighlight == CUT_HIGHLIGHT_ALARM && CheckInterferenceStop() != 0) return STEP_END_MOVE;
  if (EscapeKeyPressed(hwnd)) {
    StopRunByEscape();
    return STEP_END_MOVE;
  }
  return STEP_GO_ON;
}

void LogPendingInterference() {
  if (gInterferenceEvents.stopState == INTERFERENCE_STOP_PENDING) LogInterferenceEvent();
}
