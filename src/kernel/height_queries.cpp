#include "kernel/height_queries.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>

#include "kernel/current_tool.h"
#include "kernel/cut_ahead.h"
#include "kernel/cut_context.h"
#include "kernel/cut_services.h"
#include "kernel/cutting_profile.h"
#include "kernel/envelope_row.h"
#include "kernel/node_update.h"
#include "kernel/per_position_cutter.h"
#include "kernel/run_mode.h"
#include "kernel/stock_grid.h"
#include "kernel/zone_reach.h"

namespace {

int AxisIndex(int axis) { return axis >= 0 && axis < 3 ? axis : 0; }

// The grid indices of the interval [a, b] on an axis of n nodes, clamped;
// false when the interval misses the grid. Compared in double so that a point
// far off the grid (or not a number) misses instead of overflowing.
bool IndexRange(double a, double b, double inversePitch, int n, int& first, int& last) {
    const double lo = std::ceil(a * inversePitch);
    const double hi = std::trunc(b * inversePitch);
    if (!(lo < n) || !(hi >= 0)) return false;
    first = lo < 0 ? 0 : static_cast<int>(lo);
    last = hi >= n ? n - 1 : static_cast<int>(hi);
    return true;
}

// The nodes of the box around the grid-frame segment (x1, y1)-(x2, y2) widened by
// radius; false when it misses the grid.
struct NodeBox {
    int firstColumn, lastColumn, firstRow, lastRow;
};

bool FootprintBox(double x1, double y1, double x2, double y2, double radius, NodeBox& box) {
    const StockGrid& g = gStockGrid;
    const double inverse = 1.0 / g.pitch;
    return IndexRange(std::min(x1, x2) - radius, std::max(x1, x2) + radius, inverse, g.nx, box.firstColumn,
                      box.lastColumn) &&
           IndexRange(std::min(y1, y2) - radius, std::max(y1, y2) + radius, inverse, g.ny, box.firstRow, box.lastRow);
}

// The highest node of the box; or, once one of stopAt or above is found, the
// highest up to there.
double HighestNodeIn(const NodeBox& box, double stopAt = std::numeric_limits<double>::infinity()) {
    const StockGrid& g = gStockGrid;
    return HighestInBox(g.heights + box.firstColumn + static_cast<long>(box.firstRow) * g.nx, g.nx,
                        box.lastColumn - box.firstColumn + 1, box.lastRow - box.firstRow + 1, STOCK_HEIGHT_NONE,
                        stopAt);
}

void ToGridFrame(const double* p, const double* workOrigin, double& gx, double& gy) {
    const int col = AxisIndex(gCutContext.gridColumnAxis), row = AxisIndex(gCutContext.gridRowAxis);
    gx = p[col] + workOrigin[col] - gStockGrid.originX;
    gy = p[row] + workOrigin[row] - gStockGrid.originY;
}

bool GridReady() {
    const StockGrid& g = gStockGrid;
    return g.state != STOCK_STATE_NONE && g.heights != nullptr && g.nx > 0 && g.ny > 0 && g.pitch > 0;
}

// The shank as the requirement output sees it: flat out to the pitch-grown radii.
double GrownShankHeight(const NodeRule& R, double q, double r, double tip) {
    const ToolProfile& p = R.p;
    if (R.length3 && q <= p.neckLimitSq) {
        double z = tip + R.l2;
        if (q > p.grownCuttingRadiusSq) z += p.neckSlope * (r - p.grownCuttingRadius);
        return z;
    }
    if (R.length3) {
        double z = tip + (R.l2 + R.l3);
        if (q > p.grownNeckRadiusSq) z += p.shankSlope * (r - p.grownNeckRadius);
        return z;
    }
    double z = tip + R.l2;
    if (q > p.grownCuttingRadiusSq) z += p.shankSlope * (r - p.grownCuttingRadius);
    return z;
}

// Walks one half-row; W rises by every node's excess over the envelope.
void DropOnHalfRow(NodeRule& R, int j, int iFrom, int iTo, int step, double x, double y, float& W) {
    const StockGrid& g = gStockGrid;
    const ToolProfile& p = R.p;
    const bool arborNo = gCutContext.arborLevel == ARBOR_CHECK_NO;
    const double dy = y - j * g.pitch;
    float zPrev = W;
    for (int i = iFrom; step > 0 ? i <= iTo : i >= iTo; i += step) {
        const float h = g.heights[i + j * g.nx];
        if (h <= zPrev) continue;
        const double dx = x - i * g.pitch;
        const double s = std::sqrt(dx * dx + dy * dy) - p.toolClearance;
        const double r = s > 0 ? s : 0;
        const double q = r * r;
        if (arborNo ? q > p.fluteLimitSq : (q > p.arborLimitSq && !R.attachmentCheck)) break;

        R.tip = W;
        R.cornerCentreZ = W + p.cornerCentreHeight;
        double z;
        if (q <= p.fluteLimitSq) {
            z = CuttingZoneHeight(R, q, r);
        } else if (q <= p.shankLimitSq) {
            z = GrownShankHeight(R, q, r, W);
        } else if (R.arborDefined && q <= p.arborLimitSq) {
            if (!ArborZoneHeight(R, q, r, z)) continue;
        } else {
            if (!AttachmentZoneHeight(R, std::fabs(dx), std::fabs(dy), z)) continue;
        }
        const float zf = static_cast<float>(z);
        zPrev = zf;
        if (h > zf) W = static_cast<float>(W + (h - zf));
    }
}

// QueryFootprintRadius with the inputs taken; a tip that stays at lowestTip or
// above leaves out a holder no step of which reaches below the stock's top
// from there.
double FootprintRadiusOfQuery(double lowestTip = -std::numeric_limits<double>::infinity()) {
    const ToolProfile& p = gToolProfile;
    const CurrentTool& ct = gCurrentTool;
    const double plain = std::max(p.shankRadius, p.toolClearanceRadius);
    if (gCutContext.arborLevel == ARBOR_CHECK_NO) return plain;
    if (gReachProofs && gCutContext.arborLevel != ARBOR_CHECK_OUTPUT && HolderStaysAboveTop(lowestTip)) return plain;
    if (ct.attachmentCheck) return p.attachmentOuterHalfWidth;
    if (!ct.arbor.defined) return plain;
    const int n = ArborStepCountOf(ct.arbor.stepCount);
    if (ct.arbor.kind == ARBOR_KIND_ARBOR3 && ArborStepLinear(n + 1)) return p.arborStepRadius[n + 1];
    return p.arborStepRadius[n];
}

// FindMaxStockHeightUnderTool with the inputs taken.
double MaxHeightUnderTool(const double* point) {
    float W = static_cast<float>(point[2]);
    if (!GridReady()) return W;
    const StockGrid& g = gStockGrid;
    const double x = point[0], y = point[1];
    const double R = FootprintRadiusOfQuery();
    const double inverse = 1.0 / g.pitch;
    int firstColumn, lastColumn, firstRow, lastRow;
    if (!IndexRange(x - R, x + R, inverse, g.nx, firstColumn, lastColumn) ||
        !IndexRange(y - R, y + R, inverse, g.ny, firstRow, lastRow))
        return W;
    const double c = std::trunc(x / g.pitch);
    const bool leftHalf = c >= 0, rightHalf = c + 1 <= g.maxI;
    const int centre = leftHalf ? static_cast<int>(std::min(c, static_cast<double>(g.maxI))) : 0;
    const int centrePlus1 = rightHalf ? static_cast<int>(std::max(c + 1, 0.0)) : 0;

    NodeRule rule;
    PrepareToolShape(rule);  // the tip is set per node
    for (int j = firstRow; j <= lastRow; ++j) {
        if (leftHalf) DropOnHalfRow(rule, j, centre, firstColumn, -1, x, y, W);
        if (rightHalf) DropOnHalfRow(rule, j, centrePlus1, lastColumn, 1, x, y, W);
    }
    return W;
}

}  // namespace

