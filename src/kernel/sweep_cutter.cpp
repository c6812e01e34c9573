#include "kernel/sweep_cutter.h"

#include <algorithm>
#include <cmath>

#include "kernel/arc_sweep.h"
#include "kernel/cut_ahead.h"
#include "kernel/current_tool.h"
#include "kernel/cut_context.h"
#include "kernel/cut_services.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/height_queries.h"
#include "kernel/run_mode.h"
#include "kernel/stock_grid.h"
#include "kernel/sweep_pieces.h"
#include "kernel/zone_reach.h"

int gSweepMinNodesPerPiece = SWEEP_MIN_NODES_PER_PIECE;

void ClearResultsForSweep() {
    CutResult& c = gCutResult;
    c.arborHit = c.taperHit = c.lengthHit = c.chipHit = c.attachmentHit = 0;
    c.materialRemoved = 0;
    c.removedVolume = 0;
    c.removedMoment = 0;
}

bool TakeSweepLines(SweepMove& m, int& lo, int& hi, long long across, bool splittable, bool rowLines) {
    if (m.planning) {
        m.planFirst = lo;
        m.planLast = hi;
        m.planAcross = across;
        m.planSplittable = splittable;
        m.planRowLines = rowLines;
        return false;
    }
    // The first of the piece's lines (lineFirst, then every lineStride-th) from lo on.
    if (lo <= m.lineFirst)
        lo = m.lineFirst;
    else if (m.lineStride > 1)
        lo += (m.lineStride - (lo - m.lineFirst) % m.lineStride) % m.lineStride;
    hi = std::min(hi, m.lineLast);
    return lo <= hi;
}

void SweepNodeUpdate(SweepMove& m, int i, int j, int idx, float z, float h, double d2, bool withRapidMarks) {
    CutBandResults& out = *m.out;
    if (!m.batch && idx == m.watchedNode && (!m.heightTest || m.watchedHeight == h)) out.watchedNodeCut = 1;
    m.heights[idx] = z;
    if (m.reproject) ReprojectCutNode(out.dirty, i, j, idx, z);
    m.paint[idx] = m.penCode;
    if (m.cutLines != nullptr) m.cutLines[idx] = m.cutLineValue;
    if (m.radiusOffsetMarks) MarkNodeNeighbourhood(idx, i, j);
    if (withRapidMarks && m.rapidMarks) MarkNodeNeighbourhood(idx, i, j);
    out.materialRemoved = 1;
    const ToolProfile& p = m.shape.p;
    if (d2 >= 0 && d2 > p.fluteLimitSq) {
        if (!m.zoneHits) {
            m.paint[idx] |= PAINT_PENKI;
        } else {
            MarkNodeNeighbourhood(idx, i, j);
            if (d2 > p.shankLimitSq) {
                if (d2 <= p.arborLimitSq) out.arborHit = 1;
            } else {
                out.taperHit = 1;
            }
            out.marked = 1;
            RecordBandContact(out, d2, z, m.z1);
        }
    }
}

