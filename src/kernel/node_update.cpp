#include "kernel/node_update.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "kernel/current_tool.h"
#include "kernel/cut_context.h"
#include "kernel/cut_services.h"
#include "kernel/cutting_profile.h"
#include "kernel/envelope_row.h"
#include "kernel/per_position_cutter.h"
#include "kernel/run_mode.h"
#include "kernel/stock_grid.h"
#include "kernel/zone_reach.h"

namespace {

bool OnCoarseLattice(int i, int j, int maxI, int maxJ, int step) {
    return (j % step == 0 || j == 0 || j == maxJ) && (i % step == 0 || i == maxI);
}

// Screen point of a lowered node; the rectangle grows by the new point, and on
// the coarse display lattice also by the old one, which the drawn picture used.
void ReprojectInto(DirtyRect& rect, int i, int j, int idx, double z, int16_t* screenXY, const double* coords,
                   int nodeCount, int maxI, int maxJ, int latticeStep, ProjectNodeFn project) {
    int16_t* sx = screenXY + idx;
    int16_t* sy = screenXY + nodeCount + idx;
    if (OnCoarseLattice(i, j, maxI, maxJ, latticeStep)) GrowDirtyRect(rect, *sx, *sy);
    project(coords[i], coords[j], z, sx, sy);
    GrowDirtyRect(rect, *sx, *sy);
}

// The contact extremes: the first of equal radii wins, as in node order.
void TakeContactRadius(double r, double height, double& minRadius, double& minHeight, double& maxRadius,
                       double& maxHeight) {
    if (r < minRadius) {
        minRadius = r;
        minHeight = height;
    }
    if (r > maxRadius) {
        maxRadius = r;
        maxHeight = height;
    }
}

void RecordContactInto(CutBandResults& b, double r2, double envelopeZ, double tipZ) {
    b.contactRecorded = 1;
    TakeContactRadius(std::sqrt(r2), envelopeZ - tipZ, b.minRadius, b.minRadiusHeight, b.maxRadius,
                      b.maxRadiusHeight);
}

}  // namespace

// The run thread writes the rule every position; the switches the pool's
// threads read are kept off its cache lines.
alignas(64) NodeRule gNodeRule;
alignas(64) int gNodeByNodeOnly = 0;
int gWideLoopMinNodes = WIDE_LOOP_MIN_NODES;
RowSums gRowSums;

void MarkNodeNeighbourhood(int idx, int i, int j) {
    uint8_t* paint = gStockGrid.paint;
    const int nx = gStockGrid.nx;
    const int maxI = gStockGrid.maxI, maxJ = gStockGrid.maxJ;
    paint[idx] |= PAINT_PENKI;
    if (j > 0) paint[idx - nx] |= PAINT_PENKI;
    if (j < maxJ) paint[idx + nx] |= PAINT_PENKI;
    if (i > 0) {
        paint[idx - 1] |= PAINT_PENKI;
        if (j > 0) paint[idx - 1 - nx] |= PAINT_PENKI;
        if (j < maxJ) paint[idx - 1 + nx] |= PAINT_PENKI;
    }
    if (i < maxI) {
        paint[idx + 1] |= PAINT_PENKI;
        if (j > 0) paint[idx + 1 - nx] |= PAINT_PENKI;
        if (j < maxJ) paint[idx + 1 + nx] |= PAINT_PENKI;
    }
}

void RecordContact(double r2, double envelopeZ, double tipZ) {
    gContact.toolNo = gCutContext.toolNo;
    TakeContactRadius(std::sqrt(r2), envelopeZ - tipZ, gContact.minRadius, gContact.minRadiusHeight,
                      gContact.maxRadius, gContact.maxRadiusHeight);
    for (int k = 0; k < 3; ++k) gContact.position[k] = gCutContext.controlPoint[k];
}

int32_t CurrentCutLineNumber() {
    TakeCutInputs();
    return gCutMove.cutLineNumber;
}

void StoreCutLineNumber(int32_t& entry) { entry = CurrentCutLineNumber(); }

void ReprojectNode(int i, int j, int idx, double z) {
    TakeCutInputs();
    ReprojectCutNode(i, j, idx, z);
}

void ReprojectCutNode(int i, int j, int idx, double z) { ReprojectCutNode(gDirtyRect, i, j, idx, z); }

void ReprojectCutNode(DirtyRect& rect, int i, int j, int idx, double z) {
    const CutContext& c = gCutContext;
    if (c.batchMode || c.projectNode == nullptr) return;
    ReprojectInto(rect, i, j, idx, z, gStockGrid.screenXY, gStockGrid.coords, gStockGrid.nodeCount,
                  gStockGrid.maxI, gStockGrid.maxJ, c.latticeStep < 1 ? 1 : c.latticeStep, c.projectNode);
}

void PrepareToolShape(NodeRule& R) {
    const CurrentTool& ct = gCurrentTool;
    R.p = gToolProfile;
    R.oval = ct.tool.type == TOOL_OVAL;
    R.hollowCorner = ct.tool.cornerRadius <= 0;
    R.length2 = ct.length.kind == LENGTH_KIND_LENGTH2 || ct.length.kind == LENGTH_KIND_LENGTH2A;
    R.length3 = ct.length.kind == LENGTH_KIND_LENGTH3 || ct.length.kind == LENGTH_KIND_LENGTH3A;
    R.l2 = ct.length.neckLength;
    R.l3 = ct.length.taperLength;
    R.neckAnglePositive = ct.length.angleA > 0;
    R.halfDiameter = ct.tool.diameter * 0.5;
    R.arborDefined = ct.arbor.defined != 0;
    R.arborKind = ct.arbor.kind;
    R.arborCount = ArborStepCountOf(ct.arbor.stepCount);
    for (int k = 0; k < PROFILE_ARBOR_SLOTS; ++k) R.arborLinear[k] = ArborStepLinear(k);
    R.attachmentCheck = ct.attachmentCheck != 0;
    R.attachmentCount = std::clamp(ct.attachment.stepCount, 0, ATTACHMENT_STEP_MAX);
    R.zonesFloorAboveTip = ZonesFloorAboveTip(R);
}