double QueryFootprintRadius() {
    TakeCutInputs();
    return FootprintRadiusOfQuery();
}

double FindMaxStockHeightUnderTool(const double* point) {
    DrainCutAhead();
    TakeCutInputs();
    return MaxHeightUnderTool(point);
}

double FindMaxStockHeightAlongSegment(const double* p1, const double* p2) {
    DrainCutAhead();
    TakeCutInputs();
    const double* workOrigin = gCutContext.workOrigin;
    const StockGrid& g = gStockGrid;
    double g1x, g1y, g2x, g2y;
    ToGridFrame(p1, workOrigin, g1x, g1y);
    ToGridFrame(p2, workOrigin, g2x, g2y);
    const int col = AxisIndex(gCutContext.gridColumnAxis), row = AxisIndex(gCutContext.gridRowAxis);

    if (p1[col] == p2[col] || p1[row] == p2[row]) {
        const double length = std::hypot(g2x - g1x, g2y - g1y);
        // Without a moving pitch the samples fall at the grid pitch, so that
        // no node between the ends is missed.
        const double pitch = gCutContext.movingPitch > 0 ? gCutContext.movingPitch : g.pitch;
        double steps = pitch > 0 ? std::ceil(length / pitch) : 1;
        if (!(steps >= 1)) steps = 1;
        const int n = steps >= INT_MAX ? INT_MAX : static_cast<int>(steps);
        double result = STOCK_HEIGHT_NONE;
        for (int k = 0; k <= n; ++k) {
            double sample[3];
            if (k == 0) {
                sample[0] = g1x;
                sample[1] = g1y;
            } else if (k == n) {
                sample[0] = g2x;
                sample[1] = g2y;
            } else {
                sample[0] = g1x + k * (g2x - g1x) / n;
                sample[1] = g1y + k * (g2y - g1y) / n;
            }
            sample[2] = k == 0 ? STOCK_HEIGHT_NONE : result;
            const double h = MaxHeightUnderTool(sample);
            if (h >= result) result = static_cast<float>(h);
        }
        return result;
    }

    const double e = static_cast<float>(std::max(p1[2], p2[2]));
    if (!GridReady()) return e;
    NodeBox box;
    if (!FootprintBox(g1x, g1y, g2x, g2y, FootprintRadiusOfQuery(), box)) return e;
    return HighestNodeIn(box);
}