namespace {

int AxisIndex(int axis) { return axis >= 0 && axis < 3 ? axis : 0; }

// How far from the path a planar sweep looks: the widest holder step that
// reaches below the stock's top, else the shank or the cutting part.
double PlanarFootprintRadius(double z0) {
    const ToolProfile& p = gToolProfile;
    const CurrentTool& ct = gCurrentTool;
    const int level = gCutContext.arborLevel;
    const int n = ArborStepCountOf(ct.arbor.stepCount);
    if (ct.arbor.defined && level >= ARBOR_CHECK_CUT && n >= 1) {
        for (int k = n; k >= 1; --k) {
            if (!(p.arborStepHeight[k] + z0 < MoveReachTop())) continue;
            if (ct.arbor.kind == ARBOR_KIND_ARBOR3 && ArborStepLinear(k + 1)) return p.arborStepRadius[k + 1];
            return p.arborStepRadius[k];
        }
    }
    return level >= ARBOR_CHECK_CUT ? p.shankRadius : p.cuttingRadius;
}

// A planar line parallel to a grid axis: along Y (alongX false) the columns
// across the path are scanned one by one, from the start toward the end and
// on into the end's disc, so the height across the path is computed once per
// column. alongX exchanges the roles of columns and rows.
void SweepAxisParallelLine(SweepMove& m, bool alongX) {
    const double c0 = alongX ? m.y0 : m.x0;
    const double s0 = alongX ? m.x0 : m.y0, s1 = alongX ? m.x1 : m.y1;
    const int nAcross = alongX ? m.ny : m.nx, nAlong = alongX ? m.nx : m.ny;
    int aLo = SweepFirstIndex(c0 - m.R, m.p, nAcross), aHi = SweepLastIndex(c0 + m.R, m.p, nAcross);
    if (!SweepClampRange(aLo, aHi, nAcross)) return;
    const bool down = s1 <= s0;
    int bLo, bHi;
    if (down) {
        bLo = SweepFirstIndex(s1 - m.R, m.p, nAlong);
        bHi = SweepLastIndex(s0, m.p, nAlong);
    } else {
        bLo = SweepFirstIndex(s0, m.p, nAlong);
        bHi = SweepLastIndex(s1 + m.R, m.p, nAlong);
    }
    if (!SweepClampRange(bLo, bHi, nAlong) || !TakeSweepLines(m, aLo, aHi, bHi - bLo + 1, true, alongX)) return;
    const int step = down ? -1 : 1;
    const int bFrom = down ? bHi : bLo, bTo = down ? bLo : bHi;
    for (int a = aLo; a <= aHi; a += m.lineStride) {
        const double d = c0 - m.coords[a];
        const double d2 = d * d;
        const float across = SweepEnvelope(m, m.z0, m.zc, std::fabs(d), d2);
        float floor = across;
        for (int b = bFrom; b != bTo + step; b += step) {
            const int i = alongX ? b : a, j = alongX ? a : b;
            const int idx = i + j * m.nx;
            const float h = m.heights[idx];
            if (h <= floor) continue;
            const double sb = m.coords[b];
            float z;
            double nodeD2;
            if (down ? sb < s1 : sb > s1) {
                const double u = s1 - sb;
                nodeD2 = u * u + d2;
                if (nodeD2 > m.rr) break;  // the distance to the end only grows from here
                z = SweepEnvelope(m, m.z0, m.zc, -1, nodeD2);
            } else {
                z = across;
                nodeD2 = d2;
            }
            floor = z;
            if (z < h) SweepNodeUpdate(m, i, j, idx, z, h, nodeD2, true);
        }
    }
}

// A planar line in any other direction: the nodes ahead of the start within R
// of the segment, and those beyond the end within R of the end point.
void SweepPlanarLine(SweepMove& m) {
    const double dx = m.x1 - m.x0, dy = m.y1 - m.y0;
    const double L2 = dx * dx + dy * dy, L = std::sqrt(L2);
    if (L < 0.0001) return;
    const double R = m.R;
    const double ox = R * -dy / L, oy = R * dx / L;
    const double xLo = m.x1 <= m.x0 ? m.x1 - R : std::min(m.x0 - ox, m.x0 + ox);
    const double xHi = m.x1 <= m.x0 ? std::max(m.x0 - ox, m.x0 + ox) : m.x1 + R;
    const double yLo = m.y1 <= m.y0 ? m.y1 - R : std::min(m.y0 - oy, m.y0 + oy);
    const double yHi = m.y1 <= m.y0 ? std::max(m.y0 - oy, m.y0 + oy) : m.y1 + R;
    int iLo = SweepFirstIndex(xLo, m.p, m.nx), iHi = SweepLastIndex(xHi, m.p, m.nx);
    int jLo = SweepFirstIndex(yLo, m.p, m.ny), jHi = SweepLastIndex(yHi, m.p, m.ny);
    if (!SweepClampRange(iLo, iHi, m.nx) || !SweepClampRange(jLo, jHi, m.ny)) return;
    if (!TakeSweepLines(m, jLo, jHi, iHi - iLo + 1)) return;
    const double tBeyond = (R + L) / L;
    for (int j = jLo; j <= jHi; j += m.lineStride) {
        const double y = m.coords[j];
        bool entered = false;
        for (int i = iLo; i <= iHi; ++i) {
            const int idx = i + j * m.nx;
            const float h = m.heights[idx];
            if (!(h > m.z0)) continue;
            const double x = m.coords[i];
            const double t = ((x - m.x0) * dx + (y - m.y0) * dy) / L2;
            if (t <= 0) continue;  // behind the start: the previous move cut it
            bool inside;
            float z = 0;
            double d2;
            if (t <= 1) {
                const double e = std::fabs((m.x0 - x) * dy - (m.y0 - y) * dx) / L;
                d2 = e * e;
                inside = e <= R;
                if (inside) z = SweepEnvelope(m, m.z1, m.zc, e, d2);
            } else {
                d2 = (x - m.x1) * (x - m.x1) + (y - m.y1) * (y - m.y1);
                inside = t <= tBeyond && d2 <= m.rr;
                if (inside) z = SweepEnvelope(m, m.z1, m.zc, -1, d2);
            }
            if (inside) {
                entered = true;
                if (z < h) SweepNodeUpdate(m, i, j, idx, z, h, d2, true);
            } else if (entered) {
                break;
            }
        }
    }
}

// A ball moving down or up in any other direction: the lower surface of the
// swept ball is a tilted cylinder around the path of the ball's centre,
// capped by the ball at the end; the start's ball belongs to the previous move.
void SweepSlopedBall(SweepMove& m) {
    const ToolProfile& p = m.shape.p;
    const double Rc = p.cuttingRadius, fls = p.fluteLimitSq;
    const double dx = m.x1 - m.x0, dy = m.y1 - m.y0, dz = m.z1 - m.z0;
    const double L2sq = dx * dx + dy * dy, L2 = std::sqrt(L2sq), L3 = std::sqrt(L2sq + dz * dz);
    const double adz = std::fabs(dz);
    const double a = Rc * adz / (L3 * L2);
    const double tMax = (L2 + Rc) / L2;
    const double K = Rc * L3 / L2;
    const double zc = m.z0 + p.cornerCentreHeight, zc1 = m.z1 + p.cornerCentreHeight;
    const bool down = m.z1 <= m.z0;
    const double zLow = std::min(m.z0, m.z1);
    int iLo = SweepFirstIndex(std::min(m.x0, m.x1) - Rc, m.p, m.nx),
        iHi = SweepLastIndex(std::max(m.x0, m.x1) + Rc, m.p, m.nx);
    int jLo = SweepFirstIndex(std::min(m.y0, m.y1) - Rc, m.p, m.ny),
        jHi = SweepLastIndex(std::max(m.y0, m.y1) + Rc, m.p, m.ny);
    if (!SweepClampRange(iLo, iHi, m.nx) || !SweepClampRange(jLo, jHi, m.ny)) return;
    if (!TakeSweepLines(m, jLo, jHi, iHi - iLo + 1)) return;

    enum { PASSED, OUTSIDE, HEIGHT };
    for (int j = jLo; j <= jHi; j += m.lineStride) {
        const double y = m.coords[j];
        bool entered = false;
        for (int i = iLo; i <= iHi; ++i) {
            const int idx = i + j * m.nx;
            const float h = m.heights[idx];
            if (!(h > zLow)) continue;  // no part of the tool reaches below its tip
            const double x = m.coords[i];
            const double t = ((x - m.x0) * dx + (y - m.y0) * dy) / L2sq;
            const double e = std::fabs((m.x0 - x) * dy - (m.y0 - y) * dx) / L2;
            const double e2 = e * e;
            const double dEnd2 = (x - m.x1) * (x - m.x1) + (y - m.y1) * (y - m.y1);
            double z = 0;
            auto cylinder = [&] {
                const double lift = down ? -t * adz : t * adz;
                z = zc + lift - std::sqrt(std::max(0.0, 1 - e2 / fls)) * K;
                return HEIGHT;
            };
            auto cap = [&] {
                if (dEnd2 > fls) return OUTSIDE;
                z = zc1 - std::sqrt(std::max(0.0, p.cornerRadiusSq - dEnd2));
                return HEIGHT;
            };
            const double startEllipse = (1 - (t / a) * (t / a)) * fls;
            const double endEllipse = (1 - ((t - 1) / a) * ((t - 1) / a)) * fls;
            int verdict;
            if (down) {
                auto band = [&] {
                    if (t >= 0) return cylinder();
                    return e2 < startEllipse ? cylinder() : PASSED;
                };
                if (t < -a)
                    verdict = PASSED;
                else if (t < 1 - a)
                    verdict = e > Rc ? OUTSIDE : band();
                else if (t < 1)
                    verdict = e > Rc ? OUTSIDE : e2 <= endEllipse ? cap() : band();
                else if (t <= tMax)
                    verdict = cap();
                else
                    verdict = OUTSIDE;
            } else {
                auto band = [&] {
                    if (t < 1) return cylinder();
                    return e2 < endEllipse ? cylinder() : cap();
                };
                if (t <= 0)
                    verdict = PASSED;
                else if (t <= a)
                    verdict = e > Rc ? OUTSIDE : e2 <= startEllipse ? PASSED : band();
                else if (t < 1 + a)
                    verdict = e > Rc ? OUTSIDE : band();
                else if (t < tMax)
                    verdict = cap();
                else
                    verdict = OUTSIDE;
            }
            if (verdict == HEIGHT) {
                entered = true;
                const float zf = static_cast<float>(z);
                if (zf < h) SweepNodeUpdate(m, i, j, idx, zf, h, -1, true);
            } else if (verdict == OUTSIDE && entered) {
                break;
            }
        }
    }
}

// A ball moving straight down without XY motion leaves its end position; one
// moving up leaves nothing new.
void SweepBallPlunge(SweepMove& m) {
    if (!(m.z1 < m.z0)) return;
    const ToolProfile& p = m.shape.p;
    const double Rc = p.cuttingRadius, zc1 = m.z1 + p.cornerCentreHeight;
    int iLo = SweepFirstIndex(m.x1 - Rc, m.p, m.nx), iHi = SweepLastIndex(m.x1 + Rc, m.p, m.nx);
    int jLo = SweepFirstIndex(m.y1 - Rc, m.p, m.ny), jHi = SweepLastIndex(m.y1 + Rc, m.p, m.ny);
    if (!SweepClampRange(iLo, iHi, m.nx) || !SweepClampRange(jLo, jHi, m.ny)) return;
    if (!TakeSweepLines(m, jLo, jHi, iHi - iLo + 1)) return;
    for (int j = jLo; j <= jHi; j += m.lineStride)
        for (int i = iLo; i <= iHi; ++i) {
            const double d2 = (m.coords[i] - m.x1) * (m.coords[i] - m.x1) + (m.coords[j] - m.y1) * (m.coords[j] - m.y1);
            if (d2 > p.fluteLimitSq) continue;
            const int idx = i + j * m.nx;
            const float h = m.heights[idx];
            const float z = SweepEnvelope(m, m.z1, zc1, -1, d2);
            if (z < h) SweepNodeUpdate(m, i, j, idx, z, h, -1, true);
        }
}

}  // namespace