void PrepareNodeRule() {
    NodeRule& R = gNodeRule;
    const CutGridParams& g = gCutGridParams;
    const CutStepParams& s = gCutStepParams;
    const CurrentTool& ct = gCurrentTool;
    const CutMove& move = gCutMove;
    const CutContext& c = gCutContext;

    R.heights = g.heights;
    R.paint = g.paint;
    R.cutLines = gStockGrid.cutLineNumbers != nullptr ? g.cutLineNumbers : nullptr;
    R.markPaint = gStockGrid.paint;
    R.coords = gStockGrid.coords;
    R.screenXY = gStockGrid.screenXY;
    R.nx = g.nx;
    R.maxI = g.maxI;
    R.maxJ = g.maxJ;
    R.nodeCount = gStockGrid.nodeCount;
    R.cellArea = g.cellArea;

    R.toolX = s.toolPoint[0];
    R.toolY = s.toolPoint[1];
    R.tip = s.toolPoint[2];
    R.tipF = static_cast<float>(R.tip);
    R.cornerCentreZ = s.cornerCentreZ;
    R.lengthLimitZ = s.lengthLimitZ;
    R.sweep = s.sweepCode;
    R.clearanceTest = s.clearanceTest != 0;
    R.leftHalf = s.leftHalf != 0;
    R.rightHalf = s.rightHalf != 0;
    R.firstColumn = s.firstColumn;
    R.lastColumn = s.lastColumn;
    R.centreColumn = s.centreColumn;
    R.centreColumnPlus1 = s.centreColumnPlus1;

    PrepareToolShape(R);

    R.arborLevel = c.arborLevel;
    R.heightCheck = c.heightCheck;
    R.chipCheck = c.chipWidthCheck;
    R.rapidInterference = (c.interferenceLevel == 1 || c.interferenceLevel == 2) &&
                          (move.motion == CUT_MOTION_RAPID || move.feed >= c.rapidFeedrate);
    R.radiusOffsetMarks = c.radiusOffsetMarks != 0;
    R.optimising = c.optimisingRun != 0;
    R.volumeWanted = R.optimising || c.toolVolumeLimits != 0;
    R.torque = c.torqueOutput != 0;
    R.peak = gPeakFilter;
    R.fast = c.fastEngine != 0;
    R.batch = c.batchMode != 0;
    R.project = c.projectNode;
    R.reproject = !R.batch && s.runMode != RUN_MODE_CUT_AND_SHOW && R.screenXY != nullptr && R.project != nullptr;
    R.vertical = c.previousToolPosition[0] == c.controlPoint[0] && c.previousToolPosition[1] == c.controlPoint[1];
    R.crossX = c.controlPoint[0] - c.previousToolPosition[0];
    R.crossY = c.controlPoint[1] - c.previousToolPosition[1];
    R.penCode = ct.penCode;
    R.cutLineValue = move.cutLineNumber;
    R.watchedNode = c.watchedNode;
    R.watchedHeight = c.watchedHeight;
    R.heightTest = c.heightTest != 0;
    R.latticeStep = c.latticeStep < 1 ? 1 : c.latticeStep;
    R.shankRequirement = R.arborLevel == ARBOR_CHECK_OUTPUT && (R.length2 || R.length3);
}

void PrepareRowSums(int ny) {
    if (static_cast<int>(gRowSums.volume.size()) < ny) {
        gRowSums.volume.resize(ny);
        gRowSums.moment.resize(ny);
    }
}

void MergeBandResults(const CutBandResults& b) {
    CutResult& c = gCutResult;
    c.arborHit |= b.arborHit;
    c.taperHit |= b.taperHit;
    c.lengthHit |= b.lengthHit;
    c.chipHit |= b.chipHit;
    c.attachmentHit |= b.attachmentHit;
    c.materialRemoved |= b.materialRemoved;
    c.watchedNodeCut |= b.watchedNodeCut;
    if (b.contact != CONTACT_NONE) c.contact = b.contact;
    TakeBandCutDirections(c, b.firstCutDirection, b.lastCutDirection, b.cutDirectionMask);
    if (b.marked) gStockGrid.markState = 2;
    if (b.contactRecorded) {
        gContact.toolNo = gCutContext.toolNo;
        TakeContactRadius(b.minRadius, b.minRadiusHeight, gContact.minRadius, gContact.minRadiusHeight,
                          gContact.maxRadius, gContact.maxRadiusHeight);
        TakeContactRadius(b.maxRadius, b.maxRadiusHeight, gContact.minRadius, gContact.minRadiusHeight,
                          gContact.maxRadius, gContact.maxRadiusHeight);
        for (int k = 0; k < 3; ++k) gContact.position[k] = gCutContext.controlPoint[k];
    }
    // Only maxima change while several bands run; a single band may also end
    // the taper requirement (lt -1), which then stays.
    ToolRequirement& q = gToolRequirement;
    const ToolRequirement& bq = b.requirement;
    q.requiredLength = std::max(q.requiredLength, bq.requiredLength);
    q.requiredHeight = std::max(q.requiredHeight, bq.requiredHeight);
    q.requiredTipWidth = std::max(q.requiredTipWidth, bq.requiredTipWidth);
    q.requiredCentreHeight = std::max(q.requiredCentreHeight, bq.requiredCentreHeight);
    q.lu = std::max(q.lu, bq.lu);
    q.requiredTaperSlope = std::max(q.requiredTaperSlope, bq.requiredTaperSlope);
    q.lt = (q.lt == -1.0 || bq.lt == -1.0) ? -1.0 : std::max(q.lt, bq.lt);
    if (b.dirty.maxX > gDirtyRect.maxX) gDirtyRect.maxX = b.dirty.maxX;
    if (b.dirty.maxY > gDirtyRect.maxY) gDirtyRect.maxY = b.dirty.maxY;
    if (b.dirty.minX < gDirtyRect.minX) gDirtyRect.minX = b.dirty.minX;
    if (b.dirty.minY < gDirtyRect.minY) gDirtyRect.minY = b.dirty.minY;
}