namespace {
// Written by the run thread every move: kept off the cache lines of what the
// pool's threads read meanwhile.
struct alignas(64) MoveReach {
    double top = std::numeric_limits<double>::infinity();
    bool exact = true;
};
MoveReach gMoveReach;
}  // namespace

void SetMoveReachTop(double top, bool exact) {
    gMoveReach.top = top;
    gMoveReach.exact = exact;
}

double MoveReachTop() { return std::min(gStockGrid.topZ, gMoveReach.top); }

double MoveReachCeiling() { return gMoveReach.exact ? MoveReachTop() : gStockGrid.topZ; }

bool MoveReachExact() { return gMoveReach.exact; }

namespace {

// The box HighestNodeNearSegment searches; false with the value it then gives
// (STOCK_HEIGHT_NONE, or +infinity when the box holds more nodes than stepping
// the move would visit), which no node height decides.
bool SegmentReachBox(const double* p1, const double* p2, NodeBox& box, double& value) {
    TakeCutInputs();
    const double* workOrigin = gCutContext.workOrigin;
    value = STOCK_HEIGHT_NONE;
    if (!GridReady()) return false;
    const StockGrid& g = gStockGrid;
    const ToolProfile& p = gToolProfile;
    double g1x, g1y, g2x, g2y;
    ToGridFrame(p1, workOrigin, g1x, g1y);
    ToGridFrame(p2, workOrigin, g2x, g2y);
    // Every part of the tool, holder and attachment that may reach below the
    // stock's top from the move's lower tip, and a node's width more.
    const int up = AxisIndex(gCutContext.gridHeightAxis);
    const double lowestTip = std::min(p1[up], p2[up]) + workOrigin[up] - gCurrentTool.shift;
    const double R =
        std::max({FootprintRadiusOfQuery(lowestTip), p.cuttingRadius, p.shankRadius, p.toolClearanceRadius}) + g.pitch;
    if (!FootprintBox(g1x, g1y, g2x, g2y, R, box)) return false;
    // Not more nodes than stepping the move would visit: else the search could
    // cost more than it saves.
    const double pitch = gCutContext.movingPitch > 0 ? gCutContext.movingPitch : g.pitch;
    const double side = 2.0 * R / g.pitch + 1.0;
    const double visited = (std::hypot(g2x - g1x, g2y - g1y, p2[2] - p1[2]) / pitch + 1.0) * side * side;
    const double nodes = (box.lastColumn - box.firstColumn + 1.0) * (box.lastRow - box.firstRow + 1.0);
    if (nodes > visited) {
        value = std::numeric_limits<double>::infinity();
        return false;
    }
    return true;
}

}  // namespace

