#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "band_record.h"
#include "cut_test_support.h"
#include "kernel/cut_ahead.h"
#include "platform/os/worker_thread.h"

namespace {

using namespace cuttest;

TEST(CutBands, RowsSplitWithTheExtraRowsFirst) {
    struct {
        int first, last, bands;
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        {0, 9, 3, {{0, 3}, {4, 6}, {7, 9}}},
        {0, 1, 3, {{0, 0}, {1, 0}, {1, 1}}},  // an empty middle band
        {5, 5, 2, {{5, 5}, {6, 5}}},  // one row: the first band takes it
        {2, 17, 1, {{2, 17}}},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < c.bands; ++k) {
            int a, b;
            ComputeBandRows(c.first, c.last, c.bands, k, a, b);
            EXPECT_EQ(std::make_pair(a, b), c.expected[k]) << c.first << ".." << c.last << " band " << k;
        }
    }
}

struct Step {
    double x, y, z, dx, dy, dz;
    int motion;
};

// A path over a wavy stock that plunges, sweeps along X and Y, moves
// diagonally, goes down into the shank and holder and crosses at rapid feed,
// with every check on that marks neighbouring rows.
std::vector<Step> Path() {
    std::vector<Step> steps;
    steps.push_back({12, 11, 6, 0, 0, -1, MOTION_LINEAR});
    for (int k = 1; k <= 12; ++k) steps.push_back({12 + 0.5 * k, 11, 6, 0.5, 0, 0, MOTION_LINEAR});
    for (int k = 1; k <= 8; ++k) steps.push_back({18, 11 + 0.7 * k, 6, 0, 0.7, 0, MOTION_LINEAR});
    for (int k = 1; k <= 8; ++k) steps.push_back({18 - 0.6 * k, 16.6 - 0.4 * k, 6 - 0.3 * k, -0.6, -0.4, -0.3,
                                                  MOTION_LINEAR});
    for (int k = 1; k <= 6; ++k) steps.push_back({14.4 - 0.5 * k, 13.4, 3.6, -0.5, 0, 0, MOTION_RAPID});
    for (int k = 1; k <= 4; ++k) steps.push_back({11.4, 13.4 - 0.9 * k, 3.6, 0, -0.9, 0, MOTION_LINEAR});
    return steps;
}

// CHECKS_NO_HOLDER: no check, and the holder not looked at (ARBOR CHECK NO).
enum RunChecks { CHECKS_NONE, CHECKS_NO_HOLDER, CHECKS_ALL, CHECKS_ALL_OPTIMISING };

// How the positions of RunPath are cut ahead of the run: not at all, or with
// their results drained (and recorded) after every recordEvery-th of rounds
// times the path, offset a little each round.
struct AheadRun {
    bool ahead = false;
    int recordEvery = 1;
    int rounds = 1;
    // The bands a position is shared by: from its footprint (nodesPerBand a
    // band), or through every split in turn (splitCycle positions each).
    int nodesPerBand = CUT_AHEAD_NODES_PER_BAND;
    int splitCycle = 0;
};

// The end of a run: the pool stopped, the grid recorded.
void EndRun(RunRecord& rec) {
    AllowCutAhead(false, nullptr);
    StopCutThreads();
    RecordGrid(rec);
    FreeWorkerArrays();
}