namespace {

enum Zone { ZONE_CUTTING, ZONE_SHANK, ZONE_ARBOR, ZONE_ATTACHMENT };

// Envelope of the cutting part (bottom, corner, flute side) at r2 within the
// flute limit; radius() gives the square root of r2, taken only where a zone
// needs it.
template <typename Radius>
inline double CuttingEnvelope(const NodeRule& R, double r2, Radius radius) {
    const ToolProfile& p = R.p;
    const double tip = R.tip;
    if (r2 <= p.bottomLimitSq) {
        if (p.bottomSlope == 0) return tip;
        if (R.oval) {
            if (r2 >= p.ovalRadiusSq) return tip + p.ovalHeight;
            return tip + p.ovalHeight * (1 - std::sqrt(1 - r2 / p.ovalRadiusSq));
        }
        if (p.flatRadius == 0) return tip + p.bottomSlope * radius();
        if (r2 > p.flatRadiusSq) return tip + p.bottomSlope * (radius() - p.flatRadius);
        return tip;
    }
    if (r2 <= p.cornerLimitSq) {
        const double c = R.cornerCentreZ;
        if (p.cornerCentreOffset == 0) {
            if (r2 >= p.cornerRadiusSq) return c;
            return c - std::sqrt(p.cornerRadiusSq - r2);
        }
        const double r = radius();
        if (R.hollowCorner) {
            const double u = p.cornerCentreOffset + p.cornerRadius - r;
            if (u >= p.cornerRadius) return c - p.cornerRadius;
            return c - p.cornerRadius + std::sqrt(p.cornerRadiusSq - u * u);
        }
        const double u = r - p.cornerCentreOffset;
        if (u >= p.cornerRadius) return c;
        return c - std::sqrt(p.cornerRadiusSq - u * u);
    }
    return tip + p.sideSlope * radius() + p.sideOffset;
}

// The shank zone (within the shank limit, beyond the flute limit).
inline double ShankEnvelope(const NodeRule& R, double r2, double r) {
    const ToolProfile& p = R.p;
    if (R.length3)
        return r2 <= p.neckLimitSq ? R.tip + R.l2 + p.neckSlope * (r - p.cuttingRadius)
                                   : R.tip + R.l2 + R.l3 + p.shankSlope * (r - p.neckRadius);
    return R.tip + R.l2 + p.shankSlope * (r - p.cuttingRadius);
}

// The arbor zone; false when no step holds the radius (the node is left alone).
inline bool ArborEnvelope(const NodeRule& R, double r2, double r, double& z) {
    const ToolProfile& p = R.p;
    const int n = R.arborCount;
    if (R.arborKind == ARBOR_KIND_ARBOR3) {
        if (r2 <= p.arborStepRadiusSq[1]) {
            z = R.tip + p.arborStepHeight[1];
            return true;
        }
        for (int k = 2; k <= n + 1; ++k) {
            if (r2 > p.arborStepRadiusSq[k]) continue;
            if (R.arborLinear[k] == 0) {
                z = R.tip + p.arborStepHeight[k];
            } else {
                z = R.tip + p.arborStepHeight[k - 1] +
                    (r - p.arborStepRadius[k - 1]) * (p.arborStepHeight[k] - p.arborStepHeight[k - 1]) /
                        (p.arborStepRadius[k] - p.arborStepRadius[k - 1]);
            }
            return true;
        }
        return false;
    }
    if (R.arborKind == ARBOR_KIND_ARBOR2) {
        if (r2 <= p.arborStepRadiusSq[0]) {
            z = R.tip + p.arborStepHeight[1];
            return true;
        }
        for (int k = 1; k <= n; ++k) {
            if (r2 > p.arborStepRadiusSq[k]) continue;
            z = R.tip + p.arborStepHeight[k] +
                (r - p.arborStepRadius[k - 1]) * (p.arborStepHeight[k + 1] - p.arborStepHeight[k]) /
                    (p.arborStepRadius[k] - p.arborStepRadius[k - 1]);
            return true;
        }
        return false;
    }
    for (int k = 1; k <= n; ++k) {
        if (r2 <= p.arborStepRadiusSq[k]) {
            z = R.tip + p.arborStepHeight[k];
            return true;
        }
    }
    return false;
}

// The square steps of the attachment, by the node's true offsets.
inline bool AttachmentEnvelope(const NodeRule& R, double adx, double ady, double& z) {
    const ToolProfile& p = R.p;
    if (adx > p.attachmentOuterHalfWidth || ady > p.attachmentOuterHalfWidth) return false;
    for (int k = 1; k <= R.attachmentCount; ++k) {
        if (adx <= p.attachmentHalfWidth[k] && ady <= p.attachmentHalfWidth[k]) {
            z = R.tip + p.attachmentStepHeight[k - 1];
            return true;
        }
    }
    return false;
}

// What a shank of the needed length and taper would leave of a node the
// shank reaches (ARBOR CHECK OUTPUT); returns the zone height with lu in
// place of the length under the neck. The node itself is never cut.
inline float ShankRequirement(const NodeRule& R, ToolRequirement& q, double z, double r2, double r, float h) {
    const ToolProfile& p = R.p;
    const double tip = R.tip;
    const double Rc = p.cuttingRadius;
    const float zf = static_cast<float>(z + (q.lu - R.l2));
    double e;
    if (R.length2) {
        e = tip + q.lu;
        if (r2 > p.grownCuttingRadiusSq) e += (r - Rc - p.cuttingGrowth) * p.shankSlope;
    } else if (r2 <= p.neckLimitSq) {
        e = tip + q.lu;
        if (r2 > p.grownCuttingRadiusSq) e += (r - Rc - p.cuttingGrowth) * p.neckSlope;
    } else {
        e = tip + q.lu + R.l3;
        if (r2 > p.grownNeckRadiusSq) e += (r - p.neckRadius - p.neckGrowth) * p.shankSlope;
    }
    const float ef = static_cast<float>(e);
    if (ef < h) q.lu += h - ef;
    if (q.lt >= 0) {
        if (R.length2) {
            const float tf = static_cast<float>(tip + R.l2 + (r - Rc) * q.requiredTaperSlope);
            if (tf < h) {
                if (r == Rc) {
                    q.lt = -1.0;
                } else {
                    q.requiredTaperSlope += (h - tf) / (r - Rc);
                    q.lt = (p.shankRadius - Rc) * q.requiredTaperSlope;
                }
            }
        } else {
            const float t2 = static_cast<float>(tip + R.l2 + p.shankSlope * (r - Rc));
            if (t2 < h) {
                if (!R.neckAnglePositive) {
                    q.lt = std::max(q.lt, static_cast<double>(h - t2));
                } else {
                    const float t1 = static_cast<float>(tip + R.l2 + p.neckSlope * (r - Rc));
                    if (t1 < h)
                        q.lt = -1.0;
                    else
                        q.lt = std::max(q.lt, p.neckSlope * (h - t2) / (p.neckSlope - p.shankSlope));
                }
            }
        }
    }
    return zf;
}

inline void ResetBandResults(CutBandResults& b, const ContactRecord& contact, const ToolRequirement& requirement) {
    b.arborHit = b.taperHit = b.lengthHit = b.chipHit = b.attachmentHit = 0;
    b.materialRemoved = 0;
    b.contact = CONTACT_NONE;
    b.lastCutDirection = -1;
    b.firstCutDirection = -1;
    b.cutDirectionMask = 0;
    b.watchedNodeCut = 0;
    b.marked = 0;
    b.contactRecorded = 0;
    b.minRadius = contact.minRadius;
    b.minRadiusHeight = 0;
    b.maxRadius = contact.maxRadius;
    b.maxRadiusHeight = 0;
    b.requirement = requirement;
    b.dirty = DirtyRect{};
    b.foreignMarks.clear();
    b.firstRowCuts.clear();
}

}  // namespace

double CuttingEnvelopeHeight(const NodeRule& R, double r2, double r) {
    return CuttingEnvelope(R, r2, [r2, r] { return r >= 0 ? r : std::sqrt(r2); });
}

double ShankEnvelopeHeight(const NodeRule& R, double r2, double r) { return ShankEnvelope(R, r2, r); }

bool ArborEnvelopeHeight(const NodeRule& R, double r2, double r, double& z) { return ArborEnvelope(R, r2, r, z); }

