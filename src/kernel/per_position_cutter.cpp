#include "kernel/per_position_cutter.h"

#include <cmath>
#include <limits>

#include "kernel/current_tool.h"
#include "kernel/cut_ahead.h"
#include "kernel/cut_context.h"
#include "kernel/cut_services.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/height_queries.h"
#include "kernel/node_update.h"
#include "kernel/radius_mill_cutter.h"
#include "kernel/run_mode.h"
#include "kernel/stock_grid.h"
#include "kernel/zone_reach.h"

CutGridParams gCutGridParams;
CutStepParams gCutStepParams;

namespace {

// The tool point of the position, valid while it is being cut.
double gToolPoint[3];

int AxisIndex(int axis) { return axis >= 0 && axis < 3 ? axis : 0; }

// The widest part of the holder that reaches below topZ from tip (radius),
// false when none does and the cutting part decides.
bool HolderStepBelow(double tip, double topZ, double& radius) {
    const ToolProfile& p = gToolProfile;
    const CurrentTool& ct = gCurrentTool;
    const int level = gCutContext.arborLevel;
    if (level == ARBOR_CHECK_NO) return false;
    // Under OUTPUT the holder is placed where the needed projection length puts it.
    const double raise = level == ARBOR_CHECK_OUTPUT ? gToolRequirement.requiredLength - p.arborStepHeight[1] : 0.0;
    if (ct.attachmentCheck) {
        const int count = ct.attachment.stepCount < 0 ? 0 : std::min(ct.attachment.stepCount, ATTACHMENT_STEP_MAX);
        for (int k = count; k >= 1; --k) {
            if (!(tip + p.attachmentStepHeight[k - 1] + raise < topZ)) continue;
            radius = p.attachmentHalfWidth[k];
            return true;
        }
    }
    if (ct.arbor.defined) {
        const int n = ArborStepCountOf(ct.arbor.stepCount);
        for (int k = n; k >= 1; --k) {
            if (!(tip + p.arborStepHeight[k] + raise < topZ)) continue;
            radius = ct.arbor.kind == ARBOR_KIND_ARBOR3 && ArborStepLinear(k + 1) ? p.arborStepRadius[k + 1]
                                                                                  : p.arborStepRadius[k];
            return true;
        }
    }
    return false;
}

// The widest part of the holder that reaches below the stock's top, or 0
// when none does and the cutting part decides.
double HolderFootprintRadius(double tip, double topZ) {
    double radius = 0;
    return HolderStepBelow(tip, topZ, radius) ? radius : 0;
}

double FootprintRadius(double tip, int clearanceTest) {
    const double holder = HolderFootprintRadius(tip, MoveReachTop());
    if (holder > 0) return holder;
    const ToolProfile& p = gToolProfile;
    if (gCutContext.arborLevel == ARBOR_CHECK_NO) return clearanceTest ? p.toolClearanceRadius : p.cuttingRadius;
    if (clearanceTest && p.shankRadius == p.cuttingRadius) return p.toolClearanceRadius;
    return p.shankRadius;
}

// The tip the flute length is measured from at this position. A feed move
// down the tool axis alone sinks the tool into the bore it cuts, each step
// cutting only the slice below the one before: measured from each step's tip
// no material ever stands above the flutes, however far beyond them the shank
// goes into the bore. Its material is measured from where the move ends, as
// one step of the whole move measures it (the fast engine cuts a plunge so),
// so that a plunge deeper than the flute length is found at the first step
// that meets material the flutes cannot reach at the bottom.
double FluteLengthBaseTip(double tip) {
    const CutMove& m = gCutMove;
    const CutContext& c = gCutContext;
    if (m.motion != CUT_MOTION_LINEAR) return tip;
    const int col = AxisIndex(c.gridColumnAxis), row = AxisIndex(c.gridRowAxis), up = AxisIndex(c.gridHeightAxis);
    if (m.start[col] != m.end[col] || m.start[row] != m.end[row] || !(m.end[up] < m.start[up])) return tip;
    const double end = m.end[up] + c.workOrigin[up] - gCurrentTool.shift;
    return end < tip ? end : tip;
}

}  // namespace