// minNodesPerPiece 0: every position takes all pieces, however small its footprint.
RunRecord RunPath(int bands, int checks, const char* tool = "BULL 6,1.5,5", int batch = 0, int minNodesPerPiece = 0,
                  AheadRun aheadRun = {}) {
    ResetWorld();
    gCutPool.minNodesPerPiece = minNodesPerPiece;
    gBatchMode = batch;
    gOptimisingRun = checks == CHECKS_ALL_OPTIMISING;
    LoadToolTable(std::string("MAGAZINE 5\n") + tool + "\nLENGTH2 18,6,3,10\nARBOR 22,5\nPEN 8\n" +
                  (checks <= CHECKS_NO_HOLDER ? "" : "LIMIT 100\n"));
    gDefineSettings.threadncBands = bands;
    gDefineSettings.arborLevel = checks == CHECKS_NO_HOLDER ? ARBOR_CHECK_NO : ARBOR_CHECK_CUT;
    gDefineSettings.interferenceLevel = 0;
    if (checks >= CHECKS_ALL) {
        gDefineSettings.arborLevel = ARBOR_CHECK_YES;
        gDefineSettings.heightCheck = TOOL_CHECK_YES;
        gDefineSettings.interferenceLevel = 1;
        gDefineSettings.toolClearanceMode = CLEARANCE_FROM_PITCH;
        gOptimizeSettings.vValue = 1;
        gController.radiusOffsetPenki = 1;
    }
    AllocWorkerArrays();
    MakeStock(61, 47, 0.5, 12);
    for (int j = 0; j < 47; ++j)
        for (int i = 0; i < 61; ++i)
            gStockGrid.heights[i + j * 61] = static_cast<float>(10 + 2 * std::sin(i * 0.31) * std::cos(j * 0.23));
    Select(5);
    StartCutThreads();
    gCutAheadMinNodes = 0;
    gCutAheadNodesPerBand = aheadRun.nodesPerBand;
    gCutAheadSplitCycle = aheadRun.splitCycle;
    if (aheadRun.ahead) AllowCutAhead(true, nullptr);
    RunRecord rec;
    int index = 0;
    for (int round = 0; round < aheadRun.rounds; ++round) {
        for (const Step& s : Path()) {
            gNcBlock.motion = s.motion;
            gNcReader.blockNo = ++index;
            gController.radiusOffsetAlarmSeen = index % 7 == 3;
            gPeakFilter.active = index % 5 == 0;
            gPeakFilter.depthThreshold = 0.2;
            gPeakFilter.edgeDistance = 1.0;
            gPeakFilter.factor = 3.0;
            const double shift = 0.37 * round;
            CutAt(s.x + shift, s.y - shift, s.z - shift, s.dx, s.dy, s.dz, 1 + index % 3);
            if (index % aheadRun.recordEvery != 0) continue;
            DrainCutAhead();
            RecordStep(rec);
        }
    }
    EndRun(rec);
    return rec;
}

class CutPoolTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetWorkerThreadCreationLimit(-1);
        ResetWorld();
    }
};

TEST_F(CutPoolTest, SameResultsWhateverTheBandCount) {
    for (int checks : {CHECKS_NONE, CHECKS_ALL, CHECKS_ALL_OPTIMISING}) {
        SCOPED_TRACE(checks);
        const RunRecord single = RunPath(0, checks);
        // The path must reach what the merge has to combine.
        double hits = 0, volume = 0;
        for (size_t k = 0; k < single.steps.size(); k += 31) {
            hits += single.steps[k + 2] + single.steps[k + 3] + single.steps[k + 4];
            volume += single.steps[k];
        }
        if (checks != CHECKS_NONE) {
            EXPECT_GT(hits, 0);
            EXPECT_GT(volume, 0);
        }
        for (int bands : {1, 2, 3, 8}) {
            SCOPED_TRACE(bands);
            ExpectSameRun(single, RunPath(bands, checks));
        }
        // Footprints too small for a band of their own take fewer, or none.
        for (int minNodes : {200, 1000, 100000}) {
            SCOPED_TRACE(minNodes);
            ExpectSameRun(single, RunPath(8, checks, "BULL 6,1.5,5", 0, minNodes));
        }
    }
}