namespace {

// One band of rows at one position: the node rule, the band's results and the
// running state the rows share. Kept in one record so that the node-by-node
// half-row and the wide one cut each node with the same code.
struct BandCut {
    // The band's own copy where the rule lies among what the run thread
    // writes meanwhile, so that the hot loop reads nothing shared; a rule
    // queued ahead is the position's own and is read in place.
    std::optional<NodeRule> own;
    const NodeRule& R;
    const ToolProfile& p = R.p;
    CutBandResults& out;
    const int firstRow, lastRow;
    ToolRequirement req;
    // Kept here rather than in `out` while the rows are cut: the paint stores
    // could alias anything reached through a pointer.
    int lastCode = -1, firstCode = -1, removed = 0;
    unsigned codeMask = 0;
    // The row being cut, and how far the band's rows lie apart.
    int j = 0, rowBase = 0, rowStep = 1;
    double dy = 0, dy2 = 0, rowWeight = 0;
    float rowVolume = 0, rowMoment = 0;
    // The wide loop's envelope heights and cut codes of one half-row.
    std::vector<float>& zfRow;
    std::vector<uint8_t>& codeRow;
    EnvelopeRowShape shape;
    PlainCutPaint plainPaint;
    bool wide = false;   // the envelope of the cutting part taken a row at a time
    bool plain = false;  // and a cut node needs nothing but its height, paint and line
    bool wholeRows = false;  // and nothing beyond the flute limit counts: both halves of a row at once
    bool ballRows = false;   // and a ball measured by the full distance: the rows in one call (CutBallRows)
    const BallBefore* before = nullptr;  // for CutBallRows
    // Read once: a global the rows read would share its cache line with
    // what the run thread writes meanwhile.
    const int wideMinNodes = gWideLoopMinNodes;
    // The lowest point of every zone beyond the flute limit (not a number
    // where it cannot be told): a stretch of a half-row past the flute whose
    // nodes all stand below it holds nothing a zone could cut or mark.
    double zonesFloorZ = std::numeric_limits<double>::quiet_NaN();

    BandCut(const NodeRule& rule, CutBandResults& results, int first, int last, bool copyRule = true)
        : R(copyRule ? own.emplace(rule) : rule),
          out(results),
          firstRow(first),
          lastRow(last),
          req(results.requirement),
          zfRow(results.envelopeScratch),
          codeRow(results.codeScratch) {
        // The wide loop covers the cutting part's common shapes where nothing
        // but a cut depends on a node: without the clearance test, whose
        // contact every node of the footprint may record, and where no node
        // within the flute limit ends the half-row.
        wide = R.wideLoop && !gNodeByNodeOnly && !R.clearanceTest && !R.oval && p.bottomSlope == 0 &&
               (p.cornerCentreOffset == 0 || !R.hollowCorner || p.cornerLimitSq <= p.bottomLimitSq) &&
               (p.fluteLimitSq <= p.arborLimitSq || R.attachmentCheck);
        if (wide) {
            shape.toolX = R.toolX;
            shape.tip = R.tip;
            shape.cornerCentreZ = R.cornerCentreZ;
            shape.bottomLimitSq = p.bottomLimitSq;
            shape.cornerLimitSq = p.cornerLimitSq;
            shape.fluteLimitSq = p.fluteLimitSq;
            shape.cornerRadius = p.cornerRadius;
            shape.cornerRadiusSq = p.cornerRadiusSq;
            shape.cornerCentreOffset = p.cornerCentreOffset;
            shape.sideSlope = p.sideSlope;
            shape.sideOffset = p.sideOffset;
            if (static_cast<int>(zfRow.size()) < R.maxI + 1) zfRow.resize(R.maxI + 1);
        }
        // No mark, check or volume: the cut is a masked store (the view then
        // takes the points of the nodes it lowered).
        plain = wide && NodeRuleCutsPlain(R);
        if (plain) {
            if (static_cast<int>(codeRow.size()) < R.maxI + 1) codeRow.resize(R.maxI + 1);
            plainPaint.toolX = R.toolX;
            plainPaint.crossX = R.crossX;
            plainPaint.crossY = R.crossY;
            plainPaint.vertical = R.vertical;
            plainPaint.penOnly = R.fast;
            plainPaint.penCode = R.penCode;
            plainPaint.cutLineValue = R.cutLineValue;
        }
        wholeRows = plain && !R.shankRequirement && R.arborLevel == ARBOR_CHECK_NO && R.leftHalf && R.rightHalf;
        if (wholeRows) {
            // The columns' squared distances, the same in every row: taken
            // once for the position (with the rule's own operations).
            std::vector<double>& dx2 = results.distanceScratch;
            std::vector<float>& dx2f = results.distanceScratchF;
            if (static_cast<int>(dx2.size()) < R.maxI + 1) {
                dx2.resize(R.maxI + 1);
                dx2f.resize(R.maxI + 1);
            }
            ColumnDistancesSq(R.toolX, R.coords, R.firstColumn, R.lastColumn, dx2.data(), dx2f.data());
            shape.dx2 = dx2.data();
            shape.dx2f = dx2f.data();
            shape.invPitch = 1 / (R.coords[1] - R.coords[0]);
            shape.cornerRisesFromTip = BallCornerRisesFromTip(shape);
            // The rows' whole-row cut, of every row but where the view
            // takes the points of the nodes cut (or the rows fall outside
            // the column conditions of CutRow): a ball, no sweep.
            ballRows = !R.reproject && R.sweep == SWEEP_NONE && IsBallShape(shape) &&
                       R.firstColumn <= R.centreColumn && R.centreColumnPlus1 == R.centreColumn + 1 &&
                       R.centreColumnPlus1 <= R.lastColumn;
        }
        if (gReachProofs && !wholeRows) zonesFloorZ = R.tip + R.zonesFloorAboveTip;
    }

    // Marks a node and its neighbours; marks on rows of other bands wait
    // until every band has finished.
    void Mark(int idx, int i) {
        const int nx = R.nx;
        auto one = [&](int node, int row) {
            if (row >= firstRow && row <= lastRow)
                R.markPaint[node] |= PAINT_PENKI;
            else
                out.foreignMarks.push_back(node);
        };
        one(idx, j);
        if (j > 0) one(idx - nx, j - 1);
        if (j < R.maxJ) one(idx + nx, j + 1);
        if (i > 0) {
            one(idx - 1, j);
            if (j > 0) one(idx - 1 - nx, j - 1);
            if (j < R.maxJ) one(idx - 1 + nx, j + 1);
        }
        if (i < R.maxI) {
            one(idx + 1, j);
            if (j > 0) one(idx + 1 - nx, j - 1);
            if (j < R.maxJ) one(idx + 1 + nx, j + 1);
        }
    }

