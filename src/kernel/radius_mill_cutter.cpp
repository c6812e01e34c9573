/*
 * Lowers the height layer under a radius mill at one tool position. The entry point has the
 * position prepared and the shared node rule filled, then walks each footprint row outwards from
 * the centre in up to two half-rows. For each node the walk picks a distance and an envelope
 * height, and a node standing above that envelope is painted, checked and lowered. Hits and
 * requirements go straight to globals such as gCutResult and gToolRequirement, while volume and
 * moment gather in the run object and are published after the last row.
 */
#include "kernel/radius_mill_cutter.h"

#include <algorithm>
#include <cmath>

#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/node_update.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"

namespace {

// The part of the tool over a node, from the axis outwards. HalfRow chooses it by comparing the
// squared distance with rising limits.
enum Zone { ZONE_CUTTING, ZONE_SHANK, ZONE_ARBOR, ZONE_ATTACHMENT };

// Which distance a node is measured by: the full one, or only the one across
// the direction of a swept step.
enum Distance { DIST_FULL = 0, DIST_ACROSS_Y = 1, DIST_ACROSS_X = 2 };

// The cutting arc around the ring at cornerCentreOffset, u from the ring.
inline double ArcHeight(const NodeRule& R, double u) {
    // The max keeps the root real: with cornerRadiusSq 4 and the centre at 10, u = 0 gives 8, and
    // u = 2 or more gives 10. The sign of u does not matter.
    return R.cornerCentreZ - std::sqrt(std::max(0.0, R.p.cornerRadiusSq - u * u));
}

// The state of one position. R refers to the shared gNodeRule, so the rule has to be complete
// before the first row is cut.
struct RadiusMillRun {
    const NodeRule& R;
    float* heights;
    uint8_t* paint;
    double faceHeight;   // the ToolRecord cornerHeight f: the flat face above the tip
    double faceOffset;   // the ToolRecord cornerOffset e: clearance test's face edge
    double stepDx, stepDy;
    float volume = 0, moment = 0;