// The wide loop of the common case against the node-by-node rule: the same
// heights, paint, lines, screen points and step results, for the shapes it
// takes (ball, flat, torus, tapered ball) and those it leaves to the rule,
// with and without checks and the view, on one band and on several.
TEST_F(CutPoolTest, WideLoopCutsAsTheNodeRule) {
    const char* tools[] = {"BALL 6,5",         "FLAT 6,5",         "BULL 6,1.5,5", "BULL 8,-1,5",
                           "TAPERBALL 1.5,10,8", "VERTICAL 6,1,5", "OVAL 6,1,1,5"};
    for (const char* tool : tools) {
        for (int checks : {CHECKS_NONE, CHECKS_NO_HOLDER, CHECKS_ALL}) {
            for (int batch : {0, 1}) {
                for (int bands : {0, 3}) {
                    SCOPED_TRACE(std::string(tool) + " checks " + std::to_string(checks) + " batch " +
                                 std::to_string(batch) + " bands " + std::to_string(bands));
                    gNodeByNodeOnly = 1;
                    const RunRecord rule = RunPath(bands, checks, tool, batch);
                    gNodeByNodeOnly = 0;
                    // Every run of nodes by the wide loop, then only the long ones.
                    gWideLoopMinNodes = 1;
                    ExpectSameRun(rule, RunPath(bands, checks, tool, batch));
                    gWideLoopMinNodes = 8;
                    ExpectSameRun(rule, RunPath(bands, checks, tool, batch));
                    gWideLoopMinNodes = WIDE_LOOP_MIN_NODES;
                    // The path must cut: the comparison is not of two untouched grids.
                    EXPECT_NE(rule.heights, RunPath(bands, checks, "BALL 1,1", batch).heights);
                    ExpectSameRun(rule, RunPath(bands, checks, tool, batch));
                }
            }
        }
    }
}

// Positions handed to the pool's threads ahead of the caller, their rows
// shared by one band or several (each a thread's, or the caller's while it
// waits), leave what the calling thread alone leaves, however many pile up
// before their results are taken (past the queue's length too) and however
// the split changes between them; positions that may raise a check or a
// contact are cut on the calling thread after those before them.
TEST_F(CutPoolTest, PositionsCutAheadLeaveWhatTheCallerAloneLeaves) {
    const struct {
        const char* name;
        int nodesPerBand, splitCycle;
    } kSplits[] = {{"by footprint", CUT_AHEAD_NODES_PER_BAND, 0}, {"every band", 0, 0}, {"changing", 0, 5}};
    for (int checks : {CHECKS_NO_HOLDER, CHECKS_ALL}) {
        for (const char* tool : {"BULL 6,1.5,5", "BALL 6,5", "TAPERBALL 1.5,10,8"}) {
            for (int every : {1, 7, 1000}) {
                SCOPED_TRACE(std::string(tool) + " checks " + std::to_string(checks) + " every " +
                             std::to_string(every));
                const RunRecord single = RunPath(0, checks, tool, 1, 0, {false, every, 5});
                EXPECT_NE(single.state, STOCK_STATE_BLOCK);
                for (int bands : {2, 3, 8}) {
                    for (const auto& split : kSplits) {
                        SCOPED_TRACE(std::string(split.name) + " on " + std::to_string(bands));
                        ExpectSameRun(single, RunPath(bands, checks, tool, 1, 0,
                                                      {true, every, 5, split.nodesPerBand, split.splitCycle}));
                        if (checks == CHECKS_NO_HOLDER) {
                            EXPECT_GT(PositionsHandedAhead(), 150u);
                        }
                    }
                }
            }
        }
    }
}

// A footprint of a big ball on a fine grid (90,000 nodes) goes ahead too, its
// rows shared by every band (or by the one thread of a pool of two bands),
// and leaves what the caller alone leaves.
RunRecord RunBigBall(int bands) {
    ResetWorld();
    gBatchMode = 1;
    LoadToolTable("MAGAZINE 1\nBALL 30,20\n");
    gDefineSettings.threadncBands = bands;
    gDefineSettings.arborLevel = ARBOR_CHECK_NO;
    AllocWorkerArrays();
    MakeStock(401, 341, 0.1, 10);
    Select(1);
    StartCutThreads();
    AllowCutAhead(true, nullptr);
    for (int k = 0; k <= 24; ++k) CutAt(15 + 0.4 * k, 15 + 0.1 * k, 8 - 0.05 * k, 0.4, 0.1, -0.05);
    RunRecord rec;
    DrainCutAhead();
    RecordStep(rec);
    EndRun(rec);
    return rec;
}

TEST_F(CutPoolTest, BigFootprintsAreCutAheadToo) {
    const RunRecord single = RunBigBall(0);
    EXPECT_EQ(PositionsHandedAhead(), 0u);
    const RunRecord banded = RunBigBall(8);
    EXPECT_EQ(PositionsHandedAhead(), 25u);
    ExpectSameRun(single, banded);
    // A pool of one thread takes footprints this big as well.
    const RunRecord one = RunBigBall(2);
    EXPECT_EQ(PositionsHandedAhead(), 25u);
    ExpectSameRun(single, one);
}