    // Lowers node idx = rowBase + i from h to zf (zf < h): paint, cut line,
    // the checks of its zone, the volume, the view. r is sqrt(r2) once known.
    void CutNode(int i, int idx, double dx, double r2, double& r, Zone zone, float zf, float h) {
        auto radius = [&]() {
            if (r < 0) r = std::sqrt(r2);
            return r;
        };
        uint8_t& byte = R.paint[idx];
        if (R.fast) {
            byte = R.penCode;
        } else {
            int code;
            byte = DirectionalPaintByte(R, byte, dx, dy, code);
            lastCode = code;
            if (firstCode < 0) firstCode = code;
            codeMask |= 1u << code;
        }
        if (j == firstRow) out.firstRowCuts.push_back(idx);
        if (R.cutLines != nullptr) R.cutLines[idx] = R.cutLineValue;
        removed = 1;
        if (R.radiusOffsetMarks) Mark(idx, i);

        if (zone == ZONE_CUTTING) {
            if (R.rapidInterference) {
                out.marked = 1;
                Mark(idx, i);
                RecordContactInto(out, r2, zf, R.tip);
            } else if (R.chipCheck >= TOOL_CHECK_OUTPUT && p.chipLimitSq > 0) {
                if (R.chipCheck == TOOL_CHECK_OUTPUT) {
                    req.requiredTipWidth = std::max(req.requiredTipWidth, R.halfDiameter - radius());
                } else if (r2 < p.chipLimitSq) {
                    Mark(idx, i);
                    out.chipHit = 1;
                    out.marked = 1;
                    RecordContactInto(out, r2, zf, R.tip);
                }
            }
            if (R.heightCheck == TOOL_CHECK_OUTPUT) {
                req.requiredHeight = std::max(req.requiredHeight, h - R.tip);
            } else if (R.heightCheck >= TOOL_CHECK_YES && h > R.lengthLimitZ) {
                Mark(idx, i);
                out.lengthHit = 1;
                out.marked = 1;
                RecordContactInto(out, r2, zf, R.tip);
            }
        } else if (R.arborLevel == ARBOR_CHECK_CUT) {
            byte |= PAINT_PENKI;
        } else {
            Mark(idx, i);
            if (r2 > p.arborLimitSq)
                out.attachmentHit = 1;
            else if (r2 > p.shankLimitSq)
                out.arborHit = 1;
            else
                out.taperHit = 1;
            out.marked = 1;
            RecordContactInto(out, r2, zf, R.tip);
        }

        if (R.volumeWanted) {
            float v = static_cast<float>(static_cast<double>(h - zf) * rowWeight);
            if (i == 0 || i == R.maxI) v *= 0.5f;
            if (R.peak.active && h - zf > R.peak.depthThreshold && p.cuttingRadius - radius() < R.peak.edgeDistance)
                v = static_cast<float>(v * R.peak.factor);
            rowVolume += v;
            if (R.torque) rowMoment += static_cast<float>(radius() * v);
        }

        if (R.batch) {
            R.heights[idx] = zf;
        } else {
            if (idx == R.watchedNode && (!R.heightTest || R.watchedHeight == h)) out.watchedNodeCut = 1;
            R.heights[idx] = zf;
            if (R.reproject)
                ReprojectInto(out.dirty, i, j, idx, zf, R.screenXY, R.coords, R.nodeCount, R.maxI, R.maxJ,
                              R.latticeStep, R.project);
        }
    }

    double DistanceSq(double dx, int across) const { return across == 1 ? dy2 : across == 2 ? dx * dx : dx * dx + dy2; }

    // The node rule node by node, from iFrom outward to iTo; zPrev is the
    // envelope of the last node looked at (the tip at the centre). A node no
    // higher than it is passed over: the envelope only rises outward.
    void ScalarHalfRow(int iFrom, int iTo, int step, int across, float zPrev) {
        float* const heights = R.heights;
        for (int i = iFrom; step > 0 ? i <= iTo : i >= iTo; i += step) {
            const int idx = rowBase + i;
            const double dx = R.toolX - R.coords[i];
            const double r2 = DistanceSq(dx, across);
            const float h = heights[idx];
            double r = -1;
            auto radius = [&]() {
                if (r < 0) r = std::sqrt(r2);
                return r;
            };

            if (R.clearanceTest) {
                const double d = across == 1 ? std::fabs(dy) : across == 2 ? std::fabs(dx) : radius();
                const double s = d - p.toolClearance;
                const double sp = s > 0 ? s : 0;
                const double q = sp * sp;
                if (q <= p.fluteLimitSq) {
                    const float zc = static_cast<float>(CuttingEnvelope(R, q, [sp] { return sp; }));
                    if (h > zc) {
                        out.contact = CONTACT_TOUCHING;
                        RecordContactInto(out, r2, zc, R.tip);
                    } else if (R.optimising && h > zc - 0.1) {
                        out.contact = CONTACT_NEAR;
                        RecordContactInto(out, r2, zc, R.tip);
                    }
                }
            }

            if (h <= zPrev &&
                !(R.shankRequirement && r2 > p.fluteLimitSq && r2 <= p.shankLimitSq && req.lt != -1.0))
                continue;
            if (r2 > p.arborLimitSq && !R.attachmentCheck) break;

            Zone zone;
            double z;
            if (r2 <= p.fluteLimitSq) {
                zone = ZONE_CUTTING;
                z = CuttingEnvelope(R, r2, radius);
            } else if (r2 <= p.shankLimitSq) {
                zone = ZONE_SHANK;
                z = ShankEnvelope(R, r2, radius());
            } else if (R.arborDefined && r2 <= p.arborLimitSq) {
                zone = ZONE_ARBOR;
                if (!ArborEnvelope(R, r2, radius(), z)) continue;
            } else {
                zone = ZONE_ATTACHMENT;
                if (!AttachmentEnvelope(R, std::fabs(dx), std::fabs(dy), z)) continue;
            }
            const float zf = static_cast<float>(z);
            zPrev = zf;

            if (zone != ZONE_CUTTING) {
                if (R.arborLevel == ARBOR_CHECK_NO) continue;
                if (R.arborLevel == ARBOR_CHECK_OUTPUT) {
                    if (zone == ZONE_SHANK) {
                        if (R.shankRequirement) zPrev = ShankRequirement(R, req, z, r2, radius(), h);
                    } else if (R.arborDefined) {
                        const float zr = static_cast<float>(z + req.requiredLength - p.arborStepHeight[1]);
                        if (zr < h) req.requiredLength += h - zr;
                    }
                    continue;
                }
            }
            if (!(zf < h)) continue;
            CutNode(i, rowBase + i, dx, r2, r, zone, zf, h);
        }
    }