double HighestNodeNearSegment(const double* p1, const double* p2) {
    DrainCutAhead();
    NodeBox box;
    double value;
    if (!SegmentReachBox(p1, p2, box, value)) return value;
    return HighestNodeIn(box);
}

double HighestNodeNearSegmentOutside(const double* p1, const double* p2, int firstColumn, int lastColumn,
                                     int firstRow, int lastRow, double stopAt, bool& exact) {
    NodeBox box;
    double value;
    exact = true;
    if (!SegmentReachBox(p1, p2, box, value)) return value;
    const int c0 = std::max(box.firstColumn, firstColumn), c1 = std::min(box.lastColumn, lastColumn);
    const int r0 = std::max(box.firstRow, firstRow), r1 = std::min(box.lastRow, lastRow);
    if (c0 > c1 || r0 > r1) {
        const double highest = HighestNodeIn(box, stopAt);
        exact = highest < stopAt;
        return highest;
    }
    exact = false;
    // The box less the rows and columns kept out: the rows below and above
    // them, and beside them within their rows.
    double highest = STOCK_HEIGHT_NONE;
    auto take = [&](int fc, int lc, int fr, int lr) {
        if (fc <= lc && fr <= lr && !(highest >= stopAt))
            highest = std::max(highest, HighestNodeIn(NodeBox{fc, lc, fr, lr}, stopAt));
    };
    take(box.firstColumn, box.lastColumn, box.firstRow, r0 - 1);
    take(box.firstColumn, box.lastColumn, r1 + 1, box.lastRow);
    take(box.firstColumn, c0 - 1, r0, r1);
    take(c1 + 1, box.lastColumn, r0, r1);
    return highest;
}

int FindStockAboveHeight(const double* p1, const double* p2, double z, double* out) {
    DrainCutAhead();
    TakeCutInputs();
    const double* workOrigin = gCutContext.workOrigin;
    if (!GridReady() || gCutContext.runMode > RUN_MODE_CUT_AND_SHOW) return 0;
    const StockGrid& g = gStockGrid;
    const int col = AxisIndex(gCutContext.gridColumnAxis), row = AxisIndex(gCutContext.gridRowAxis),
              up = AxisIndex(gCutContext.gridHeightAxis);
    const double t = z + workOrigin[up] - gCurrentTool.shift;
    double g1x, g1y, g2x, g2y;
    ToGridFrame(p1, workOrigin, g1x, g1y);
    ToGridFrame(p2, workOrigin, g2x, g2y);
    const double inverse = 1.0 / g.pitch;
    int firstColumn, lastColumn, firstRow, lastRow;
    if (!IndexRange(std::min(g1x, g2x), std::max(g1x, g2x), inverse, g.nx, firstColumn, lastColumn) ||
        !IndexRange(std::min(g1y, g2y), std::max(g1y, g2y), inverse, g.ny, firstRow, lastRow))
        return 0;
    for (int j = firstRow; j <= lastRow; ++j) {
        for (int i = firstColumn; i <= lastColumn; ++i) {
            if (!(g.heights[i + j * g.nx] > t)) continue;
            out[0] = g.originX - workOrigin[col] + g.coords[i];
            out[1] = g.originY - workOrigin[row] + g.coords[j];
            return 1;
        }
    }
    return 0;
}
