/*
 * Scribes by setting each node under the tool to a fixed depth below the other height layer, which
 * this code only reads, so passing over a node again cannot deepen it. For each position the
 * footprint is clamped to the grid and walked row by row inside the tool's circle. Nodes reached
 * get paint, a cut line number and their new height, and the volume is summed for the shared cut
 * result. The step count is worked out separately, from length and diameter alone.
 */
#include "kernel/kegaki_cutter.h"

#include <climits>
#include <cmath>

#include "kernel/current_tool.h"
#include "kernel/cut_context.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/node_update.h"
#include "kernel/per_position_cutter.h"
#include "kernel/radius_mill_cutter.h"
#include "kernel/run_mode.h"
#include "kernel/stock_grid.h"

namespace {

// The surface the line is scribed below: the other height layer (a backup
// kept as one height written first).
const float* ReferenceLayer(const float* heights) {
    const float* other = OtherHeightsOf(heights);
    if (KeptAsOneHeight(other)) WriteUniformBackup(1);
    return other;
}

}  // namespace

void EngraveKegakiAtToolPosition(float* heights, uint8_t* paint, int32_t* cutLineNumbers, int runMode, int stepIndex) {
    if (gCutMove.motion == CUT_MOTION_RAPID || !(gCutMove.feed < gCutContext.rapidFeedrate)) return;
    gCutResult.removedVolume = 0;
    gCutResult.removedMoment = 0;
    // In a skip-cut run the rectangle is cleared at step 1 only, so it gathers the nodes of all
    // the steps after it.
    if (runMode == RUN_MODE_REAL_CUT || (runMode == RUN_MODE_SKIP_CUT && stepIndex == 1)) ResetDirtyRect();

    const StockGrid& g = gStockGrid;
    const float* reference = ReferenceLayer(heights);
    if (reference == nullptr || heights == nullptr || g.coords == nullptr) return;

    double point[3];
    ComputeGridToolPoint(point);
    const ToolProfile& p = gToolProfile;
    const CurrentTool& ct = gCurrentTool;
    const float depth = ct.tool.fluteLength;
    int colLo, colHi, rowLo, rowHi;
    if (!ComputeFootprintRange(point, p.cuttingRadius, g.pitch, g.nx, g.ny, SWEEP_NONE, 0, 0, colLo, colHi, rowLo,
                               rowHi))
        return;
    const int firstColumn = colLo < 0 ? 0 : colLo;
    const int lastColumn = colHi >= g.nx ? g.maxI : colHi;
    const int firstRow = rowLo < 0 ? 0 : rowLo;
    const int lastRow = rowHi >= g.ny ? g.maxJ : rowHi;

    const bool penkiOnly = ct.pen == 0 && depth == 0;
    const bool hasCutLines = StockGridHasCutLineNumbers() && cutLineNumbers != nullptr;
    const CutContext& context = gCutContext;
    const bool batch = context.batchMode != 0;
    float volume = 0;
    for (int j = firstRow; j <= lastRow; ++j) {
        // Border nodes stand for half a cell and corner nodes for a quarter: the row is halved
        // here, the column below.
        const double rowWeight = (j == 0 || j == g.maxJ) ? g.cellArea * 0.5 : g.cellArea;
        const double dy = point[1] - g.coords[j];
        bool inside = false;
        for (int i = firstColumn; i <= lastColumn; ++i) {
            const int idx = i + j * g.nx;
            const double dx = point[0] - g.coords[i];
            if (dx * dx + dy * dy > p.arborLimitSq) {
                // A row crosses the circle in one unbroken run, so the first node outside after it
                // ends the row.
                if (inside) break;
                continue;
            }
            inside = true;
            const float target = reference[idx] - depth;
            const float h = heights[idx];
            // With reference 10 and depth 0.25 the target is 9.75: a node at 9.5 is left alone,
            // one at exactly 9.75 is painted again but adds no volume.
            if (target > h) continue;

            // Outside the fast engine, bits 4, 5 and 7 of the old paint survive beside the pen
            // code.
            uint8_t& byte = paint[idx];
            if (penkiOnly)
                byte |= PAINT_PENKI;
            else if (context.fastEngine)
                byte = ct.penCode;
            else
                byte = static_cast<uint8_t>((byte & 0xB0) | ct.penCode);
            if (hasCutLines) cutLineNumbers[idx] = gCutMove.cutLineNumber;
            gStockGrid.state = STOCK_STATE_CUT;

            float v = static_cast<float>(static_cast<double>(h - target) * rowWeight);
            if (i == 0 || i == g.maxI) v *= 0.5f;
            volume += v;

            if (batch) {
                heights[idx] = target;
                continue;
            }
            // Compared with the height before this cut.
            if (idx == context.watchedNode && (!context.heightTest || context.watchedHeight == h))
                gCutResult.watchedNodeCut = 1;
            heights[idx] = target;
            if (runMode != RUN_MODE_CUT_AND_SHOW) ReprojectCutNode(i, j, idx, target);
        }
    }
    gCutResult.removedVolume = volume;
}

int KegakiStepCount(int steps, double length, double diameter) {
    if (!(diameter > 0)) return steps;
    // Length 10 and diameter 4 give 5.99, so 5 steps; length 10.1 gives 6.04, so 6.
    const double scribed = std::trunc(2 * length / diameter + 0.99);
    if (!(scribed > steps)) return steps;
    // Capped because converting a double beyond int's range is undefined.
    return scribed >= INT_MAX ? INT_MAX : static_cast<int>(scribed);
}