    // The half-row with the cutting part's envelope of all its nodes taken
    // at once. Where those heights rise outward from the tip, passing over a
    // node no higher than the last envelope changes nothing, so the nodes
    // below their envelope are exactly those the node rule cuts; where they
    // do not, the node rule cuts the half-row itself. Beyond the flute limit
    // the node rule goes on with the envelope it would have reached.
    void WideHalfRow(int iFrom, int iTo, int step, int across) {
        const int rangeLo = step > 0 ? iFrom : iTo, rangeHi = step > 0 ? iTo : iFrom;
        if (rangeHi < rangeLo) return;
        if (plain && !R.shankRequirement && !WatchedOnRow()) {
            PlainWideHalfRow(iFrom, iTo, step, across, rangeLo, rangeHi);
            return;
        }
        // Only nodes above the tip can be cut, and only they move the envelope
        // the node rule has reached; the others are passed over.
        int lo, hi;
        if (!FindNodesAbove(R.heights + rowBase, rangeLo, rangeHi - rangeLo + 1, R.tipF, lo, hi)) {
            if (R.shankRequirement) ScalarHalfRow(iFrom, iTo, step, across, R.tipF);
            return;
        }
        const int count = hi - lo + 1;
        // A short run pays more for the passes of the wide loop than the node
        // rule costs on it; the nodes around it, no higher than the tip, are
        // passed over by the rule anyway (but for the shank requirement).
        if (count < wideMinNodes) {
            if (R.shankRequirement)
                ScalarHalfRow(iFrom, iTo, step, across, R.tipF);
            else
                ScalarHalfRow(step > 0 ? lo : hi, step > 0 ? hi : lo, step, across, R.tipF);
            return;
        }
        float* const zf = zfRow.data();
        const int distance = across == 1 ? ENVELOPE_ROW_ONLY : across == 2 ? ENVELOPE_COLUMN_ONLY : ENVELOPE_FULL;
        const EnvelopeRowResult found = CuttingEnvelopeRow(shape, R.coords, lo, count, dy2, distance, step, zf);
        if (!found.rising) {
            ScalarHalfRow(iFrom, iTo, step, across, R.tipF);
            return;
        }
        const int start = step > 0 ? lo : hi;  // the run's node nearest the centre
        const int n = found.inFlute;
        const int next = start + n * step;  // the first node past the run's part within the flute limit
        const bool beyond = R.arborLevel != ARBOR_CHECK_NO && (step > 0 ? next <= iTo : next >= iTo);
        if (plain) {
            PlainHalfRow(start, step, lo, n);
            if (beyond && !ZonesPassOver(next, iTo))
                ScalarHalfRow(next, iTo, step, across, ReachedEnvelope(start, step, lo, n));
            return;
        }
        float* const heights = R.heights;
        // The heights before the cuts, for the envelope the node rule reaches.
        float zPrev = R.tipF;
        for (int k = 0; k < n; ++k) {
            const int i = start + k * step;
            const int idx = rowBase + i;
            const float h = heights[idx];
            const float z = zf[i - lo];
            if (beyond && h > zPrev) zPrev = z;
            if (!(z < h)) continue;
            const double dx = R.toolX - R.coords[i];
            double r = -1;
            CutNode(i, idx, dx, DistanceSq(dx, across), r, ZONE_CUTTING, z, h);
        }
        // Without a check of the holder, nothing beyond the flute limit has
        // an effect.
        if (beyond && !ZonesPassOver(next, iTo)) ScalarHalfRow(next, iTo, step, across, zPrev);
    }

    // Whether the nodes from..to of the row (past the flute limit) all stand
    // below every zone there, so that the node rule would pass over them all.
    // Not under OUTPUT, whose needed lengths every zone node feeds.
    bool ZonesPassOver(int from, int to) const {
        if (R.clearanceTest || R.shankRequirement || R.arborLevel == ARBOR_CHECK_OUTPUT || std::isnan(zonesFloorZ))
            return false;
        const double limit = zonesFloorZ - ZoneMargin(zonesFloorZ, 0.0);
        const int lo = std::min(from, to), hi = std::max(from, to);
        return HighestInBox(R.heights + rowBase + lo, R.nx, hi - lo + 1, 1, -std::numeric_limits<double>::infinity(),
                            limit) < limit;
    }

    // Whether the node the user watches lies on the row being cut.
    bool WatchedOnRow() const { return !R.batch && R.watchedNode >= rowBase && R.watchedNode < rowBase + R.nx; }

    // Both halves of the row by the plain cut in one call, where they are
    // measured alike and nothing beyond the flute limit has an effect.
    void PlainWholeRow(int across) {
        const int distance = across == 1 ? ENVELOPE_ROW_ONLY : across == 2 ? ENVELOPE_COLUMN_ONLY : ENVELOPE_FULL;
        plainPaint.dy = dy;
        plainPaint.cutLines = R.cutLines != nullptr ? R.cutLines + rowBase : nullptr;
        const PlainWholeRowCut cut =
            CutPlainRow(shape, plainPaint, R.coords, R.heights + rowBase, R.paint + rowBase, R.maxI + 1,
                        R.firstColumn, R.centreColumn, R.lastColumn, wideMinNodes, dy2, distance, zfRow.data(),
                        codeRow.data());
        // The next row's search for its flute nodes starts from this row's,
        // where it is the next row of the grid: rows further apart (a band's
        // rows of a position cut ahead) differ by more nodes than the search
        // from where the flute limit falls costs.
        shape.fluteHintLo = cut.outcome == PLAIN_ROW_CUT && rowStep == 1 ? cut.lo : -1;
        shape.fluteHintHi = cut.hi;
        if (cut.outcome == PLAIN_ROW_NONE_ABOVE) return;
        if (cut.outcome == PLAIN_ROW_SHORT) {
            // The node rule from the nodes above the tip nearest the centre.
            if (cut.lo <= R.centreColumn) ScalarHalfRow(std::min(cut.hi, R.centreColumn), cut.lo, -1, across, R.tipF);
            if (cut.hi >= R.centreColumnPlus1)
                ScalarHalfRow(std::max(cut.lo, R.centreColumnPlus1), cut.hi, 1, across, R.tipF);
            return;
        }
        if (cut.outcome == PLAIN_ROW_NOT_RISING) {
            ScalarHalfRow(R.centreColumn, R.firstColumn, -1, across, R.tipF);
            ScalarHalfRow(R.centreColumnPlus1, R.lastColumn, 1, across, R.tipF);
            return;
        }
        if (cut.seen == 0) return;
        const uint8_t* codes = codeRow.data();
        if (cut.leftFrom >= 0)
            TakePlainCodes(-1, cut.first, cut.leftCount, cut.seen, cut.leftFrom, cut.leftTo, codes);
        if (cut.rightFrom >= 0)
            TakePlainCodes(1, cut.first + cut.leftCount, cut.rightCount, cut.seen, cut.rightFrom, cut.rightTo,
                           codes + cut.leftCount);
    }