bool HolderStaysAboveTop(double lowestTip) {
    double radius;
    // Not a number decides nothing.
    return !std::isnan(lowestTip) && !HolderStepBelow(lowestTip, gStockGrid.topZ, radius);
}

void SetCutGridParams(float* heights, uint8_t* paint, int32_t* cutLineNumbers, int nx, int ny, int maxI, int maxJ,
                      double cellArea) {
    CutGridParams& g = gCutGridParams;
    g.heights = heights;
    g.paint = paint;
    g.cutLineNumbers = cutLineNumbers;
    g.nx = nx;
    g.ny = ny;
    g.maxI = maxI;
    g.maxJ = maxJ;
    g.cellArea = cellArea;
    PrepareRowSums(ny);
}

void SetCutStepParams(int runMode, int leftHalf, int rightHalf, int firstColumn, int lastColumn, int centreColumn,
                      int centreColumnPlus1, int clearanceTest, const double* toolPoint, double cornerCentreZ,
                      int sweepCode, float lengthLimitZ) {
    CutStepParams& s = gCutStepParams;
    s.runMode = runMode;
    s.leftHalf = leftHalf;
    s.rightHalf = rightHalf;
    s.firstColumn = firstColumn;
    s.lastColumn = lastColumn;
    s.centreColumn = centreColumn;
    s.centreColumnPlus1 = centreColumnPlus1;
    s.clearanceTest = clearanceTest;
    s.toolPoint = toolPoint;
    s.cornerCentreZ = cornerCentreZ;
    s.sweepCode = sweepCode;
    s.lengthLimitZ = lengthLimitZ;
}

namespace {

int SweepCodeOfMove(double dx, double dy, double dz) {
    const int motion = gCutMove.motion;
    if (motion != CUT_MOTION_RAPID && motion != CUT_MOTION_LINEAR) return SWEEP_NONE;
    if (dz != 0) return SWEEP_NONE;
    if (gCutMove.plane != 17 && gCutMove.plane != -17) return SWEEP_NONE;
    if ((dx != 0) == (dy != 0)) return SWEEP_NONE;
    if (dx > 0) return SWEEP_X_POS;
    if (dx < 0) return SWEEP_X_NEG;
    return dy > 0 ? SWEEP_Y_POS : SWEEP_Y_NEG;
}

}  // namespace

int ComputeSweepCode(double dx, double dy, double dz) {
    TakeCutInputs();
    return SweepCodeOfMove(dx, dy, dz);
}

