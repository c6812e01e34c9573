#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "band_record.h"
#include "kernel/cut_ahead.h"
#include "kernel/cut_pool.h"
#include "sweep_support.h"
#include "view/stock_pick.h"

namespace {

using namespace sweeptest;

// A move of the fast engine's path: a line to `to`, or an arc.
struct SweepStep {
    int pot;
    int motion;
    std::array<double, 3> from, to;
    int plane = 17;  // arcs: the plane, centre, radius, start angle and sweep
    std::array<double, 3> centre{};
    double r = 0, theta0 = 0, sweep = 0;
};

// Every kind of sweep over a wavy stock: a plunge, sloped ball lines along X,
// along Y and in any direction, level lines along both axes and in any
// direction for a ball, a flat and a bull mill, arcs in the XY plane (a full
// circle among them) and a ball's arc in the ZX plane; a holder reaching the
// stock, a rapid move through it and radius-offset marks.
std::vector<SweepStep> SweepPath() {
    const int L = MOTION_LINEAR, R = MOTION_RAPID;
    std::vector<SweepStep> s = {
        {1, L, {10, 8, 12}, {10, 8, 8.2}},
        {1, L, {10, 8, 8.2}, {16, 8, 7.4}},
        {1, L, {16, 8, 7.4}, {16, 13, 8.5}},
        {1, L, {16, 13, 8.5}, {11, 10, 7.5}},
        {1, L, {11, 10, 7.5}, {4.5, 10, 7.5}},
        {1, L, {4.5, 10, 7.5}, {4.5, 4, 7.5}},
        {1, L, {4.5, 4, 7.5}, {12.2, 6.9, 7.8}},
        {2, L, {3, 12, 8.1}, {17, 12, 8.1}},
        {2, L, {17, 12, 8.1}, {6, 3.5, 8.1}},
        {3, L, {6, 3.5, 7.9}, {6, 13, 7.9}},
        {3, L, {6, 13, 7.9}, {15, 5, 7.9}},
        {4, L, {2, 9, -8}, {18, 9, -8}},  // the shank reaches the stock beside the path
        {2, R, {18, 2, 8.3}, {3, 14, 8.3}},  // a rapid through the stock marks
    };
    s.push_back({1, MOTION_CCW_ARC, {}, {}, 17, {10, 7.5, 7.6}, 4, 0.3, 2.5});
    s.push_back({2, MOTION_CW_ARC, {}, {}, 17, {9, 8, 7.7}, 3, 1.0, 2 * kPi});
    s.push_back({3, MOTION_CCW_ARC, {}, {}, 17, {11, 7, 7.4}, 5.5, 4.0, 1.7});
    s.push_back({1, MOTION_CCW_ARC, {}, {}, 18, {10, 7, 1.5}, 6.5, -0.8, 1.4});
    return s;
}

constexpr int kStepsWithOffsetMarks = 5;  // every fifth move marks its cut nodes' neighbours

// A run of the path on the given band count (0: no pool); minNodes 0 splits
// every sweep into as many pieces as its lines and the pool allow. ahead: the
// sweeps go to the bands cutting ahead, whatever their size; every > 0: only
// every every-th move's results are recorded, after those before are taken;
// aheadMinNodes: the fewest nodes of a sweep handed ahead (0: every sweep,
// however short its run between drains).
RunRecord RunSweeps(int bands, int minNodes, bool batch, int arborLevel, bool ahead = false, int every = 1,
                    int aheadMinNodes = 0, const std::vector<SweepStep>& path = SweepPath(),
                    int* mostBands = nullptr) {
    ResetWorld();
    gFastEngine = 1;
    gBatchMode = batch ? 1 : 0;
    LoadToolTable("MAGAZINE 1\nBALL 6,30\nMAGAZINE 2\nFLAT 6,30\nPEN 3\nMAGAZINE 3\nBULL 6,1.5,30\n"
                  "MAGAZINE 4\nFLAT 6,12\nLENGTH2 40,15,5,10\nARBOR 20,10\n");
    gDefineSettings.threadncBands = bands;
    gDefineSettings.arborLevel = arborLevel;
    gDefineSettings.interferenceLevel = 1;
    gController.radiusOffsetPenki = 1;
    gSweepMinNodesPerPiece = minNodes;
    AllocWorkerArrays();
    MakeStock(81, 61, 0.25, 10);
    for (int j = 0; j < 61; ++j)
        for (int i = 0; i < 81; ++i)
            gStockGrid.heights[i + j * 81] = static_cast<float>(8.5 + 1.2 * std::sin(i * 0.21) * std::cos(j * 0.17));
    gStockPick.watchedNode = 40 + 32 * 81;
    gStockPick.heightTest = 0;
    StartCutThreads();
    gCutAheadMinSweepNodes = aheadMinNodes;
    AllowCutAhead(ahead, nullptr);
    RunRecord rec;
    int index = 0;
    for (const SweepStep& s : path) {
        Select(s.pot);
        gNcReader.blockNo = ++index;
        gController.radiusOffsetAlarmSeen = index % kStepsWithOffsetMarks == 0;
        gCutResult.watchedNodeCut = 0;
        if (s.motion == MOTION_LINEAR || s.motion == MOTION_RAPID)
            SetLine(s.motion, s.from, s.to);
        else
            SetArc(s.plane, s.motion, s.centre, s.r, s.theta0, s.sweep);
        EXPECT_EQ(Sweep(batch ? RUN_MODE_CUT_AND_SHOW : RUN_MODE_SKIP_CUT), 0) << "move " << index;
        if (mostBands) *mostBands = std::max(*mostBands, CutAheadBandsInPlay());
        if (index % every != 0) continue;
        DrainCutAhead();
        RecordStep(rec);
    }
    AllowCutAhead(false, nullptr);
    gCutAheadMinSweepNodes = CUT_AHEAD_MIN_SWEEP_NODES;
    StopCutThreads();
    RecordGrid(rec);
    gSweepMinNodesPerPiece = SWEEP_MIN_NODES_PER_PIECE;
    FreeWorkerArrays();
    return rec;
}

class SweepBandsTest : public ::testing::Test {
protected:
    void TearDown() override {
        gSweepMinNodesPerPiece = SWEEP_MIN_NODES_PER_PIECE;
        gSweepWideLines = true;
        gSweepWideLineBytes = 64;
        ResetWorld();
    }
};

// Heights, paint, cut lines, screen points, flags, contact and the changed
// rectangle of every move are those of one thread, for every band count and
// split, in batch mode and in the view's skip-cut mode.
TEST_F(SweepBandsTest, SameResultsWhateverTheBandCount) {
    for (int arborLevel : {ARBOR_CHECK_CUT, ARBOR_CHECK_YES}) {
        for (bool batch : {true, false}) {
            SCOPED_TRACE(std::string(batch ? "batch" : "view") + " arbor level " + std::to_string(arborLevel));
            const RunRecord single = RunSweeps(0, 0, batch, arborLevel);
            // The path must cut and reach what the merge combines.
            double removed = 0, watched = 0, hits = 0;
            for (size_t k = 0; k < single.steps.size(); k += 31) {
                removed += single.steps[k + 7];
                hits += single.steps[k + 2] + single.steps[k + 3];
                watched += single.steps[k + 11];
            }
            EXPECT_GE(removed, 15);
            if (!batch) {
                EXPECT_GT(watched, 0);
            }
            if (arborLevel == ARBOR_CHECK_YES) {
                EXPECT_GT(hits, 0);
            }
            if (!batch) {
                EXPECT_NE(single.screen, std::vector<int16_t>(single.screen.size(), 0));
            }
            for (int bands : {1, 2, 3, 8}) {
                for (int minNodes : {0, 50, SWEEP_MIN_NODES_PER_PIECE}) {
                    SCOPED_TRACE(testing::Message() << bands << " bands, " << minNodes << " nodes a piece");
                    ExpectSameRun(single, RunSweeps(bands, minNodes, batch, arborLevel));
                }
            }
        }
    }
}

// Line sweeps handed to the bands cutting ahead (each band sweeping its rows
// of every move in order) leave what one thread leaves, however many pile up
// before their results are taken; sweeps that mark, arcs and lines along Y
// are cut on the calling thread after those before them.
TEST_F(SweepBandsTest, SweepsCutAheadLeaveWhatOneThreadLeaves) {
    for (int every : {1, 3, 1000}) {
        SCOPED_TRACE(every);
        const RunRecord single = RunSweeps(0, 0, true, ARBOR_CHECK_NO, false, every);
        for (int bands : {3, 8}) {
            SCOPED_TRACE(bands);
            ExpectSameRun(single, RunSweeps(bands, 0, true, ARBOR_CHECK_NO, true, every));
            EXPECT_GE(PositionsHandedAhead(), 6u);  // counted from the run's reset
        }
    }
}

// Level ball lines of a few hundred footprint nodes each (3 mm long at a
// 0.25 mm grid, 1.5 mm deep: about 600-900 nodes) are shared by a band for every
// CUT_AHEAD_SWEEP_NODES_PER_BAND nodes, as many as the pool's threads, from
// the first: one band alone fell behind the run, which then cut them itself
// at the drains. The stock and records are one thread's.
TEST_F(SweepBandsTest, SweepsOfAFewHundredNodesAreSharedByBands) {
    std::vector<SweepStep> path;
    for (int k = 0; k < 6; ++k) {
        const double x = 2 + 2.5 * k;
        path.push_back({1, MOTION_LINEAR, {x, 8 + 0.1 * k, 7.0}, {x + 3, 8 + 0.1 * k, 7.0}});
    }
    const RunRecord single = RunSweeps(0, 0, true, ARBOR_CHECK_NO, false, 1, 0, path);
    int most = 0;
    ExpectSameRun(single, RunSweeps(4, 0, true, ARBOR_CHECK_NO, true, 1, 0, path, &most));
    EXPECT_GE(PositionsHandedAhead(), 5u);
    EXPECT_EQ(most, 3);
}

// With the run's own limits, short runs of small sweeps between drains stay
// on the calling thread, and a small sweep after one handed out follows it
// to the bands: the same stock, marks and records as one thread whichever
// sweeps of the path are handed out.
TEST_F(SweepBandsTest, SweepsKeptFromShortRunsLeaveWhatOneThreadLeaves) {
    for (int every : {1, 2, 3, 1000}) {
        SCOPED_TRACE(every);
        const RunRecord single = RunSweeps(0, 0, true, ARBOR_CHECK_NO, false, every);
        for (int bands : {3, 8}) {
            SCOPED_TRACE(bands);
            ExpectSameRun(single,
                          RunSweeps(bands, 0, true, ARBOR_CHECK_NO, true, every, CUT_AHEAD_MIN_SWEEP_NODES));
        }
    }
}

// Sloped ball lines along X and along Y over a rough wavy stock: up and down,
// either way, short and long, shallow and steep, some ending on a node and
// one a grid's width long; a bull mill's too (its end circle is not its flute
// limit). With n the index of a move: every fifth marks its cut nodes'
// neighbours, every seventh is a rapid, the view's watched node lies on the
// path.
std::vector<SweepStep> SlopedAxisPath(std::mt19937& rng) {
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    std::vector<SweepStep> s;
    for (int n = 0; n < 120; ++n) {
        const bool alongX = n % 2 == 0;
        const double length = n % 9 == 0 ? uniform(0.01, 0.3) : n % 11 == 0 ? 19.5 : uniform(0.3, 12);
        const double rise = (n % 3 == 0 ? 1 : -1) * (n % 8 == 0 ? uniform(0.002, 0.02) : uniform(0.05, 4));
        std::array<double, 3> a{uniform(1, 19), uniform(1, 14), uniform(6.5, 9.5)};
        if (n % 4 == 1) a = {std::round(a[0] * 4) / 4, std::round(a[1] * 4) / 4, a[2]};  // on a node
        std::array<double, 3> b = a;
        (alongX ? b[0] : b[1]) += (n % 5 < 2 ? -1 : 1) * length;
        b[2] += rise;
        s.push_back({n % 13 == 6 ? 3 : 1, n % 7 == 3 ? MOTION_RAPID : MOTION_LINEAR, a, b});
    }
    return s;
}

// wideBytes 0: the walk node by node; else the widest vectors it may take.
RunRecord RunSlopedAxisLines(int wideBytes, bool batch, int nx) {
    ResetWorld();
    gFastEngine = 1;
    gBatchMode = batch ? 1 : 0;
    LoadToolTable("MAGAZINE 1\nBALL 6,30\nMAGAZINE 3\nBULL 6,1.5,30\n");
    gDefineSettings.interferenceLevel = 1;
    gController.radiusOffsetPenki = 1;
    gSweepWideLines = wideBytes > 0;
    gSweepWideLineBytes = wideBytes;
    MakeStock(nx, 61, 0.25, 10);
    std::mt19937 rough(7);
    for (int j = 0; j < 61; ++j)
        for (int i = 0; i < nx; ++i)
            gStockGrid.heights[i + j * nx] = static_cast<float>(8.5 + 1.2 * std::sin(i * 0.21) * std::cos(j * 0.17) -
                                                                (rough() % 4 == 0 ? 0.3 : 0.0));
    gStockPick.watchedNode = 40 + 30 * nx;
    gStockPick.heightTest = 0;
    RunRecord rec;
    std::mt19937 rng(20261219);
    int index = 0;
    for (const SweepStep& s : SlopedAxisPath(rng)) {
        Select(s.pot);
        gNcReader.blockNo = ++index;
        gController.radiusOffsetAlarmSeen = index % kStepsWithOffsetMarks == 0;
        gCutResult.watchedNodeCut = 0;
        SetLine(s.motion, s.from, s.to);
        EXPECT_EQ(Sweep(batch ? RUN_MODE_CUT_AND_SHOW : RUN_MODE_SKIP_CUT), 0) << "move " << index;
        RecordStep(rec);
    }
    RecordGrid(rec);
    gSweepWideLines = true;
    gSweepWideLineBytes = 64;
    return rec;
}

// The sloped ball's runs taken sixteen nodes at a time, in vectors of each
// width the processor has, leave what the walk node by node leaves, to the
// bit: heights, paint, cut lines, screen points, flags and the changed
// rectangle of every move (also on a line of 12 nodes, shorter than the
// vectors).
TEST_F(SweepBandsTest, WideSlopedBallRunsMatchTheWalk) {
    for (int nx : {81, 12}) {
        for (bool batch : {true, false}) {
            SCOPED_TRACE(testing::Message() << (batch ? "batch" : "view") << ", " << nx << " nodes a row");
            const RunRecord walked = RunSlopedAxisLines(0, batch, nx);
            double removed = 0, watched = 0;
            for (size_t k = 0; k < walked.steps.size(); k += 31) {
                removed += walked.steps[k + 7];
                watched += walked.steps[k + 11];
            }
            EXPECT_GE(removed, nx == 81 ? 60 : 10);
            if (!batch && nx == 81) {
                EXPECT_GT(watched, 0);
            }
            for (int bytes : {16, 32, 64}) {
                SCOPED_TRACE(testing::Message() << bytes << "-byte vectors");
                ExpectSameRun(walked, RunSlopedAxisLines(bytes, batch, nx));
            }
        }
    }
}

}  // namespace