    // WideHalfRow's plain case in one call, where no watched node lies on the
    // row: the search for nodes above the tip, the envelope and the cut.
    void PlainWideHalfRow(int iFrom, int iTo, int step, int across, int rangeLo, int rangeHi) {
        const int distance = across == 1 ? ENVELOPE_ROW_ONLY : across == 2 ? ENVELOPE_COLUMN_ONLY : ENVELOPE_FULL;
        plainPaint.dy = dy;
        plainPaint.cutLines = R.cutLines != nullptr ? R.cutLines + rowBase : nullptr;
        const PlainRowCut cut =
            CutPlainHalfRow(shape, plainPaint, R.coords, R.heights + rowBase, R.paint + rowBase, R.maxI + 1, rangeLo,
                            rangeHi, wideMinNodes, dy2, distance, step, zfRow.data(), codeRow.data());
        if (cut.outcome == PLAIN_ROW_NONE_ABOVE) return;
        if (cut.outcome == PLAIN_ROW_SHORT) {
            ScalarHalfRow(step > 0 ? cut.lo : cut.hi, step > 0 ? cut.hi : cut.lo, step, across, R.tipF);
            return;
        }
        if (cut.outcome == PLAIN_ROW_NOT_RISING) {
            ScalarHalfRow(iFrom, iTo, step, across, R.tipF);
            return;
        }
        const int start = step > 0 ? cut.lo : cut.hi;
        const int n = cut.inFlute;
        const int next = start + n * step;
        if (cut.seen != 0)
            TakePlainCodes(step, step > 0 ? start : start - (n - 1), n, cut.seen, cut.firstCut, cut.lastCut,
                           codeRow.data());
        if (R.arborLevel != ARBOR_CHECK_NO && (step > 0 ? next <= iTo : next >= iTo) && !ZonesPassOver(next, iTo))
            ScalarHalfRow(next, iTo, step, across, ReachedEnvelope(start, step, cut.lo, n));
    }

    // The envelope the node rule has reached after the first n nodes of the
    // half-row: that of the last node it did not pass over. Read after the
    // cuts, a cut node stands at its envelope, which decides as its old
    // height did.
    float ReachedEnvelope(int iFrom, int step, int lo, int n) const {
        const float* zf = zfRow.data();
        float zPrev = R.tipF;
        for (int k = 0; k < n; ++k) {
            const int i = iFrom + k * step;
            if (R.heights[rowBase + i] > zPrev) zPrev = zf[i - lo];
        }
        return zPrev;
    }

    // The first n nodes of the half-row cut as one masked store; the codes
    // give the band's first and last cut direction in the node rule's order.
    void PlainHalfRow(int iFrom, int step, int lo, int n) {
        if (n <= 0) return;
        const int first = step > 0 ? iFrom : iFrom - (n - 1);
        const float* zf = zfRow.data() + (first - lo);
        if (!R.batch && R.watchedNode >= rowBase + first && R.watchedNode < rowBase + first + n) {
            const float h = R.heights[R.watchedNode];
            if (zf[R.watchedNode - rowBase - first] < h && (!R.heightTest || R.watchedHeight == h))
                out.watchedNodeCut = 1;
        }
        plainPaint.dy = dy;
        plainPaint.cutLines = R.cutLines != nullptr ? R.cutLines + rowBase : nullptr;
        uint8_t* codes = codeRow.data();
        const unsigned seen = LowerRowToEnvelope(plainPaint, R.coords, zf, R.heights + rowBase, R.paint + rowBase,
                                                 first, n, codes);
        if (seen == 0) return;
        int from = 0, to = n - 1;
        while (codes[from] == CUT_DIR_NOT_CUT) ++from;
        while (codes[to] == CUT_DIR_NOT_CUT) --to;
        TakePlainCodes(step, first, n, seen, from, to, codes);
    }

    // The band's records of a plain cut of nodes first..first+n-1 (memory
    // order) whose codes are in the code row; from and to index the first
    // and last node cut in memory order.
    void TakePlainCodes(int step, int first, int n, unsigned seen, int from, int to, const uint8_t* codes) {
        removed = 1;
        // The view's points of the nodes cut, as the node rule takes them
        // (each on its own: the dirty rectangle is their union).
        if (R.reproject)
            for (int k = from; k <= to; ++k) {
                if (codes[k] == CUT_DIR_NOT_CUT) continue;
                const int i = first + k, idx = rowBase + i;
                ReprojectInto(out.dirty, i, j, idx, R.heights[idx], R.screenXY, R.coords, R.nodeCount, R.maxI,
                              R.maxJ, R.latticeStep, R.project);
            }
        // In the node rule's order: outward from the centre.
        auto at = [&](int k) { return step > 0 ? k : n - 1 - k; };
        if (j == firstRow) {
            for (int k = 0; k < n; ++k)
                if (codes[at(k)] != CUT_DIR_NOT_CUT) out.firstRowCuts.push_back(rowBase + first + at(k));
        }
        if (R.fast) return;
        if (firstCode < 0) firstCode = codes[step > 0 ? from : to];
        lastCode = codes[step > 0 ? to : from];
        codeMask |= seen;
    }

    // Row j.
    void CutRow() {
        rowWeight = (j == 0 || j == R.maxJ) ? R.cellArea * 0.5 : R.cellArea;
        dy = R.toolY - R.coords[j];
        dy2 = dy * dy;
        rowBase = j * R.nx;
        rowVolume = rowMoment = 0;
        int rowAcross = 0;  // 2: only the distance across a Y sweep counts
        if ((R.sweep == SWEEP_Y_POS && dy >= 0) || (R.sweep == SWEEP_Y_NEG && dy <= 0)) rowAcross = 2;
        const int leftAcross = rowAcross ? rowAcross : R.sweep == SWEEP_X_POS;
        const int rightAcross = rowAcross ? rowAcross : R.sweep == SWEEP_X_NEG;
        if (wholeRows && leftAcross == rightAcross && !WatchedOnRow() && R.firstColumn <= R.centreColumn &&
            R.centreColumnPlus1 == R.centreColumn + 1 && R.centreColumnPlus1 <= R.lastColumn) {
            PlainWholeRow(leftAcross);
        } else if (wide) {
            if (R.leftHalf) WideHalfRow(R.centreColumn, R.firstColumn, -1, leftAcross);
            if (R.rightHalf) WideHalfRow(R.centreColumnPlus1, R.lastColumn, 1, rightAcross);
        } else {
            if (R.leftHalf) ScalarHalfRow(R.centreColumn, R.firstColumn, -1, leftAcross, R.tipF);
            if (R.rightHalf) ScalarHalfRow(R.centreColumnPlus1, R.lastColumn, 1, rightAcross, R.tipF);
        }
        if (R.volumeWanted) {
            gRowSums.volume[j] = rowVolume;
            gRowSums.moment[j] = rowMoment;
        }
    }

    void Finish() {
        out.requirement = req;
        out.lastCutDirection = lastCode;
        out.firstCutDirection = firstCode;
        out.cutDirectionMask = codeMask;
        out.materialRemoved = removed;
    }