namespace {

// The footprint's index range, a swept step reaching back to (backX, backY).
int FootprintRangeBackTo(const double* toolPoint, double radius, double pitch, int nx, int ny, int sweepCode,
                         double backX, double backY, int& colLo, int& colHi, int& rowLo, int& rowHi) {
    const double x = toolPoint[0], y = toolPoint[1];
    // Compared in double, and kept within -1..n before the conversion, so a
    // point far off the grid (or not a number) converts safely or misses.
    auto keep = [](double v, int n) { return static_cast<int>(v < -1 ? -1.0 : v > n ? static_cast<double>(n) : v); };
    const double lo = std::ceil((sweepCode == SWEEP_X_POS ? backX : x - radius) / pitch);
    if (!(lo < nx)) return 0;
    const double hi = std::trunc((sweepCode == SWEEP_X_NEG ? backX : x + radius) / pitch);
    if (!(hi >= 0)) return 0;
    const double rlo = std::ceil((sweepCode == SWEEP_Y_POS ? backY : y - radius) / pitch);
    if (!(rlo < ny)) return 0;
    const double rhi = std::trunc((sweepCode == SWEEP_Y_NEG ? backY : y + radius) / pitch);
    if (!(rhi >= 0)) return 0;
    colLo = keep(lo, nx);
    colHi = keep(hi, nx);
    rowLo = keep(rlo, ny);
    rowHi = keep(rhi, ny);
    return 1;
}

// The previous position in the grid frame, placed as ComputeGridToolPoint
// places the tool point (the stock origin off the column and row axes).
double GridPreviousPosition(int gridAxis) {
    const CutContext& c = gCutContext;
    const int col = AxisIndex(c.gridColumnAxis), row = AxisIndex(c.gridRowAxis);
    const int axis = gridAxis == 0 ? col : row;
    const double origin = gridAxis == 0 ? gStockGrid.originX : gStockGrid.originY;
    return c.previousToolPosition[axis] - origin + c.workOrigin[axis];
}

// Where a swept step along one grid axis begins: the tool point less the step,
// unless that has lost the step's start to rounding. A step of 4.7e17 mm from
// X5 comes back to X0 or X64 (the spacing of doubles there), and the trailing
// part would then reach behind the start. The previous position is taken where
// it lies off the tool point less the step by more than a thousandth of the
// pitch and by no more than the rounding of the step's sums (any other
// previous position is not this step's start); ordinary steps keep the tool
// point less the step.
double SweptStepStart(double point, double step, double pitch, int gridAxis) {
    const double back = point - step;
    const double previous = GridPreviousPosition(gridAxis);
    const double off = std::fabs(previous - back);
    const double rounding = 16 * std::numeric_limits<double>::epsilon() * (std::fabs(point) + std::fabs(step));
    return off > pitch * 1e-3 && off <= rounding ? previous : back;
}

}  // namespace

int ComputeFootprintRange(const double* toolPoint, double radius, double pitch, int nx, int ny, int sweepCode,
                          double dx, double dy, int& colLo, int& colHi, int& rowLo, int& rowHi) {
    return FootprintRangeBackTo(toolPoint, radius, pitch, nx, ny, sweepCode, toolPoint[0] - dx, toolPoint[1] - dy,
                                colLo, colHi, rowLo, rowHi);
}

void ComputeGridToolPoint(double* point) {
    const CutContext& c = gCutContext;
    const int col = AxisIndex(c.gridColumnAxis), row = AxisIndex(c.gridRowAxis), up = AxisIndex(c.gridHeightAxis);
    point[0] = c.toolPointOnStock[col] + c.workOrigin[col];
    point[1] = c.toolPointOnStock[row] + c.workOrigin[row];
    point[2] = c.toolPointOnStock[up] + c.workOrigin[up] - gCurrentTool.shift;
}

