#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/cut_ahead.h"
#include "nc/interference_checks.h"
#include "run/run_controller.h"
#include "run/run_test_support.h"

namespace {

// What a batch run leaves behind for the comparison of band counts.
struct RunOutcome {
    std::vector<float> heights;
    std::vector<uint8_t> paint;
    std::vector<int32_t> cutLines;
    std::vector<double> records;
    std::string interferenceLog;
};

std::string ReadFile(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A finishing job of short moves over a 0.1 mm grid, as the normal engine
// cuts it ahead of its steps on several bands: zigzag passes over a wavy
// surface, a retract and a stepped plunge, a rapid above the stock and one
// through it (its steps wait for their results: a rapid that cuts is an
// alarm), an arc, and a tool change.
std::string FinishingProgram() {
    std::string p = "G90 G17 G0 X2. Y4. Z5.\nG1 Z-1.5 F500.\n";
    char line[96];
    for (int pass = 0; pass < 6; ++pass) {
        const double y = 4.0 + 0.5 * pass;
        for (int k = 0; k <= 60; ++k) {
            const double x = pass % 2 == 0 ? 2.0 + 0.25 * k : 17.0 - 0.25 * k;
            std::snprintf(line, sizeof line, "X%.3f Y%.3f Z%.4f\n", x, y, -1.5 + 0.6 * std::sin(0.4 * x + y));
            p += line;
        }
        if (pass == 2) p += "G0 Z5.\nG0 X10.\nG1 Z-2.\n";
        if (pass == 3) p += "G2 X12. Y5.5 I1. J0.\n";
    }
    p += "G0 X4. Y14. Z-0.5\nG0 Z5.\nT2 M6\nG0 X3. Y12.\nG1 Z-1.\n";
    for (int k = 0; k <= 40; ++k) {
        std::snprintf(line, sizeof line, "X%.3f Z%.4f\n", 3.0 + 0.3 * k, -1.0 - 0.02 * k);
        p += line;
    }
    return p + "G0 Z5.\nM30\n";
}

class RunAheadTest : public RunTest {
 protected:
    RunOutcome RunOn(int bands) {
        MakeStock(201, 161, 0.1, 0.0);
        PutTool(2, TOOL_FLAT, 4.0f);
        PutTool(1, TOOL_BALL, 6.0f);
        gDefineSettings.threadncBands = bands;
        AllocWorkerArrays();
        std::remove("interference.txt");
        std::remove("interference2.txt");
        gRunCounters = RunCounters{};
        Program(FinishingProgram(), {2.0, 4.0, 5.0});
        Run(CMD_RUN_REAL_CUT);
        RunOutcome out;
        const StockGrid& g = gStockGrid;
        out.heights.assign(g.heights, g.heights + g.nodeCount);
        out.paint.assign(g.paint, g.paint + g.nodeCount);
        if (g.cutLineNumbers) out.cutLines.assign(g.cutLineNumbers, g.cutLineNumbers + g.nodeCount);
        const CutResult& c = gCutResult;
        const ToolRequirement& q = gToolRequirement;
        out.records = {double(c.materialRemoved), double(c.contact), double(c.lastCutDirection),
                       double(c.cutDirectionSummary), double(c.arborHit), c.removedVolume, double(gCutHighlight),
                       double(gStepCutState), double(gRunCounters.cutCalls), double(gRunEndCode), double(g.state),
                       q.requiredLength, q.requiredHeight, gControlPoint[0], gControlPoint[1], gControlPoint[2]};
        out.interferenceLog = ReadFile("interference.txt") + ReadFile("interference2.txt");
        FreeWorkerArrays();
        return out;
    }
};

TEST_F(RunAheadTest, BandsCuttingAheadLeaveWhatOneThreadLeaves) {
    const RunOutcome alone = RunOn(0);
    EXPECT_EQ(PositionsHandedAhead(), 0u);
    EXPECT_NE(alone.heights, std::vector<float>(alone.heights.size(), 0.0f));
    for (int bands : {3, 8}) {
        SCOPED_TRACE(bands);
        const unsigned long long before = PositionsHandedAhead();
        const RunOutcome banded = RunOn(bands);
        EXPECT_GT(PositionsHandedAhead() - before, 500u);
        EXPECT_EQ(banded.heights, alone.heights);
        EXPECT_EQ(banded.paint, alone.paint);
        EXPECT_EQ(banded.cutLines, alone.cutLines);
        EXPECT_EQ(banded.records, alone.records);
        EXPECT_EQ(banded.interferenceLog, alone.interferenceLog);
    }
}

}  // namespace