void SweepLineMove(SweepMove& m) {
    const StockGrid& g = gStockGrid;
    if (m.z0 > g.topZ && m.z1 > g.topZ) return;
    if (m.z0 == m.z1) {
        if (m.x0 == m.x1 && m.y0 == m.y1) return;  // no motion: nothing new to cut
        if (m.x0 == m.x1)
            SweepAxisParallelLine(m, false);
        else if (m.y0 == m.y1)
            SweepAxisParallelLine(m, true);
        else
            SweepPlanarLine(m);
        return;
    }
    if (m.x0 == m.x1 && m.y0 == m.y1)
        SweepBallPlunge(m);
    else if (m.y0 == m.y1)
        SweepSlopedBallInAxisPlane(m, true);
    else if (m.x0 == m.x1)
        SweepSlopedBallInAxisPlane(m, false);
    else
        SweepSlopedBall(m);
}

namespace {

bool Finite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The exact highest node a straight move can reach: the run may have left a
// lower bound of it (the stock's top as the ceiling), which holds for its own
// decisions but would make this one differ with the positions pending.
double ExactReachCeiling(const CutMove& b) {
    if (!MoveReachExact()) SetMoveReachTop(HighestNodeNearSegment(b.start, b.end));
    return MoveReachCeiling();
}

}  // namespace