int PrepareCutPosition(int runMode, int stepIndex, int sweep, double dx, double dy, int nx, int ny, int maxI,
                       int maxJ, double pitch, int& firstRow, int& lastRow) {
    ClearCutResultForPosition();
    NoteResultsCleared();
    if (runMode == RUN_MODE_REAL_CUT || (runMode == RUN_MODE_SKIP_CUT && stepIndex == 1)) ResetDirtyRect();

    ComputeGridToolPoint(gToolPoint);
    const double tip = gToolPoint[2];
    float lengthLimitZ = 0;
    if (gCutContext.heightCheck != TOOL_CHECK_NO)
        lengthLimitZ = static_cast<float>(gCurrentTool.tool.fluteLength + FluteLengthBaseTip(tip));
    if (tip > MoveReachTop()) return 0;

    const int clearanceTest =
        gCutContext.optimisingRun || (gCutMove.motion == CUT_MOTION_RAPID && !gCutContext.fastEngine &&
                                      gCutContext.rapidClearanceTest);
    const double radius = FootprintRadius(tip, clearanceTest);

    int colLo, colHi, rowLo, rowHi;
    const double backX = sweep == SWEEP_X_POS || sweep == SWEEP_X_NEG ? SweptStepStart(gToolPoint[0], dx, pitch, 0)
                                                                       : gToolPoint[0] - dx;
    const double backY = sweep == SWEEP_Y_POS || sweep == SWEEP_Y_NEG ? SweptStepStart(gToolPoint[1], dy, pitch, 1)
                                                                       : gToolPoint[1] - dy;
    if (!FootprintRangeBackTo(gToolPoint, radius, pitch, nx, ny, sweep, backX, backY, colLo, colHi, rowLo, rowHi))
        return 0;
    const int firstColumn = colLo < 0 ? 0 : colLo;
    const int lastColumn = colHi >= nx ? maxI : colHi;
    firstRow = rowLo < 0 ? 0 : rowLo;
    lastRow = rowHi >= ny ? maxJ : rowHi;
    const double c = std::trunc(gToolPoint[0] / pitch);
    int leftHalf = 0, rightHalf = 0, centreColumn = 0, centreColumnPlus1 = 0;
    if (c >= 0) {
        leftHalf = 1;
        centreColumn = c < maxI ? static_cast<int>(c) : maxI;
    }
    if (c + 1 <= maxI) {
        rightHalf = 1;
        centreColumnPlus1 = c + 1 > 0 ? static_cast<int>(c + 1) : 0;
    }
    SetCutStepParams(runMode, leftHalf, rightHalf, firstColumn, lastColumn, centreColumn, centreColumnPlus1,
                     clearanceTest, gToolPoint, tip + gToolProfile.cornerCentreHeight, sweep, lengthLimitZ);
    return 1;
}

void CutAtToolPosition(float* heights, uint8_t* paint, int32_t* cutLineNumbers, int nx, int ny, int maxI, int maxJ,
                       double pitch, double cellArea, int runMode, int stepIndex, double dx, double dy, double dz) {
    TakeCutInputs();
    ForgetLastPositionHanded();
    const int sweep = SweepCodeOfMove(dx, dy, dz);
    const int type = gCurrentTool.tool.type;
    // Only the banded cutter below hands positions ahead; the others cut the
    // grid as the positions before them left it.
    if (type == TOOL_KEGAKI || type == TOOL_RADIUS) DrainCutAhead();
    if (type == TOOL_KEGAKI) {
        if (gCutMove.motion != CUT_MOTION_RAPID)
            EngraveKegakiAtToolPosition(heights, paint, cutLineNumbers, runMode, stepIndex);
        return;
    }
    if (type == TOOL_RADIUS) {
        CutRadiusMillAtToolPosition(heights, paint, cutLineNumbers, nx, ny, maxI, maxJ, pitch, cellArea, runMode,
                                    stepIndex, sweep, dx, dy);
        return;
    }

    int firstRow, lastRow;
    if (!PrepareCutPosition(runMode, stepIndex, sweep, dx, dy, nx, ny, maxI, maxJ, pitch, firstRow, lastRow)) return;

    // The needed lengths of ARBOR CHECK OUTPUT grow node by node and steer
    // which later nodes are looked at, so those positions are cut in one band.
    // The fast engine's steps (a move its sweep does not take) share the
    // bands as the normal engine's do.
    const int useBands = gCutContext.arborLevel != ARBOR_CHECK_OUTPUT;
    // Handed ahead, its results come with the next drain (state included).
    PrepareNodeRule();
    ProveChecksOutOfReach(gNodeRule);
    if (useBands && HandPositionAhead(firstRow, lastRow)) return;
    DrainCutAhead();
    CutRowsInBands(firstRow, lastRow, useBands);

    if (gCutResult.materialRemoved) gStockGrid.state = STOCK_STATE_CUT;
}

void ResetPerPositionCutterGlobals() {
    gCutGridParams = CutGridParams{};
    gCutStepParams = CutStepParams{};
    SetMoveReachTop(std::numeric_limits<double>::infinity());
    gReachProofs = 1;
}

double ComputeCutFootprintRadius(double tip, int clearanceTest) {
    TakeCutInputs();
    return FootprintRadius(tip, clearanceTest);
}