    // Rows from `from` on, step apart, as far as CutBallRows takes them in
    // one call: what they cut taken in (and into summary, where there is
    // one, as CutSpacedRows takes a row's); the first row it left.
    int BallRowsFrom(int from, int step, RowsCutSummary* summary) {
        BallRowsJob job;
        job.shape = &shape;
        job.paint = plainPaint;
        job.coords = R.coords;
        job.heights = R.heights;
        job.paintLayer = R.paint;
        job.cutLines = R.cutLines;
        job.nx = R.nx;
        job.toolY = R.toolY;
        job.rangeLo = R.firstColumn;
        job.centre = R.centreColumn;
        job.rangeHi = R.lastColumn;
        job.lastRow = lastRow;
        job.step = step;
        job.watchedNode = R.batch ? -1 : R.watchedNode;
        job.directions = !R.fast;
        job.hintLo = shape.fluteHintLo;
        job.hintHi = shape.fluteHintHi;
        job.before = before;
        // The nodes of the first row cut are not listed (firstRowCuts): a
        // plain cut of whole rows marks nothing in any band, so no mark of
        // another band can be overwritten by them.
        const BallRowsCut cut = CutBallRows(job, from);
        shape.fluteHintLo = job.hintLo;
        shape.fluteHintHi = job.hintHi;
        if (cut.removed) removed = 1;
        codeMask |= cut.codeMask;
        if (cut.firstRow >= 0) {
            if (firstCode < 0) firstCode = cut.firstCode;
            lastCode = cut.lastCode;
            if (summary != nullptr) {
                if (summary->firstRow < 0) {
                    summary->firstRow = cut.firstRow;
                    summary->firstCode = static_cast<int8_t>(cut.firstCode);
                }
                summary->lastRow = cut.lastRow;
                summary->lastCode = static_cast<int8_t>(cut.lastCode);
            }
        }
        return cut.next;
    }

    void CutRows() {
        for (j = firstRow; j <= lastRow; ++j) {
            if (ballRows) {
                j = BallRowsFrom(j, 1, nullptr);
                if (j > lastRow) break;
            }
            CutRow();
        }
        Finish();
    }

    // Rows firstRow, firstRow + step, ... up to lastRow, summed up row by row.
    void CutSpacedRows(int step, RowsCutSummary& into) {
        // Stored once: the run thread reads the summaries of positions before.
        RowsCutSummary summary;
        rowStep = step;
        for (j = firstRow; j <= lastRow; j += step) {
            if (ballRows) {
                j = BallRowsFrom(j, step, &summary);
                if (j > lastRow) break;
            }
            lastCode = firstCode = -1;
            CutRow();
            if (firstCode >= 0 && summary.firstRow < 0) {
                summary.firstRow = j;
                summary.firstCode = static_cast<int8_t>(firstCode);
            }
            if (lastCode >= 0) {
                summary.lastRow = j;
                summary.lastCode = static_cast<int8_t>(lastCode);
            }
        }
        summary.codeMask = static_cast<uint8_t>(codeMask);
        summary.removed = static_cast<int8_t>(removed);
        into = summary;
        Finish();
    }
};

}  // namespace

void CutBandRows(int firstRow, int lastRow, CutBandResults& out) {
    ResetBandResults(out, gContact, gToolRequirement);
    BandCut band(gNodeRule, out, firstRow, lastRow);
    band.CutRows();
}

bool CutSpacedRowsOf(const NodeRule& rule, int firstRow, int lastRow, int step, RowsCutSummary& summary,
                     CutBandResults& scratch, const BallBefore* before, BallBefore* after) {
    StartPlainBandResults(scratch);
    BandCut band(rule, scratch, firstRow, lastRow, false);
    band.before = before;
    band.CutSpacedRows(step, summary);
    if (after == nullptr || !band.ballRows || rule.latticeStep != 1) return false;
    after->toolX = rule.toolX;
    after->toolY = rule.toolY;
    after->cornerCentreZ = rule.cornerCentreZ;
    after->tip = rule.tip;
    after->cornerRadiusSq = band.shape.cornerRadiusSq;
    after->fluteLimitSq = band.shape.fluteLimitSq;
    after->bottomLimitSq = band.shape.bottomLimitSq;
    after->firstRow = firstRow;
    after->lastRow = lastRow;
    after->firstColumn = rule.firstColumn;
    after->lastColumn = rule.lastColumn;
    return true;
}

void StartBandResults(CutBandResults& out) { ResetBandResults(out, gContact, gToolRequirement); }

void StartPlainBandResults(CutBandResults& out) { ResetBandResults(out, ContactRecord{}, ToolRequirement{}); }

void RecordBandContact(CutBandResults& out, double r2, double envelopeZ, double tipZ) {
    RecordContactInto(out, r2, envelopeZ, tipZ);
}

void FinishBandMerge(const CutBandResults* const* bands, const int* firstRows, const int* lastRows, int bandCount,
                     int firstRow, int lastRow) {
    const NodeRule& R = gNodeRule;
    const bool sameLayer = R.markPaint == R.paint;
    for (int b = 0; b < bandCount; ++b) {
        for (int node : bands[b]->foreignMarks) {
            const int row = node / R.nx;
            // In one thread's order a mark on a later band's row comes before
            // that band cuts the row, and its cut would replace the mark.
            bool overwritten = false;
            if (sameLayer && row > lastRows[b]) {
                for (int m = b + 1; m < bandCount; ++m) {
                    if (row < firstRows[m] || row > lastRows[m]) continue;
                    const auto& cuts = bands[m]->firstRowCuts;
                    overwritten = std::find(cuts.begin(), cuts.end(), node) != cuts.end();
                    break;
                }
            }
            if (!overwritten) R.markPaint[node] |= PAINT_PENKI;
        }
    }
    if (R.volumeWanted) {
        float volume = 0, moment = 0;
        for (int j = firstRow; j <= lastRow; ++j) {
            volume += gRowSums.volume[j];
            moment += gRowSums.moment[j];
        }
        gCutResult.removedVolume = volume;
        gCutResult.removedMoment = moment;
    }
}

// The zone heights for the cutters and queries that walk the envelope in
// their own order (the radius mill, the drop-cutter query).
double CuttingZoneHeight(const NodeRule& R, double r2, double r) {
    return CuttingEnvelope(R, r2, [r] { return r; });
}
bool ArborZoneHeight(const NodeRule& R, double r2, double r, double& z) { return ArborEnvelope(R, r2, r, z); }
bool AttachmentZoneHeight(const NodeRule& R, double adx, double ady, double& z) {
    return AttachmentEnvelope(R, adx, ady, z);
}
float ApplyShankRequirement(const NodeRule& R, ToolRequirement& q, double z, double r2, double r, float h) {
    return ShankRequirement(R, q, z, r2, r, h);
}