bool SlopedSweepLeavesOutZones(const SweepMove& m, bool line, double lowestTip) {
    if (gCutContext.arborLevel < ARBOR_CHECK_CUT) return false;
    // Decided from the stock's top first, then from the move's exact reach:
    // the same whatever the bands, so that the move is swept or stepped alike
    // on each.
    if (ZonesStayAbove(m.shape, lowestTip, gStockGrid.topZ)) return false;
    // An arc's reach is not searched: the stock's top stands for it.
    return !line || !ZonesStayAbove(m.shape, lowestTip, ExactReachCeiling(m.move));
}

int SweepToolAlongMove(float* heights, uint8_t* paint, int nx, int ny, int maxI, int maxJ, double pitch,
                       int runMode) {
    TakeCutInputs();
    ForgetLastPositionHanded();
    SweepMove m{};  // zeroed through: the cutting ahead compares tool shapes byte by byte
    const CutResult& c = gCutResult;
    ClearResultsForSweep();
    NoteSweepResultsCleared();

    const StockGrid& g = gStockGrid;
    const CutContext& context = gCutContext;
    m.move = gCutMove;
    const CutMove& b = m.move;
    const double* origin = context.workOrigin;
    for (int k = 0; k < 3; ++k) m.workOrigin[k] = origin[k];
    const int col = AxisIndex(context.gridColumnAxis), row = AxisIndex(context.gridRowAxis),
              up = AxisIndex(context.gridHeightAxis);
    m.heights = heights;
    m.paint = paint;
    m.cutLines = g.cutLineNumbers;
    m.coords = g.coords;
    m.nx = nx;
    m.ny = ny;
    m.maxI = maxI;
    m.maxJ = maxJ;
    m.p = pitch;
    m.runMode = runMode;
    const double shift = gCurrentTool.shift;
    m.x0 = b.start[col] + origin[col] - g.originX;
    m.y0 = b.start[row] + origin[row] - g.originY;
    m.z0 = b.start[up] + origin[up] - shift;
    m.x1 = b.end[col] + origin[col] - g.originX;
    m.y1 = b.end[row] + origin[row] - g.originY;
    m.z1 = b.end[up] + origin[up] - shift;

    if (runMode == RUN_MODE_SKIP_CUT) ResetDirtyRect();

    // A move that is not a number anywhere, a grid the layers do not cover, or
    // a tool without a cutting radius: nothing to cut.
    if (!Finite3(b.start) || !Finite3(b.end) || !Finite3(origin) || heights == nullptr || paint == nullptr ||
        m.coords == nullptr || nx < 1 || ny < 1 || nx > g.nx || ny > g.ny || !(pitch > 0))
        return 0;
    PrepareToolShape(m.shape);
    const ToolProfile& p = m.shape.p;
    if (!(p.cuttingRadius > 0)) return 0;
    m.zc = m.z0 + p.cornerCentreHeight;

    const bool line = b.motion == CUT_MOTION_RAPID || b.motion == CUT_MOTION_LINEAR;
    const bool planar = m.z0 == m.z1 && (line || b.planeNormal == 2);
    m.R = planar ? PlanarFootprintRadius(m.z0) : 0;
    m.rr = m.R * m.R;

    m.batch = context.batchMode != 0;
    m.reproject = !m.batch && runMode == RUN_MODE_SKIP_CUT && g.screenXY != nullptr && context.projectNode != nullptr;
    m.radiusOffsetMarks = context.radiusOffsetMarks != 0;
    m.rapidMarks =
        context.interferenceLevel >= 1 && (b.motion == CUT_MOTION_RAPID || b.feed >= context.rapidFeedrate);
    // Only a planar sweep looks beyond the flute limit, out to m.R; there the
    // zones cut nothing where their lowest points (and the flute side's, which
    // the envelope takes past the holder) stay above every node in reach.
    m.zonesMayCut = context.arborLevel != ARBOR_CHECK_NO;
    if (gReachProofs && m.zonesMayCut) {
        const double side = std::min(p.sideSlope * p.cuttingRadius, p.sideSlope * m.R) + p.sideOffset;
        m.zonesMayCut = m.rr > p.fluteLimitSq && !(ZonesStayAbove(m.shape, m.z0, MoveReachCeiling()) &&
                                                   m.z0 + side > MoveReachCeiling() + 1e-6);
    }
    m.zoneHits = context.arborLevel >= ARBOR_CHECK_YES && m.zonesMayCut;
    m.penCode = gCurrentTool.penCode;
    m.cutLineValue = b.cutLineNumber;
    m.watchedNode = context.watchedNode;
    m.watchedHeight = context.watchedHeight;
    m.heightTest = context.heightTest != 0;

    // A sloped move is swept with the cutting part alone: where the zones
    // beyond the flute limit may come down to the stock, it is stepped.
    if (!planar && line && SlopedSweepLeavesOutZones(m, true, std::min(m.z0, m.z1))) return -1;

    const int result = SweepInPieces(m, line);
    if (result != 0) return result;
    if (c.materialRemoved) gStockGrid.state = STOCK_STATE_CUT;
    return 0;
}