    void ClearanceTest(double dx, double dy, int distance, double r2, float h) const;
    void CutNode(int i, int j, int idx, double dx, double dy, double r2, Zone zone, float zf, float h,
                 double rowWeight);
    void HalfRow(int j, int iFrom, int iTo, int step, bool trailingX, bool rowAcross, double rowWeight);
};

// Tests the node against the envelope widened by toolClearance. It records contacts only and
// leaves the height layer alone.
void RadiusMillRun::ClearanceTest(double dx, double dy, int distance, double r2, float h) const {
    const ToolProfile& p = R.p;
    const double d = distance == DIST_ACROSS_Y ? std::fabs(dy)
                     : distance == DIST_ACROSS_X ? std::fabs(dx)
                                                 : std::sqrt(dx * dx + dy * dy);
    // The clearance moves the node towards the axis: d = 10.3 with clearance 0.5 is tested as 9.8,
    // and a node nearer than the clearance as 0.
    const double s = d - p.toolClearance;
    const double q = s > 0 ? s * s : 0;
    if (q > p.fluteLimitSq) return;
    const double r = std::sqrt(r2);
    double zc;
    // Inside the ring the envelope falls outwards, so the lowest point within reach lies farther
    // out. With the ring at 8 and clearance 0.5, r = 7 gives u = 0.5 and r = 7.8 gives 0, the
    // bottom of the arc.
    if (r < p.cornerCentreOffset) {
        if (p.toolClearance + r <= faceOffset)
            zc = R.tip + faceHeight;
        else
            zc = ArcHeight(R, std::max(0.0, p.cornerCentreOffset - p.toolClearance - r));
    } else {
        // Outside the ring the envelope rises outwards, so the clearance counts inwards: r = 9
        // with the same numbers gives u = 0.5.
        zc = ArcHeight(R, std::max(0.0, r - p.cornerCentreOffset - p.toolClearance));
    }
    const float zcf = static_cast<float>(zc);
    // A node above the widened envelope touches; one less than about 0.1 below it counts as near,
    // but only in an optimising run.
    if (h > zcf) {
        gCutResult.contact = CONTACT_TOUCHING;
        RecordContact(r2, zcf, R.tip);
    } else if (R.optimising && h > zcf - 0.1) {
        gCutResult.contact = CONTACT_NEAR;
        RecordContact(r2, zcf, R.tip);
    }
}

// Expects zf < h, where h is the height before the cut and zf the envelope height that replaces
// it.
void RadiusMillRun::CutNode(int i, int j, int idx, double dx, double dy, double r2, Zone zone, float zf, float h,
                            double rowWeight) {
    const ToolProfile& p = R.p;
    CutResult& res = gCutResult;
    uint8_t& byte = paint[idx];
    if (R.fast) {
        byte = R.penCode;
    } else {
        int code;
        byte = DirectionalPaintByte(R, byte, dx, dy, code);
        res.lastCutDirection = code;
        res.cutDirectionSummary = CombineCutDirectionSummary(res.cutDirectionSummary, code);
    }
    if (R.cutLines != nullptr) R.cutLines[idx] = R.cutLineValue;
    res.materialRemoved = 1;
    if (R.radiusOffsetMarks) MarkNodeNeighbourhood(idx, i, j);

    if (zone == ZONE_CUTTING) {
        const bool onFace = r2 < p.radiusMillCentreLimitSq;
        if (R.rapidInterference) {
            gStockGrid.markState = 2;
            MarkNodeNeighbourhood(idx, i, j);
            RecordContact(r2, zf, R.tip);
        } else if (R.chipCheck == TOOL_CHECK_OUTPUT) {
            // The face would have to stand this much higher to leave the node:
            // the node keeps its height.
            if (onFace) {
                gToolRequirement.requiredCentreHeight =
                    std::max(gToolRequirement.requiredCentreHeight, static_cast<double>(h - zf));
                // Leaves before the height check, the volume sum and the height write; paint, line
                // number and materialRemoved are already set.
                return;
            }
        } else if (R.chipCheck >= TOOL_CHECK_YES && onFace) {
            MarkNodeNeighbourhood(idx, i, j);
            res.chipHit = 1;
            gStockGrid.markState = 2;
            RecordContact(r2, zf, R.tip);
        }
        if (R.heightCheck == TOOL_CHECK_OUTPUT) {
            // Keeps the tallest stock met above the tip: with the tip at -5 and h = 2 the
            // requirement is at least 7.
            gToolRequirement.requiredHeight = std::max(gToolRequirement.requiredHeight, h - R.tip);
        } else if (R.heightCheck >= TOOL_CHECK_YES && h > R.lengthLimitZ) {
            MarkNodeNeighbourhood(idx, i, j);
            res.lengthHit = 1;
            gStockGrid.markState = 2;
            RecordContact(r2, zf, R.tip);
        }
    } else if (R.arborLevel == ARBOR_CHECK_CUT) {
        // Adds the mark to the pen code written above, since byte refers to the paint layer
        // itself; the node is still lowered.
        byte |= PAINT_PENKI;
    } else {
        MarkNodeNeighbourhood(idx, i, j);
        // The limits are tested from the outermost inwards, so each hit is booked to one part of
        // the holder only.
        if (r2 > p.arborLimitSq)
            res.attachmentHit = 1;
        else if (r2 > p.shankLimitSq)
            res.arborHit = 1;
        else
            res.taperHit = 1;
        gStockGrid.markState = 2;
        RecordContact(r2, zf, R.tip);
    }

    if (R.volumeWanted) {
        const double r = std::sqrt(r2);
        // rowWeight is already halved on border rows, so a corner node counts a quarter. A depth
        // of 2 with cellArea 0.25 gives 0.5 inside, 0.25 on an edge and 0.125 in a corner.
        float v = static_cast<float>(static_cast<double>(h - zf) * rowWeight);
        if (i == 0 || i == R.maxI) v *= 0.5f;
        if (R.peak.active && h - zf > R.peak.depthThreshold && p.cuttingRadius - r < R.peak.edgeDistance)
            v = static_cast<float>(v * R.peak.factor);
        volume += v;
        // Uses v after the border and peak factors, so the moment matches the volume that was
        // added.
        if (R.torque) moment += static_cast<float>(r * v);
    }

    // Batch mode needs neither the watched node nor the view, so only the height is written.
    if (R.batch) {
        heights[idx] = zf;
        return;
    }
    // With heightTest on, the node counts only if its height before this cut equals watchedHeight.
    if (idx == R.watchedNode && (!R.heightTest || R.watchedHeight == h)) res.watchedNodeCut = 1;
    heights[idx] = zf;
    if (R.reproject) ReprojectCutNode(i, j, idx, zf);
}

// One half-row. Inside the ring the envelope falls from the flat face to the
// ring, so a node lower than an earlier node's envelope may still be cut:
// the skip starts only once the half-row has left the ring (or, in the
// trailing half of an X sweep, at once).
void RadiusMillRun::HalfRow(int j, int iFrom, int iTo, int step, bool trailingX, bool rowAcross, double rowWeight) {
    const ToolProfile& p = R.p;
    const double dy = R.toolY - R.coords[j];
    const double ady = std::fabs(dy);
    // Envelope height of the last node evaluated. Once the envelope only rises outwards, a node no
    // higher than this cannot be cut farther out.
    float zPrev = R.tipF;
    bool started = false;
    for (int i = iFrom; step > 0 ? i <= iTo : i >= iTo; i += step) {
        const int idx = i + j * R.nx;
        const double dx = R.toolX - R.coords[i];
        const double adx = std::fabs(dx);
        // On the trailing side, a node outside the ring and within one step of the tool is
        // measured across the sweep only. With stepDy = 1, ady = 0.6 and adx = 9, r2 is 81 instead
        // of 81.36.
        int distance = DIST_FULL;
        if (rowAcross) {
            if (adx >= p.cornerCentreOffset && ady < std::fabs(stepDy)) distance = DIST_ACROSS_X;
        } else if (trailingX) {
            if (ady >= p.cornerCentreOffset && adx < std::fabs(stepDx)) distance = DIST_ACROSS_Y;
        }
        const double r2 = distance == DIST_ACROSS_Y ? dy * dy : distance == DIST_ACROSS_X ? dx * dx : dx * dx + dy * dy;
        const float h = heights[idx];

        // Stands ahead of the skip because a node too low to be cut can still lie within the
        // clearance.
        if (R.clearanceTest) ClearanceTest(dx, dy, distance, r2, h);

        // Shank nodes are exempt from the skip while a shank requirement is being worked out, as
        // they must still be measured.
        if (started && h <= zPrev &&
            !(R.shankRequirement && r2 > p.fluteLimitSq && r2 <= p.shankLimitSq && gToolRequirement.lt != -1.0))
            continue;
        // The walk goes outwards, so without an attachment check nothing beyond the arbor is left
        // to test.
        if (r2 > p.arborLimitSq && !R.attachmentCheck) break;
        // Set after the skip test, so the node that starts the skipping is itself still evaluated.
        if (r2 >= p.bottomLimitSq || trailingX) started = true;

        Zone zone;
        double z;
        if (r2 <= p.fluteLimitSq) {
            zone = ZONE_CUTTING;
            if (r2 <= p.radiusMillCentreLimitSq)
                z = R.tip + faceHeight;
            else
                z = ArcHeight(R, p.cornerCentreOffset - std::sqrt(r2));
        } else if (r2 <= p.shankLimitSq) {
            zone = ZONE_SHANK;
            const double r = std::sqrt(r2);
            // With a third length the neck comes first and the shank starts l3 higher: tip 0, l2
            // 20, l3 10, shankSlope 2, neckRadius 6 and r = 7 give 32.
            if (R.length3)
                z = r2 <= p.neckLimitSq ? R.tip + R.l2 + p.neckSlope * (r - p.cuttingRadius)
                                        : R.tip + R.l2 + R.l3 + p.shankSlope * (r - p.neckRadius);
            else
                z = R.tip + R.l2 + p.shankSlope * (r - p.cuttingRadius);
        } else if (R.arborDefined && r2 <= p.arborLimitSq) {
            zone = ZONE_ARBOR;
            if (!ArborZoneHeight(R, r2, std::sqrt(r2), z)) continue;
        } else {
            zone = ZONE_ATTACHMENT;
            if (!AttachmentZoneHeight(R, adx, ady, z)) continue;
        }
        const float zf = static_cast<float>(z);
        // Stored even if the node is not cut, because the skip follows the envelope and not the
        // stock.
        zPrev = zf;

        if (zone != ZONE_CUTTING) {
            if (R.arborLevel == ARBOR_CHECK_NO) continue;
            if (R.arborLevel == ARBOR_CHECK_OUTPUT) {
                ToolRequirement& req = gToolRequirement;
                if (zone == ZONE_SHANK) {
                    if (R.shankRequirement) zPrev = ApplyShankRequirement(R, req, z, r2, std::sqrt(r2), h);
                } else if (R.arborDefined) {
                    // The length grows by the overlap: z = 30, requiredLength 50 and a step height
                    // of 45 give zr = 35, so h = 38 raises the length to 53. Later nodes are
                    // measured with the new length.
                    const float zr = static_cast<float>(z + req.requiredLength - p.arborStepHeight[1]);
                    if (zr < h) req.requiredLength += h - zr;
                }
                continue;
            }
        }
        // A node exactly at the envelope is left alone, so it gets no paint and does not count as
        // removed.
        if (!(zf < h)) continue;
        CutNode(i, j, idx, dx, dy, r2, zone, zf, h, rowWeight);
    }
}

}  // namespace

