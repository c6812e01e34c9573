/*
 * Works out the tool-centre path beside a programmed line or arc and the points where two such
 * paths cross. ComputeCutterCompOffset turns gNcBlock into offsetNewest of gNcLookAhead, while
 * ComputeCornerTurn compares the kept blocks older and previous, which must be filled before it is
 * called. The intersection functions use no shared state: they take their elements as arguments,
 * reset the result and answer through count and error together. A count of 0 with INTERSECT_OK
 * also occurs, when a circle has no radius or is not reached.
 */
#include "nc/comp_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "definitions/controller_table.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_state.h"

namespace {

// Both ends count as on the element, so a crossing exactly at a shared end point is accepted.
bool OnElement(double t) { return t >= 0.0 && t <= 1.0; }

// Copies the whole block first, so whatever the offset step leaves alone, such as the feed of a
// line or the arc angle, keeps its programmed value.
void CopyBlockInto(NcBlockSnapshot& s) {
  const NcBlock& b = gNcBlock;
  s.motion = b.motion;
  for (int a = 0; a < 3; ++a) {
    s.previousWords[a] = b.previousWords[a];
    s.words[a] = b.words[a];
    s.arcCentre[a] = b.arcCentre[a];
    s.startDirection[a] = b.startDirection[a];
    s.endDirection[a] = b.endDirection[a];
  }
  s.startRadius = b.startRadius;
  s.endRadius = b.endRadius;
  s.arcAngle = b.arcAngle;
  s.arcLength = b.arcLength;
  s.feed = b.feed;
}

// The offset of a line is computed in single precision, as the machine's own
// control does, so that the rounded positions agree with it.
void OffsetLine(int32_t mode, double r) {
  const NcBlock& b = gNcBlock;
  NcLookAhead& la = gNcLookAhead;
  NcBlockSnapshot& o = la.offsetNewest;
  const int32_t f = gPlaneAxes.first, s = gPlaneAxes.second;
  const float dx = static_cast<float>(b.words[f] - b.previousWords[f]);
  const float dy = static_cast<float>(b.words[s] - b.previousWords[s]);
  const float sum = dx * dx + dy * dy;
  // A line without length in the plane has no side to offset to.
  const float k = sum > 0.0f ? static_cast<float>(r / std::sqrt(static_cast<double>(sum))) : 0.0f;
  // The travel turned a quarter to the left and scaled to the radius: from (0,0) to (10,0) with r
  // = 5, k is 0.5 and the shift is (0,5). A negative r puts it on the right.
  const float nf = -dy * k;
  const float ns = dx * k;
  switch (mode) {
    case COMP_OFFSET_START_UP:
      // Only the end is shifted, so the element runs slantwise from the programmed start onto the
      // offset path.
      for (int a = 0; a < 3; ++a) {
        o.previousWords[a] = b.previousWords[a];
        o.words[a] = b.words[a];
      }
      o.words[f] += nf;
      o.words[s] += ns;
      break;
    case COMP_OFFSET_NORMAL:
      for (int a = 0; a < 3; ++a) {
        o.previousWords[a] = b.previousWords[a];
        o.words[a] = b.words[a];
      }
      o.previousWords[f] += nf;
      o.previousWords[s] += ns;
      o.words[f] += nf;
      o.words[s] += ns;
      break;
    default:
      for (int a = 0; a < 3; ++a) {
        o.previousWords[a] = b.words[a];
        o.words[a] = b.words[a];
      }
      // The cancel move starts where the previous offset element ended and finishes on the
      // programmed end, so offsetPrevious must still hold that element here.
      o.previousWords[f] = la.offsetPrevious.words[f];
      o.previousWords[s] = la.offsetPrevious.words[s];
      break;
  }
}

void OffsetArc(int32_t mode, double r) {
  const NcBlock& b = gNcBlock;
  NcBlockSnapshot& o = gNcLookAhead.offsetNewest;
  const int32_t f = gPlaneAxes.first, s = gPlaneAxes.second;
  double shift = static_cast<float>(r);
  // Left of a clockwise arc is away from the centre and left of a counter-clockwise one towards
  // it, so the same r enlarges the first and shrinks the second.
  if (b.motion == MOTION_CCW_ARC) shift = -shift;
  const double R = b.startRadius;
  for (int a = 0; a < 3; ++a) {
    o.previousWords[a] = b.previousWords[a];
    o.words[a] = b.words[a];
  }
  if (mode == COMP_OFFSET_START_UP) {
    // The lead-on element starts uncompensated, so its start keeps the programmed radius and only
    // its end is shifted; the radius then changes along the arc.
    o.startRadius = R;
  } else {
    o.startRadius = R + shift;
    o.previousWords[f] += b.startDirection[f] * shift;
    o.previousWords[s] += b.startDirection[s] * shift;
    const double n = gController.inputUnit;
    // Inside an arc the tool centre travels a shorter way than the cut, so the feed drops in the
    // same ratio: R = 10, shift = -4 and feed 100 give 60. Offset radii of one input increment or
    // less keep the programmed feed.
    if (1.0 / n < std::fabs(R + shift) && gController.concaveArcFeed != 0 && shift < 0.0 && R > 0.0)
      o.feed = std::max(0.0, std::fabs(R + shift) * b.feed / R);
  }
  if (mode == COMP_OFFSET_CANCEL) {
    // Leading off, the end stays on the programmed contour while the start is already shifted.
    o.endRadius = b.endRadius;
  } else {
    o.endRadius = b.endRadius + shift;
    o.words[f] += b.endDirection[f] * shift;
    o.words[s] += b.endDirection[s] * shift;
  }
  // Swept angle (arcLength / R) times the mean of both radii, which also covers lead-on and
  // lead-off arcs whose radii differ. R = 10, length 15 and both radii 12 give 18.
  o.arcLength = R != 0.0 ? std::fabs(o.startRadius + o.endRadius) * b.arcLength / R * 0.5 : 0.0;
  // Compared in NC units, so a radius that is negative by less than half an increment rounds to 0
  // and raises no error.
  if (gController.checkReverseArc &&
      (RoundToNcUnits(o.startRadius) < 0 || RoundToNcUnits(o.endRadius) < 0))
    gNcReader.errorCode = NC_ERROR_REVERSE_ARC;
}

// The leaving (at the end) or entering (at the start) direction of a kept
// block in the plane.
void TravelDirection(const NcBlockSnapshot& s, bool atEnd, double d[2]) {
  // Callers may rely on the direction only, not on the length: a line returns its full travel, an
  // arc the radial direction turned by a quarter. At (1,0) from the centre, clockwise gives (0,-1)
  // and counter-clockwise (0,1).
  const int32_t f = gPlaneAxes.first, sec = gPlaneAxes.second;
  if (!IsArc(s.motion)) {
    d[0] = s.words[f] - s.previousWords[f];
    d[1] = s.words[sec] - s.previousWords[sec];
    return;
  }
  const double* e = atEnd ? s.endDirection : s.startDirection;
  if (s.motion == MOTION_CW_ARC) {
    d[0] = e[sec];
    d[1] = -e[f];
  } else {
    d[0] = -e[sec];
    d[1] = e[f];
  }
}

// The angle swept from the arc's start to the direction (px, py) from its
// centre, its cosine taken over the element's radius; the start's own direction
// counts as a whole turn.
double AngleFrom(double sx, double sy, double px, double py, double r2, int32_t motion) {
  return ArcSweptAngle((sx * px + sy * py) / r2, sx * py - sy * px, motion, ArcClosure::kWholeTurn);
}

// The parameter of the point (pf, ps) along the arc element.
double ArcParameter(const OffsetElement& e, double pf, double ps, int32_t f, int32_t s) {
  const double r2 = e.radius * e.radius;
  const double sx = e.start[f] - e.centre[f], sy = e.start[s] - e.centre[s];
  // An arc that ends where it starts sweeps a whole turn here, so the division below does not meet
  // a zero sweep for a full circle.
  const double sweep = AngleFrom(sx, sy, e.end[f] - e.centre[f], e.end[s] - e.centre[s], r2, e.motion);
  const double angle = AngleFrom(sx, sy, pf - e.centre[f], ps - e.centre[s], r2, e.motion);
  return angle / sweep;
}

// The parameter of a point along a line, measured on its longer axis.
double LineParameter(const OffsetElement& e, double pf, double ps, int32_t f, int32_t s) {
  const double df = e.end[f] - e.start[f], ds = e.end[s] - e.start[s];
  // The longer axis keeps the divisor away from zero on lines parallel to an axis. A line without
  // length would still divide by zero, so callers rule it out first.
  if (std::fabs(df) > std::fabs(ds)) return (pf - e.start[f]) / df;
  return (ps - e.start[s]) / ds;
}

// A possible crossing: its plane coordinates and its parameter along each of the two elements.
struct Candidate {
  double pf, ps;
  double t1, t2;
};

// Writes the kept candidates (at most two) with each element's own tool-axis
// coordinate, interpolated along it.
void StoreCandidates(const Candidate* c, int n, const OffsetElement& e1, const OffsetElement& e2,
                     int32_t f, int32_t s, OffsetIntersection& out) {
  // Axis indices 0, 1 and 2 add up to 3, so the plane 0 and 1 leaves axis 2.
  const int32_t axis = 3 - f - s;
  out.count = n;
  for (int k = 0; k < n; ++k) {
    out.t1[k] = c[k].t1;
    out.t2[k] = c[k].t2;
    out.points1[k][f] = out.points2[k][f] = c[k].pf;
    out.points1[k][s] = out.points2[k][s] = c[k].ps;
    out.points1[k][axis] = e1.start[axis] + c[k].t1 * (e1.end[axis] - e1.start[axis]);
    out.points2[k][axis] = e2.start[axis] + c[k].t2 * (e2.end[axis] - e2.start[axis]);
  }
}

// Keeps, in order, the candidates that lie on both elements.
int KeepOnBoth(Candidate* c, int n, OffsetIntersection& out) {
  int kept = 0;
  // Compacts in place; kept never runs ahead of k, so no candidate is overwritten before it is
  // tested.
  for (int k = 0; k < n; ++k)
    if (OnElement(c[k].t1) && OnElement(c[k].t2)) c[kept++] = c[k];
  if (kept == 0) out.error = INTERSECT_OFF_ELEMENT;
  return kept;
}

}  // namespace