// Bands whose threads cannot be created are cut by the thread that can be
// and by the caller while it waits: what is handed ahead still comes in.
TEST_F(CutPoolTest, BandsWithoutThreadsAreCutAheadByTheOthers) {
    const RunRecord single = RunPath(0, CHECKS_NO_HOLDER, "BALL 6,5", 1, 0, {false, 7, 3});
    for (int split : {0, 3}) {
        SCOPED_TRACE(split);
        SetWorkerThreadCreationLimit(1);
        ExpectSameRun(single, RunPath(8, CHECKS_NO_HOLDER, "BALL 6,5", 1, 0, {true, 7, 3, 0, split}));
        EXPECT_GT(PositionsHandedAhead(), 100u);
        SetWorkerThreadCreationLimit(-1);
    }
}

TEST_F(CutPoolTest, ThreadsThatCannotBeCreatedLeaveTheirBandsToTheCaller) {
    const RunRecord single = RunPath(0, CHECKS_ALL);
    SetWorkerThreadCreationLimit(1);
    ResetWorld();
    gDefineSettings.threadncBands = 4;
    AllocWorkerArrays();
    StartCutThreads();
    EXPECT_EQ(gCutPool.threadCount, 3);  // to be created with the first work handed out
    EnsureCutThreads();
    EXPECT_EQ(gCutPool.threadCount, 1);
    StopCutThreads();
    FreeWorkerArrays();
    SetWorkerThreadCreationLimit(1);
    ExpectSameRun(single, RunPath(4, CHECKS_ALL));
}

// A footprint of CUT_MIN_SPLIT_NODES nodes or more is split into pieces of at
// least CUT_MIN_NODES_PER_PIECE nodes, at most one a row and CUT_PIECES_PER_BAND a band; without pool threads the
// calling thread cuts it whole.
TEST_F(CutPoolTest, FootprintsSplitIntoPiecesWorthAHandOver) {
    ResetWorld();
    gDefineSettings.threadncBands = 4;
    AllocWorkerArrays();
    EXPECT_EQ(PiecesForFootprint(0, 99, 100), 1);  // threads not started
    StartCutThreads();
    ASSERT_EQ(gCutPool.threadCount, 3);
    static_assert(CUT_MIN_NODES_PER_PIECE == 768 && CUT_PIECES_PER_BAND == 4 && CUT_MIN_SPLIT_NODES == 2048);
    struct {
        int firstRow, lastRow;
        long long columns;
        int pieces;
    } cases[] = {
        {0, 9, 10, 1},       // 100 nodes: the caller alone
        {0, 99, 20, 1},      // 2000 nodes: too few to split at all
        {0, 99, 24, 3},      // 2400 nodes
        {5, 14, 1000, 10},   // one piece a row
        {0, 99, 200, 16},    // four a band
        {0, 99, 0, 1},       // no columns
    };
    for (const auto& c : cases)
        EXPECT_EQ(PiecesForFootprint(c.firstRow, c.lastRow, c.columns), c.pieces) << c.lastRow << " " << c.columns;
    StopCutThreads();
    FreeWorkerArrays();
}

TEST_F(CutPoolTest, StartsAndStopsAThousandTimes) {
    ResetWorld();
    gBatchMode = 1;
    LoadToolTable("MAGAZINE 1\nBALL 2,10\n");
    gDefineSettings.threadncBands = 4;
    AllocWorkerArrays();
    MakeStock(20, 20, 0.5, 10);
    Select(1);
    for (int k = 0; k < 1000; ++k) {
        StartCutThreads();
        ASSERT_EQ(gCutPool.threadCount, 3);
        CutAt(5, 5, 10 - 0.001 * k, 0, 0, -0.001);
        // A footprint this small stays on the caller: no thread was started.
        ASSERT_EQ(gCutPool.threadsStarted, 0);
        if (k % 2 == 1) EnsureCutThreads();  // and a pool whose threads run stops as well
        StopCutThreads();
        ASSERT_EQ(gCutPool.threadCount, 0);
    }
    EXPECT_FLOAT_EQ(Height(10, 10), 10 - 0.999f);
    FreeWorkerArrays();
}

}  // namespace
