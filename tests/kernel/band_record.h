// What a run of cuts leaves behind, step by step and at its end, for the
// tests that compare runs on different band counts.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "kernel/cut_results.h"
#include "kernel/stock_grid.h"

namespace cuttest {

// Everything a run leaves behind, step by step and at its end.
struct RunRecord {
    std::vector<float> heights;
    std::vector<uint8_t> paint;
    std::vector<int32_t> cutLines;
    std::vector<int16_t> screen;
    std::vector<double> steps;  // the result records of every step, flattened
    int markState = 0, state = 0;
};

inline void RecordStep(RunRecord& rec) {
    const CutResult& c = gCutResult;
    const ContactRecord& k = gContact;
    const ToolRequirement& q = gToolRequirement;
    const DirtyRect& d = gDirtyRect;
    const double values[] = {c.removedVolume, c.removedMoment, double(c.arborHit), double(c.taperHit),
                             double(c.lengthHit), double(c.chipHit), double(c.attachmentHit),
                             double(c.materialRemoved), double(c.contact), double(c.lastCutDirection),
                             double(c.cutDirectionSummary), double(c.watchedNodeCut), double(k.toolNo),
                             k.minRadius, k.minRadiusHeight, k.maxRadius, k.maxRadiusHeight, k.position[0],
                             k.position[1], k.position[2], q.requiredLength, q.requiredHeight, q.requiredTipWidth,
                             q.lu, q.lt, q.requiredTaperSlope, double(d.maxX), double(d.maxY), double(d.minX),
                             double(d.minY), double(gStockGrid.markState)};
    rec.steps.insert(rec.steps.end(), std::begin(values), std::end(values));
}

// Records what the grid holds at the end of the run.
inline void RecordGrid(RunRecord& rec) {
    const StockGrid& g = gStockGrid;
    rec.heights.assign(g.heights, g.heights + g.nodeCount);
    rec.paint.assign(g.paint, g.paint + g.nodeCount);
    rec.cutLines.assign(g.cutLineNumbers, g.cutLineNumbers + g.nodeCount);
    rec.screen.assign(g.screenXY, g.screenXY + 2 * g.nodeCount);
    rec.markState = g.markState;
    rec.state = g.state;
}

inline void ExpectSameRun(const RunRecord& a, const RunRecord& b) {
    EXPECT_EQ(a.heights, b.heights);
    EXPECT_EQ(a.paint, b.paint);
    EXPECT_EQ(a.cutLines, b.cutLines);
    EXPECT_EQ(a.screen, b.screen);
    ASSERT_EQ(a.steps.size(), b.steps.size());
    for (size_t k = 0; k < a.steps.size(); ++k) EXPECT_EQ(a.steps[k], b.steps[k]) << "value " << k;
    EXPECT_EQ(a.markState, b.markState);
    EXPECT_EQ(a.state, b.state);
}

}  // namespace cuttest