void CutRadiusMillAtToolPosition(float* heights, uint8_t* paint, int32_t* cutLineNumbers, int nx, int ny, int maxI,
                                 int maxJ, double pitch, double cellArea, int runMode, int stepIndex, int sweepCode,
                                 double stepDx, double stepDy) {
    int firstRow, lastRow;
    if (!PrepareCutPosition(runMode, stepIndex, sweepCode, stepDx, stepDy, nx, ny, maxI, maxJ, pitch, firstRow,
                            lastRow))
        return;
    // Comes after the position is prepared and before the overrides below, which replace what it
    // filled in.
    PrepareNodeRule();
    NodeRule& R = gNodeRule;
    // The layers and sizes of this call, not those of the run's grid block.
    R.heights = heights;
    R.paint = paint;
    R.cutLines = StockGridHasCutLineNumbers() ? cutLineNumbers : nullptr;
    R.nx = nx;
    R.maxI = maxI;
    R.maxJ = maxJ;
    R.cellArea = cellArea;

    RadiusMillRun run{R, heights, paint, gCurrentTool.tool.cornerHeight, gCurrentTool.tool.cornerOffset, stepDx,
                      stepDy};
    for (int j = firstRow; j <= lastRow; ++j) {
        const double rowWeight = (j == 0 || j == maxJ) ? cellArea * 0.5 : cellArea;
        const double dy = R.toolY - R.coords[j];
        const bool rowAcross = (sweepCode == SWEEP_Y_POS && dy >= 0) || (sweepCode == SWEEP_Y_NEG && dy <= 0);
        // The left half takes the centre column and the right half starts one column on, so no
        // node is cut twice. The half behind an X sweep is the trailing one.
        if (R.leftHalf)
            run.HalfRow(j, R.centreColumn, R.firstColumn, -1, !rowAcross && sweepCode == SWEEP_X_POS, rowAcross,
                        rowWeight);
        if (R.rightHalf)
            run.HalfRow(j, R.centreColumnPlus1, R.lastColumn, 1, !rowAcross && sweepCode == SWEEP_X_NEG, rowAcross,
                        rowWeight);
    }
    if (R.volumeWanted) {
        gCutResult.removedVolume = run.volume;
        gCutResult.removedMoment = run.moment;
    }
    if (gCutResult.materialRemoved) gStockGrid.state = STOCK_STATE_CUT;
}