int32_t RoundToNcUnits(double length) {
  const double scaled = length * gController.inputUnit;
  double rounded = 0.0;
  // With 1000 increments per unit, 1.2346 becomes 1235 and -1.2346 becomes -1235. Zero, and a NaN
  // length, fall through to 0.
  if (length > 0.0) rounded = std::trunc(scaled + 0.5);
  else if (length < 0.0) rounded = std::trunc(scaled - 0.5);
  else return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  // The limits are tested before the cast, because converting an out-of-range double to int32_t is
  // undefined.
  if (!(rounded < kMax)) return std::numeric_limits<int32_t>::max();
  if (!(rounded > kMin)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

void ComputeCutterCompOffset(int32_t mode) {
  NcBlockSnapshot& o = gNcLookAhead.offsetNewest;
  CopyBlockInto(o);
  const double r = gNcModal.compRadius;
  if (IsArc(gNcBlock.motion)) OffsetArc(mode, r);
  else OffsetLine(mode, r);
}

int32_t ComputeCornerTurn() {
  NcLookAhead& la = gNcLookAhead;
  double d1[2], d2[2];
  TravelDirection(la.older, true, d1);
  TravelDirection(la.previous, false, d2);
  // Positive for a left turn, negative for a right turn. Going (1,0) then (0,-1) gives -1, which
  // with a positive radius is an outside corner; a zero product or radius gives 0.
  const double cross = d1[0] * d2[1] - d1[1] * d2[0];
  const double r = gNcModal.compRadius;
  la.outsideCorner = (r < 0.0 && cross > 0.0) || (r > 0.0 && cross < 0.0) ? 1 : 0;
  return la.outsideCorner;
}

void IntersectOffsetLines(const OffsetElement& e1, const OffsetElement& e2, int32_t f, int32_t s,
                          OffsetIntersection& out) {
  out = OffsetIntersection{};
  const double d1f = e1.end[f] - e1.start[f], d1s = e1.end[s] - e1.start[s];
  const double d2f = e2.end[f] - e2.start[f], d2s = e2.end[s] - e2.start[s];
  const double det = d1f * d2s - d1s * d2f;
  if (det == 0.0) {
    out.error = INTERSECT_DEGENERATE;
    return;
  }
  // Solves for the crossing of the two endless lines. (0,0)-(10,0) and (5,-5)-(5,5) have det = 100
  // and t1 = 0.5, hence the point (5,0).
  const double t1 = ((e2.start[f] - e1.start[f]) * d2s - (e2.start[s] - e1.start[s]) * d2f) / det;
  Candidate c{e1.start[f] + t1 * d1f, e1.start[s] + t1 * d1s, t1, 0.0};
  c.t2 = LineParameter(e2, c.pf, c.ps, f, s);
  StoreCandidates(&c, 1, e1, e2, f, s, out);
  // The second point follows its own line, not the first's.
  out.points2[0][f] = e2.start[f] + c.t2 * d2f;
  out.points2[0][s] = e2.start[s] + c.t2 * d2s;
  // Unlike the arc cases, a crossing beyond the ends is still stored with count 1, so a caller
  // must check error as well as count.
  if (!OnElement(t1) || !OnElement(c.t2)) out.error = INTERSECT_OFF_ELEMENT;
}

void IntersectOffsetLineArc(const OffsetElement& line, const OffsetElement& arc, int lineFirst,
                            int32_t f, int32_t s, OffsetIntersection& out) {
  out = OffsetIntersection{};
  const double r = arc.radius;
  if (r == 0.0) return;
  const double ef = line.end[f] - line.start[f], es = line.end[s] - line.start[s];
  const double l2 = ef * ef + es * es;
  if (l2 == 0.0) {
    out.error = INTERSECT_DEGENERATE;
    return;
  }
  // u places the foot of the perpendicular from the centre on the line. For (0,0)-(10,0), centre
  // (5,3) and radius 5 it is 0.5; the half chord h is then 4 and the crossings are (1,0) and
  // (9,0).
  const double u = ((arc.centre[f] - line.start[f]) * ef + (arc.centre[s] - line.start[s]) * es) / l2;
  const double footF = line.start[f] + u * ef, footS = line.start[s] + u * es;
  const double qf = arc.centre[f] - footF, qs = arc.centre[s] - footS;
  const double q2 = qf * qf + qs * qs;
  // The line passes outside the circle; leaving here also keeps the root below from a negative
  // argument.
  if (q2 > r * r) return;
  const double h = std::sqrt(r * r - q2);
  const double l = std::sqrt(l2);
  const double wf = ef / l, ws = es / l;
  Candidate c[2];
  int n = 0;
  // The minus sign comes first, so two solutions are listed in the line's direction of travel.
  for (const double sign : {-1.0, 1.0}) {
    Candidate k{footF + sign * h * wf, footS + sign * h * ws, 0.0, 0.0};
    const double t = LineParameter(line, k.pf, k.ps, f, s);
    if (!OnElement(t)) continue;
    if (n == 1 && t == c[0].t1) continue;  // a tangent gives one point
    k.t1 = t;
    c[n++] = k;
  }
  if (n == 0) {
    out.error = INTERSECT_OFF_ELEMENT;
    return;
  }
  for (int k = 0; k < n; ++k) c[k].t2 = ArcParameter(arc, c[k].pf, c[k].ps, f, s);
  n = KeepOnBoth(c, n, out);
  // Up to here t1 belongs to the line; when the arc is the caller's first element the parameters
  // change places, while the order of the points stays.
  if (!lineFirst)
    for (int k = 0; k < n; ++k) std::swap(c[k].t1, c[k].t2);
  StoreCandidates(c, n, lineFirst ? line : arc, lineFirst ? arc : line, f, s, out);
}

void IntersectOffsetArcs(const OffsetElement& e1, const OffsetElement& e2, int32_t f, int32_t s,
                         OffsetIntersection& out) {
  out = OffsetIntersection{};
  const double r1 = e1.radius, r2 = e2.radius;
  if (r1 == 0.0 || r2 == 0.0) return;
  const double cf = e2.centre[f] - e1.centre[f], cs = e2.centre[s] - e1.centre[s];
  const double d = std::sqrt(cf * cf + cs * cs);
  if (d == 0.0 || r1 + r2 < d) {
    out.error = INTERSECT_DEGENERATE;
    return;
  }
  // Distance from the first centre to the common chord, along the line of centres: radii 5 and 5
  // at distance 6 give a = 3 and h = 4.
  const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
  // One circle lies inside the other without touching it: no solution, and no error is set.
  if (a * a > r1 * r1) return;
  const double uf = cf / d, us = cs / d;
  const double mf = e1.centre[f] + a * uf, ms = e1.centre[s] + a * us;
  const double h = std::sqrt(r1 * r1 - a * a);
  Candidate c[2] = {{mf + h * us, ms - h * uf, 0.0, 0.0}, {mf - h * us, ms + h * uf, 0.0, 0.0}};
  for (Candidate& k : c) k.t1 = ArcParameter(e1, k.pf, k.ps, f, s);
  // Touching circles have h = 0 and thus two equal candidates, of which one is kept.
  int n = c[0].t1 == c[1].t1 ? 1 : 2;
  for (int k = 0; k < n; ++k) c[k].t2 = ArcParameter(e2, c[k].pf, c[k].ps, f, s);
  n = KeepOnBoth(c, n, out);
  StoreCandidates(c, n, e1, e2, f, s, out);
}

void IntersectOffsetElements(const OffsetElement& e1, const OffsetElement& e2, int32_t f, int32_t s,
                             OffsetIntersection& out) {
  // Each result slot keeps the caller's element order, even where the line and the arc are passed
  // on swapped.
  const bool line1 = !IsArc(e1.motion), line2 = !IsArc(e2.motion);
  if (line1 && line2) IntersectOffsetLines(e1, e2, f, s, out);
  else if (line1) IntersectOffsetLineArc(e1, e2, 1, f, s, out);
  else if (line2) IntersectOffsetLineArc(e2, e1, 0, f, s, out);
  else IntersectOffsetArcs(e1, e2, f, s, out);
}
