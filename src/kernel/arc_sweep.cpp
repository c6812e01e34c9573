#include "kernel/arc_sweep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/arc_extents.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "kernel/cut_context.h"
#include "kernel/cut_services.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;
// Below this the start gives no direction from the centre.
constexpr double kCentreTolerance = 0.001;

bool IdentityGridAxes() {
    const CutContext& c = gCutContext;
    return c.gridColumnAxis == 0 && c.gridRowAxis == 1 && c.gridHeightAxis == 2;
}

// A number that grows with the angle of (u, w) from the first axis over
// [0, 2 pi), from 0 to 4, without an arc cosine: the order of angles is all
// the XY arc needs of them.
inline double PseudoAngle(double u, double w) {
    const double sum = std::fabs(u) + std::fabs(w);
    if (sum == 0) return 0;
    const double q = w / sum;
    if (u >= 0) return w >= 0 ? q : 4 + q;
    return 2 - q;
}

// The XY arc: per row the annulus r - R .. r + R and the end cap, in runs that
// start on the circle so that the envelope rises along each run.
int SweepXyArc(SweepMove& m) {
    const CutMove& b = m.move;
    const StockGrid& g = gStockGrid;
    // A helix has no closed form here.
    if (m.z0 != m.z1) return -1;
    if (m.z0 > g.topZ) return 0;
    const double r = b.startRadius;
    const double sx = b.start[0] - b.centre[0], sy = b.start[1] - b.centre[1];
    // A start on the centre has no direction: the box and the angles are undefined.
    if (!(std::hypot(sx, sy) >= kCentreTolerance) || !(r >= kCentreTolerance) || !(b.arcAngle > 0) ||
        !(b.arcAngle <= kTwoPi + 1e-9) || !std::isfinite(r))
        return -1;
    double lo[2], hi[2];
    ComputeArcToolExtents(b.motion, b.start, b.end, b.centre, r, b.arcAngle, m.R, lo, hi);
    // That box holds the tool's diameter across the path at the start but
    // only the sides toward which it travels at the end; on a short arc the
    // end's diameter across the path, or its cap when the tool is wider than
    // the arc, reach beyond it. The end's whole disc closes the box.
    for (int k = 0; k < 2; ++k) {
        lo[k] = std::min(lo[k], b.end[k] - m.R);
        hi[k] = std::max(hi[k], b.end[k] + m.R);
    }
    const double offX = m.workOrigin[0] - g.originX, offY = m.workOrigin[1] - g.originY;
    int iLo = SweepFirstIndex(lo[0] + offX, m.p, m.nx), iHi = SweepLastIndex(hi[0] + offX, m.p, m.nx);
    int jLo = SweepFirstIndex(lo[1] + offY, m.p, m.ny), jHi = SweepLastIndex(hi[1] + offY, m.p, m.ny);
    if (!SweepClampRange(iLo, iHi, m.nx) || !SweepClampRange(jLo, jHi, m.ny)) return 0;
    if (!TakeSweepLines(m, jLo, jHi, iHi - iLo + 1)) return 0;

    const double cx = b.centre[0] + offX, cy = b.centre[1] + offY;
    const double R = m.R, Ro = r + R;
    const double sdx = b.startDirection[0], sdy = b.startDirection[1];
    // A node's angle from the start in the direction of travel, and where the
    // arc ends and where the gap behind it turns from the end's side to the
    // start's, all as pseudo-angles.
    const double sense = b.motion == CUT_MOTION_CW_ARC ? -1 : 1;
    const double angle = b.arcAngle;
    const bool fullCircle = angle >= kTwoPi;
    const double arcEnd = PseudoAngle(std::cos(angle), std::sin(angle));
    const double gapMiddle = PseudoAngle(std::cos(kPi + angle / 2), std::sin(kPi + angle / 2));
    const int cc = SweepLastIndex(cx, m.p, m.nx);

    for (int j = jLo; j <= jHi; j += m.lineStride) {
        const double dy = m.coords[j] - cy;
        const double dy2 = dy * dy;
        const double e0 = std::fabs(dy) - r;
        if (e0 > R) continue;
        const float rowFloor = e0 > 0 ? SweepEnvelope(m, m.z1, m.zc, e0, e0 * e0) : static_cast<float>(m.z1);
        const double outer = std::sqrt(std::max(0.0, Ro * Ro - dy2));
        const double on = dy2 <= r * r ? std::sqrt(r * r - dy2) : 0;

        // One run from column `from` to `to` (inclusive) in steps of `step`.
        auto run = [&](int from, int to, int step) {
            if ((to - from) * step < 0) return;
            float floor = rowFloor;
            bool seen = false;
            for (int i = from; i != to + step; i += step) {
                const int idx = i + j * m.nx;
                const float h = m.heights[idx];
                if (h <= floor) continue;
                const double dx = m.coords[i] - cx;
                const double dist = std::sqrt(dx * dx + dy2);
                const double e = std::fabs(dist - r);
                if (e > R) {
                    // The distance from the circle only grows along a run.
                    if (seen) break;
                    continue;
                }
                // The node's direction in the frame of the start direction,
                // turned so that the travel runs toward positive angles; a
                // node on the centre lies on the arc.
                const double phi =
                    PseudoAngle(sdx * dx + sdy * dy, sense * (sdx * dy - sdy * dx));
                float z;
                double d2;
                if (fullCircle || phi <= arcEnd) {
                    d2 = e * e;
                    z = SweepEnvelope(m, m.z1, m.zc, e, d2);
                    floor = z;
                } else if (phi <= gapMiddle) {
                    d2 = (m.coords[i] - m.x1) * (m.coords[i] - m.x1) + (m.coords[j] - m.y1) * (m.coords[j] - m.y1);
                    if (d2 > m.rr) continue;
                    z = SweepEnvelope(m, m.z1, m.zc, -1, d2);
                } else {
                    continue;  // before the start: the previous move cut it
                }
                seen = true;
                if (z < h) SweepNodeUpdate(m, i, j, idx, z, h, d2, false);
            }
        };

        // Left of the centre: outward from the circle, then inward to the centre.
        const int lHi = std::min(cc, iHi);
        if (iLo <= lHi) {
            const int a = SweepLastIndex(cx - on, m.p, m.nx);
            const int outTo = SweepFirstIndex(cx - outer, m.p, m.nx);
            run(std::min(a, lHi), std::max(outTo, iLo), -1);
            if (on > 0) run(std::max(a + 1, iLo), lHi, 1);
        }
        const int rLo = std::max(cc + 1, iLo);
        if (rLo <= iHi) {
            const int s = SweepFirstIndex(cx + on, m.p, m.nx);
            const int outTo = SweepLastIndex(cx + outer, m.p, m.nx);
            run(std::max(s, rLo), std::min(outTo, iHi), 1);
            if (on > 0) run(std::min(s - 1, iHi), rLo, -1);
        }
    }
    return 0;
}

// A ball on an arc in the XZ plane (normal 1) or the YZ plane (normal 0) that
// runs monotonically along the plane's horizontal axis: per line of nodes
// across the plane, the ball's section sweeps a band between two end circles.
int SweepVerticalBallArc(SweepMove& m) {
    const CutMove& b = m.move;
    const StockGrid& g = gStockGrid;
    const ToolProfile& p = m.shape.p;
    const double Rc = p.cuttingRadius, cch = p.cornerCentreHeight;
    const int normal = b.planeNormal;
    const int H = normal == 1 ? 0 : 1;  // the plane's horizontal axis
    const double r = b.startRadius;
    // Only a ball whose arc stays in its plane has the closed form below.
    if (gCurrentTool.tool.type != TOOL_BALL || b.start[normal] != b.end[normal]) return -1;
    const double qs = b.start[H] - b.centre[H], vs = b.start[2] - b.centre[2];
    const double qe = b.end[H] - b.centre[H], ve = b.end[2] - b.centre[2];
    if (!(std::hypot(qs, vs) >= kCentreTolerance) || !(std::hypot(qe, ve) >= kCentreTolerance) ||
        !(r >= kCentreTolerance) || !(b.arcAngle > 0) || !std::isfinite(r))
        return -1;

    double lo[3], hi[3];
    ComputeArcExtents(b.planeFirst, b.planeSecond, normal, b.motion, b.start, b.end, b.centre, r, b.arcAngle,
                      lo, hi);
    const double off[3] = {m.workOrigin[0] - g.originX, m.workOrigin[1] - g.originY,
                           m.workOrigin[2] - gCurrentTool.shift};
    if (lo[2] + off[2] > g.topZ && hi[2] + off[2] > g.topZ) return 0;
    if (SlopedSweepLeavesOutZones(m, false, lo[2] + off[2])) return -1;
    int iLo = SweepFirstIndex(lo[0] + off[0] - Rc, m.p, m.nx), iHi = SweepLastIndex(hi[0] + off[0] + Rc, m.p, m.nx);
    int jLo = SweepFirstIndex(lo[1] + off[1] - Rc, m.p, m.ny), jHi = SweepLastIndex(hi[1] + off[1] + Rc, m.p, m.ny);
    if (!SweepClampRange(iLo, iHi, m.nx) || !SweepClampRange(jLo, jHi, m.ny)) return 0;

    // The arc's class: +1 above its centre, -1 below it, 0 when it turns back
    // along the horizontal axis (then it has no closed form here).
    const bool rising = lo[H] == b.start[H] && hi[H] == b.end[H];
    const bool falling = lo[H] == b.end[H] && hi[H] == b.start[H];
    const bool ccw = b.motion == CUT_MOTION_CCW_ARC, cw = b.motion == CUT_MOTION_CW_ARC;
    // In the ZX plane the angle runs from Z toward X, in the YZ plane from Y toward Z.
    const bool aboveWhenRising = normal == 1 ? ccw : cw;
    const bool aboveWhenFalling = normal == 1 ? cw : ccw;
    int cls = 0;
    if ((rising && aboveWhenRising) || (falling && aboveWhenFalling))
        cls = 1;
    else if ((rising && (normal == 1 ? cw : ccw)) || (falling && (normal == 1 ? ccw : cw)))
        cls = -1;

    const bool endAtLeft = b.end[H] <= b.start[H];
    const double hL = lo[H] + off[H], hR = hi[H] + off[H];
    const double qL = endAtLeft ? qe : qs, qR = endAtLeft ? qs : qe;
    const double rhoL = endAtLeft ? std::hypot(qe, ve) : std::hypot(qs, vs);
    const double rhoR = endAtLeft ? std::hypot(qs, vs) : std::hypot(qe, ve);
    const double zcL = (endAtLeft ? m.z1 : m.z0) + cch, zcR = (endAtLeft ? m.z0 : m.z1) + cch;
    const double czc = b.centre[2] + off[2] + cch;
    const double ch = b.centre[H] + off[H];
    const double plane = normal == 1 ? m.y0 : m.x0;

    int aLo = normal == 1 ? jLo : iLo, aHi = normal == 1 ? jHi : iHi;
    const int hLo = normal == 1 ? iLo : jLo, hHi = normal == 1 ? iHi : jHi;
    // The arc is refused at its first line the ball reaches: one piece.
    if (!TakeSweepLines(m, aLo, aHi, hHi - hLo + 1, false)) return 0;
    bool first = true;
    for (int a = aLo; a <= aHi; ++a) {
        const double d = m.coords[a] - plane;
        if (std::fabs(d) > Rc) continue;
        if (first) {
            first = false;
            if (cls == 0) return -1;
            // Over an arc smaller than the ball's section the band's formula
            // no longer holds: the caller cuts it position by position.
            if (cls == 1 && Rc > r) return -1;
        }
        const double rs2 = Rc * Rc - d * d, rs = std::sqrt(rs2);
        const double bL = hL - cls * rs * qL / rhoL, bR = hR - cls * rs * qR / rhoR;
        const double band = cls == 1 ? r - rs : r + rs;
        for (int k = hLo; k <= hHi; ++k) {
            const double hv = m.coords[k];
            double z;
            if (hv < hL - rs) continue;
            if (hv < bL) {
                z = zcL - std::sqrt(std::max(0.0, rs2 - (hv - hL) * (hv - hL)));
            } else if (hv < bR) {
                const double root = std::sqrt(std::max(0.0, band * band - (hv - ch) * (hv - ch)));
                z = cls == 1 ? czc + root : czc - root;
            } else if (hv < hR + rs) {
                z = zcR - std::sqrt(std::max(0.0, rs2 - (hv - hR) * (hv - hR)));
            } else {
                break;
            }
            const int i = normal == 1 ? k : a, j = normal == 1 ? a : k;
            const int idx = i + j * m.nx;
            const float h = m.heights[idx];
            const float zf = static_cast<float>(z);
            if (zf < h) SweepNodeUpdate(m, i, j, idx, zf, h, -1, false);
        }
    }
    return 0;
}

}  // namespace

void NormaliseArcRadiusSign() {
    TakeCutInputs();
    NormaliseArcRadiusSign(gCutMove);
    ReturnCutArcSign();
}

void NormaliseArcRadiusSign(CutMove& b) {
    if (!(b.startRadius < 0)) return;
    b.startRadius = -b.startRadius;
    b.endRadius = -b.endRadius;
    for (int k = 0; k < 3; ++k) {
        b.startDirection[k] = -b.startDirection[k];
        b.endDirection[k] = -b.endDirection[k];
    }
}

int SweepArcMove(SweepMove& m) {
    // In the record handed in, and given back: the block keeps that form.
    NormaliseArcRadiusSign(gCutMove);
    ReturnCutArcSign();
    m.move = gCutMove;
    return SweepArcShape(m);
}

int SweepArcShape(SweepMove& m) {
    if (m.move.motion != CUT_MOTION_CW_ARC && m.move.motion != CUT_MOTION_CCW_ARC) return -1;
    // The arc's plane and sense are read in program axes; under another grid
    // mapping they would need re-expressing, so such arcs are cut step by step.
    if (!IdentityGridAxes()) return -1;
    if (m.move.planeNormal == 2) return SweepXyArc(m);
    return SweepVerticalBallArc(m);
}
