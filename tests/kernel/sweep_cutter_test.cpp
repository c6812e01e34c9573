#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "kernel/arc_sweep.h"
#include "sweep_support.h"
#include "view/stock_pick.h"

namespace {

using namespace sweeptest;

const char* kTools =
    "MAGAZINE 1\nBALL 10,30\n"
    "MAGAZINE 2\nFLAT 10,30\nPEN 3\n"
    "MAGAZINE 3\nBULL 10,2,30\n"
    // A flat mill with a tapered shank and a one-step holder 40 above the tip.
    "MAGAZINE 4\nFLAT 6,12\nLENGTH2 40,15,5,10\nARBOR 20,10\n"
    "MAGAZINE 5\nFLAT 0,30\n";

constexpr double kTop = 10;
constexpr int kMovesPerCase = 8;

class SweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        gBatchMode = 1;
        gFastEngine = 1;
        LoadToolTable(kTools);
        MakeStock(49, 49, 0.5, kTop);
    }
    void TearDown() override { ResetWorld(); }

    std::vector<float> Heights() const {
        return std::vector<float>(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
    }
    std::mt19937 rng_{20261218};
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
};

// Random lines of every kind, on a flat and on a rough stock, each checked
// node by node against the oracle.
TEST_F(SweepTest, LinesFollowTheOracle) {
    struct Case {
        const char* name;
        int pot;
        int kind;  // 0 along Y, 1 along X, 2 any direction
        bool sloped;
    } cases[] = {
        {"ball along Y", 1, 0, false},  {"flat along X", 2, 1, false},   {"bull any", 3, 2, false},
        {"flat any", 2, 2, false},      {"ball XZ slope", 1, 1, true},   {"ball YZ slope", 1, 0, true},
        {"ball any slope", 1, 2, true}, {"bull along Y", 3, 0, false},
    };
    for (const Case& c : cases) {
        Select(c.pot);
        for (int n = 0; n < kMovesPerCase; ++n) {
            SCOPED_TRACE(testing::Message() << c.name << " move " << n);
            RoughenStock(rng_, kTop, n % 2 ? 3.0 : 0.0);
            std::array<double, 3> a{Uniform(4, 20), Uniform(4, 20), Uniform(6, 9)};
            std::array<double, 3> b{Uniform(4, 20), Uniform(4, 20), a[2]};
            if (c.kind == 0) b[0] = a[0];
            if (c.kind == 1) b[1] = a[1];
            if (c.sloped) b[2] = a[2] + (n % 3 == 0 ? 1 : -1) * Uniform(0.5, 4);
            const auto before = Heights();
            const Path path = SetLine(n % 2 ? MOTION_RAPID : MOTION_LINEAR, a, b);
            EXPECT_EQ(Sweep(), 0);
            EXPECT_EQ(gCutResult.removedVolume, 0);
            Oracle oracle(path, gToolProfile.cuttingRadius);
            EXPECT_EQ(CompareWithOracle(before, oracle, true), 0);
        }
    }
}

// A planar line never cuts behind its start: the previous move's end did.
TEST_F(SweepTest, HalfDiscBehindTheStartIsUntouched) {
    for (int pot : {1, 2}) {
        Select(pot);
        const std::array<double, 3> start{12, 12, 8};
        for (double angle : {0.0, 0.5 * kPi, kPi, 1.5 * kPi, 0.3, 2.2, 4.0}) {
            RoughenStock(rng_, kTop, 0);
            SetLine(MOTION_LINEAR, start, {12 + 8 * std::cos(angle), 12 + 8 * std::sin(angle), 8});
            ASSERT_EQ(Sweep(), 0);
            int behind = 0, cut = 0;
            for (int j = 0; j < gStockGrid.ny; ++j)
                for (int i = 0; i < gStockGrid.nx; ++i) {
                    const double dx = gStockGrid.coords[i] - 12, dy = gStockGrid.coords[j] - 12;
                    const bool lowered = Height(i, j) < kTop;
                    cut += lowered;
                    if (dx * std::cos(angle) + dy * std::sin(angle) < -1e-9) {
                        ++behind;
                        EXPECT_FALSE(lowered) << pot << " " << angle << " node " << i << "," << j;
                    }
                }
            EXPECT_GT(behind, 100);
            EXPECT_GT(cut, 100);
        }
    }
}

// Random arcs in the XY plane for every tool, small radii (no hole in the
// annulus), full circles and arcs with a small gap included.
TEST_F(SweepTest, XyArcsFollowTheOracle) {
    for (int pot : {1, 2, 3}) {
        Select(pot);
        for (int n = 0; n < kMovesPerCase; ++n) {
            SCOPED_TRACE(testing::Message() << "pot " << pot << " arc " << n);
            RoughenStock(rng_, kTop, n % 2 ? 3.0 : 0.0);
            const double r = n == 0 ? 2.0 : Uniform(1, 9);
            const double sweep = n == 1 ? 2 * kPi : n == 2 ? 2 * kPi - 0.3 : Uniform(0.2, 2 * kPi - 0.2);
            const int motion = n % 3 ? MOTION_CCW_ARC : MOTION_CW_ARC;
            const std::array<double, 3> centre{Uniform(8, 16), Uniform(8, 16), 8};
            const double theta0 = Uniform(0, 2 * kPi);
            const Path path = SetArc(17, motion, centre, r, theta0, sweep);
            SCOPED_TRACE(testing::Message() << "centre " << centre[0] << "," << centre[1] << " r " << r << " from "
                                            << theta0 << " by " << sweep << " motion " << motion);
            const auto before = Heights();
            EXPECT_EQ(Sweep(), 0);
            Oracle oracle(path, gToolProfile.cuttingRadius);
            EXPECT_EQ(CompareWithOracle(before, oracle, n != 1), 0);
        }
    }
}

// Ball arcs in the two vertical planes, above and below their centres.
TEST_F(SweepTest, VerticalBallArcsFollowTheOracle) {
    Select(1);
    for (int plane : {18, 19}) {
        for (int n = 0; n < kMovesPerCase; ++n) {
            SCOPED_TRACE(testing::Message() << "G" << plane << " arc " << n);
            RoughenStock(rng_, kTop, n % 2 ? 3.0 : 0.0);
            const bool above = n % 4 < 2;
            const int motion = n % 2 ? MOTION_CW_ARC : MOTION_CCW_ARC;
            // Angles from the plane's first axis: above the centre means
            // cos > 0 in the ZX plane and sin > 0 in the YZ plane.
            double from, to;
            if (plane == 18) {
                from = above ? -1.3 : kPi - 1.3;
                to = above ? 1.3 : kPi + 1.3;
            } else {
                from = above ? 0.2 : kPi + 0.2;
                to = above ? kPi - 0.2 : 2 * kPi - 0.2;
            }
            const double t0 = Uniform(from, to), t1 = Uniform(from, to);
            const double lo = std::min(t0, t1), hi = std::max(t0, t1);
            if (hi - lo < 0.05) continue;
            const double r = above ? Uniform(5.5, 9) : Uniform(2, 9);
            const double theta0 = motion == MOTION_CCW_ARC ? lo : hi;
            const std::array<double, 3> centre{Uniform(9, 15), Uniform(9, 15), above ? Uniform(-2, 4) : Uniform(9, 13)};
            const Path path = SetArc(plane, motion, centre, r, theta0, hi - lo);
            const auto before = Heights();
            EXPECT_EQ(Sweep(), 0);
            Oracle oracle(path, gToolProfile.cuttingRadius);
            EXPECT_EQ(CompareWithOracle(before, oracle, false), 0);
        }
    }
}

TEST_F(SweepTest, ArcsTheSweepRefusesCutNothing) {
    Select(1);
    const auto before = Heights();
    struct Case {
        const char* name;
        int plane, motion;
        double r, theta0, sweep, cz;
    } cases[] = {
        {"ZX arc over the far X point", 18, MOTION_CCW_ARC, 6, 1.0, 1.2, 9},
        {"YZ arc turning back in Y", 19, MOTION_CW_ARC, 6, 3.5, 1.0, 9},
        {"ZX full circle", 18, MOTION_CCW_ARC, 6, 0.3, 2 * kPi, 9},
        {"XY arc starting on its centre", 17, MOTION_CCW_ARC, 0.0005, 0, 1, 9},
        {"ZX arc of no angle", 18, MOTION_CCW_ARC, 6, 0.5, 0, 9},
        {"ZX arc above its centre, smaller than the ball", 18, MOTION_CCW_ARC, 3, -0.5, 1.0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetArc(c.plane, c.motion, {12, 12, c.cz}, c.r, c.theta0, c.sweep);
        EXPECT_EQ(Sweep(), -1);
        EXPECT_EQ(Heights(), before);
        EXPECT_EQ(gCutResult.materialRemoved, 0);
        EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK);
    }
    // A helix, and a vertical arc of a tool that is not a ball.
    SetArc(17, MOTION_CCW_ARC, {12, 12, 8}, 6, 0, 1);
    gNcBlock.end[2] = 7;
    EXPECT_EQ(Sweep(), -1);
    Select(2);
    SetArc(18, MOTION_CCW_ARC, {12, 12, 4}, 6, -0.5, 1);
    EXPECT_EQ(Sweep(), -1);
    EXPECT_EQ(Heights(), before);
}

// The same arc split at the point farthest along X sweeps as two arcs.
TEST_F(SweepTest, SplitZxArcIsSweptAsTwoHalves) {
    Select(1);
    const std::array<double, 3> centre{12, 12, 4};
    const auto before = Heights();
    // From angle 0.4 through pi/2 (farthest along X) to pi/2 + 0.8: the
    // halves lie above and below the centre.
    const Path upper = SetArc(18, MOTION_CCW_ARC, centre, 6, 0.4, kPi / 2 - 0.4);
    EXPECT_EQ(Sweep(), 0);
    const auto middle = Heights();
    Oracle first(upper, 5);
    EXPECT_EQ(CompareWithOracle(before, first, false), 0);
    const Path lower = SetArc(18, MOTION_CCW_ARC, centre, 6, kPi / 2, 0.8);
    EXPECT_EQ(Sweep(), 0);
    Oracle second(lower, 5);
    EXPECT_EQ(CompareWithOracle(middle, second, false), 0);
}

TEST_F(SweepTest, NegativeStartRadiusIsWrittenBackPositive) {
    Select(2);
    const Path path = SetArc(17, MOTION_CCW_ARC, {12, 12, 8}, 6, 0.2, 2.0);
    const auto before = Heights();
    NcBlock& b = gNcBlock;
    const double sd[2] = {b.startDirection[0], b.startDirection[1]}, ed[2] = {b.endDirection[0], b.endDirection[1]};
    b.startRadius = b.endRadius = -6;
    for (int k = 0; k < 3; ++k) {
        b.startDirection[k] = -b.startDirection[k];
        b.endDirection[k] = -b.endDirection[k];
    }
    EXPECT_EQ(Sweep(), 0);
    EXPECT_EQ(b.startRadius, 6);
    EXPECT_EQ(b.endRadius, 6);
    EXPECT_EQ(b.startDirection[0], sd[0]);
    EXPECT_EQ(b.startDirection[1], sd[1]);
    EXPECT_EQ(b.endDirection[0], ed[0]);
    EXPECT_EQ(b.endDirection[1], ed[1]);
    Oracle oracle(path, 5);
    EXPECT_EQ(CompareWithOracle(before, oracle, true), 0);
}

// What a sweep reports: no volume, the cut state, the pen code as the whole
// paint byte, the cut line numbers.
TEST_F(SweepTest, ResultsAndPaintOfASweep) {
    Select(2);
    std::memset(gStockGrid.paint, 0xFF, gStockGrid.nodeCount);
    gNcReader.blockNo = 77;
    gCutResult.removedVolume = 5;
    gCutResult.lengthHit = gCutResult.chipHit = gCutResult.attachmentHit = 1;
    SetLine(MOTION_LINEAR, {5, 12, 8}, {18, 12, 8});
    EXPECT_EQ(Sweep(RUN_MODE_CUT_AND_SHOW), 0);
    EXPECT_EQ(gCutResult.materialRemoved, 1);
    EXPECT_EQ(gCutResult.removedVolume, 0);
    EXPECT_EQ(gCutResult.removedMoment, 0);
    EXPECT_EQ(gCutResult.lengthHit + gCutResult.chipHit + gCutResult.attachmentHit, 0);
    EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);
    EXPECT_EQ(Height(20, 24), 8.0f);
    EXPECT_EQ(Paint(20, 24), gCurrentTool.penCode);
    EXPECT_EQ(gCurrentTool.penCode, 6);
    ASSERT_NE(gStockGrid.cutLineNumbers, nullptr);
    EXPECT_EQ(gStockGrid.cutLineNumbers[20 + 24 * 49], 77);
    EXPECT_EQ(Paint(20, 40), 0xFF);
}

TEST_F(SweepTest, MovesThatCutNothing) {
    struct Case {
        const char* name;
        int pot;
        std::array<double, 3> a, b;
    } cases[] = {
        {"above the stock", 2, {5, 5, 10.5}, {15, 15, 10.2}},
        {"shorter than 0.0001 in XY", 2, {5, 5, 8}, {5.00004, 5.00003, 8}},
        {"no motion", 2, {5, 5, 8}, {5, 5, 8}},
        {"off the grid", 2, {40, 40, 8}, {60, 50, 8}},
        {"a tool of diameter 0", 5, {5, 5, 8}, {15, 12, 8}},
        {"a ball rising without XY motion", 1, {5, 5, 6}, {5, 5, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.pot);
        const auto before = Heights();
        SetLine(MOTION_LINEAR, c.a, c.b);
        EXPECT_EQ(Sweep(), 0);
        EXPECT_EQ(Heights(), before);
        EXPECT_EQ(gCutResult.materialRemoved, 0);
        EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK);
    }
    // A ball plunging straight down leaves its end position.
    Select(1);
    const Path path = SetLine(MOTION_LINEAR, {12, 12, 9}, {12, 12, 6});
    const auto before = Heights();
    EXPECT_EQ(Sweep(), 0);
    Oracle oracle(path, 5);
    EXPECT_EQ(CompareWithOracle(before, oracle, true), 0);
    EXPECT_EQ(Height(24, 24), 6.0f);
}

// Beyond the cutting radius the shank and the holder cut under ARBOR CHECK
// CUT and above; CUT marks only the node itself, YES raises the flags.
TEST_F(SweepTest, HolderZonesUnderCutAndYes) {
    StockGrid& g = gStockGrid;
    for (int level : {ARBOR_CHECK_CUT, ARBOR_CHECK_YES}) {
        SCOPED_TRACE(level);
        MakeStock(49, 49, 0.5, 50);
        gDefineSettings.arborLevel = level;
        Select(4);
        SetLine(MOTION_LINEAR, {4, 12, 2}, {20, 12, 2});
        EXPECT_EQ(Sweep(), 0);
        // Across the path at 2 (flute), 4 (shank taper) and 7 (holder, 40 up).
        EXPECT_EQ(Height(24, 20), 2.0f);
        EXPECT_LT(Height(24, 16), 50.0f);
        EXPECT_EQ(Height(24, 10), 42.0f);
        EXPECT_EQ(Height(24, 3), 50.0f);  // beyond the holder
        const uint8_t pen = gCurrentTool.penCode;
        if (level == ARBOR_CHECK_CUT) {
            EXPECT_EQ(Paint(24, 20), pen);
            EXPECT_EQ(Paint(24, 16), pen | PAINT_PENKI);
            EXPECT_EQ(Paint(24, 10), pen | PAINT_PENKI);
            EXPECT_EQ(gCutResult.taperHit + gCutResult.arborHit, 0);
            EXPECT_EQ(g.markState, 0);
        } else {
            EXPECT_EQ(gCutResult.taperHit, 1);
            EXPECT_EQ(gCutResult.arborHit, 1);
            EXPECT_EQ(g.markState, 2);
            EXPECT_EQ(Paint(24, 3) & PAINT_PENKI, PAINT_PENKI);  // beside a holder node
            EXPECT_EQ(Paint(24, 2) & PAINT_PENKI, 0);
            EXPECT_NEAR(gContact.maxRadius, 10, 1e-9);
            EXPECT_NEAR(gContact.maxRadiusHeight, 40, 1e-6);  // over the end's tip
        }
    }
}

// The sweep's envelope is the per-position cutter's: a plunge cut position by
// position leaves every node at GetToolEnvelopeHeightSq of its distance.
TEST_F(SweepTest, EnvelopeMatchesThePerPositionCutter) {
    gDefineSettings.arborLevel = ARBOR_CHECK_CUT;
    for (int pot : {1, 2, 3, 4}) {
        SCOPED_TRACE(pot);
        gFastEngine = 0;
        MakeStock(49, 49, 0.5, 50);
        Select(pot);
        CutAt(12, 12, 3, 0, 0, -1);
        const ToolProfile& p = gToolProfile;
        const double reach = pot == 4 ? 10 : p.cuttingRadius;
        for (int j = 0; j < 49; ++j)
            for (int i = 0; i < 49; ++i) {
                const double r2 = std::pow(i * 0.5 - 12, 2) + std::pow(j * 0.5 - 12, 2);
                if (r2 > reach * reach) continue;
                const double z = GetToolEnvelopeHeightSq(3, 3 + p.cornerCentreHeight, r2);
                EXPECT_EQ(Height(i, j), std::min(50.0, z)) << i << "," << j;
                EXPECT_EQ(z, GetToolEnvelopeHeight(3, 3 + p.cornerCentreHeight, std::sqrt(r2), r2));
            }
    }
}

TEST_F(SweepTest, RapidThroughTheStockMarksEveryCutNode) {
    Select(2);
    gDefineSettings.interferenceLevel = 1;
    SetLine(MOTION_RAPID, {5, 12, 8}, {18, 12, 8});
    EXPECT_EQ(Sweep(), 0);
    EXPECT_EQ(Paint(20, 24), gCurrentTool.penCode | PAINT_PENKI);
    EXPECT_EQ(gStockGrid.markState, 0);
    // An arc never marks.
    MakeStock(49, 49, 0.5, kTop);
    gNcBlock.feed = gDefineSettings.rapidFeedrate;
    SetArc(17, MOTION_CCW_ARC, {12, 12, 8}, 5, 0, 1.5);
    EXPECT_EQ(Sweep(), 0);
    EXPECT_EQ(gCutResult.materialRemoved, 1);
    for (int k = 0; k < gStockGrid.nodeCount; ++k) EXPECT_EQ(gStockGrid.paint[k] & PAINT_PENKI, 0);
}

// Outside batch mode: the skip-cut mode starts the changed rectangle afresh
// and grows it, the cut-and-show mode leaves it and the screen points alone;
// the watched node and the radius-offset marks.
TEST_F(SweepTest, ViewRecordsAndMarksOutsideBatchMode) {
    gBatchMode = 0;
    Select(2);
    gStockPick.watchedNode = 20 + 24 * 49;
    gStockPick.heightTest = 0;
    const DirtyRect sentinel{1, 2, 3, 4};
    gDirtyRect = sentinel;
    const std::vector<int16_t> screen(gStockGrid.screenXY, gStockGrid.screenXY + 2 * gStockGrid.nodeCount);
    SetLine(MOTION_LINEAR, {5, 12, 8}, {18, 12, 8});
    EXPECT_EQ(Sweep(RUN_MODE_CUT_AND_SHOW), 0);
    EXPECT_EQ(gDirtyRect.maxX, sentinel.maxX);
    EXPECT_EQ(gDirtyRect.minY, sentinel.minY);
    EXPECT_EQ(std::vector<int16_t>(gStockGrid.screenXY, gStockGrid.screenXY + 2 * gStockGrid.nodeCount), screen);
    EXPECT_EQ(gCutResult.watchedNodeCut, 1);
    EXPECT_EQ(Paint(20, 24), gCurrentTool.penCode);

    MakeStock(49, 49, 0.5, kTop);
    gDirtyRect = sentinel;
    gController.radiusOffsetPenki = gController.radiusOffsetAlarmSeen = 1;
    EXPECT_EQ(Sweep(RUN_MODE_SKIP_CUT), 0);
    EXPECT_LE(gDirtyRect.minX, gDirtyRect.maxX);
    EXPECT_LE(gDirtyRect.minY, gDirtyRect.maxY);
    EXPECT_NE(gDirtyRect.maxX, sentinel.maxX);
    EXPECT_EQ(Paint(20, 24), gCurrentTool.penCode | PAINT_PENKI);
    EXPECT_EQ(gStockGrid.markState, 0);
}

// The move is taken in the grid frame: the work origin and the stock origin
// move it, the tool's length shift lowers it; the same cut results.
TEST_F(SweepTest, WorkOriginStockOriginAndShiftPlaceTheMove) {
    const double wo[3] = {3, -2, 1.5}, origin[2] = {-4, 2.5}, shift = 0.75;
    struct Case {
        const char* name;
        int pot, plane, motion;
        std::array<double, 3> a, b;  // line ends, or the arc's centre in a
        double r, theta0, sweep;
    } cases[] = {
        {"planar line", 2, 17, MOTION_LINEAR, {5, 6, 8}, {17, 14, 8}, 0, 0, 0},
        {"sloped ball line", 1, 17, MOTION_LINEAR, {5, 6, 9}, {17, 14, 7}, 0, 0, 0},
        {"XY arc", 3, 17, MOTION_CW_ARC, {12, 12, 8}, {}, 6, 1.0, 2.0},
        {"ZX arc", 1, 18, MOTION_CCW_ARC, {12, 12, 3}, {}, 6, -1.0, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> plain;
        for (int pass = 0; pass < 2; ++pass) {
            MakeStock(49, 49, 0.5, kTop);
            Select(c.pot);
            // Program coordinates of the grid point q.
            std::array<double, 3> off{0, 0, 0};
            for (double& w : gWorkOrigin) w = 0;
            if (pass == 1) {
                gStockGrid.originX = origin[0];
                gStockGrid.originY = origin[1];
                for (int k = 0; k < 3; ++k) gWorkOrigin[k] = wo[k];
                gCurrentTool.shift = static_cast<float>(shift);
                off = {origin[0] - wo[0], origin[1] - wo[1], shift - wo[2]};
            }
            auto program = [&](std::array<double, 3> q) {
                for (int k = 0; k < 3; ++k) q[k] += off[k];
                return q;
            };
            if (c.r == 0)
                SetLine(c.motion, program(c.a), program(c.b));
            else
                SetArc(c.plane, c.motion, program(c.a), c.r, c.theta0, c.sweep);
            ASSERT_EQ(Sweep(), 0);
            EXPECT_EQ(gCutResult.materialRemoved, 1);
            if (pass == 0) {
                plain = Heights();
                continue;
            }
            const auto moved = Heights();
            for (int k = 0; k < gStockGrid.nodeCount; ++k) ASSERT_NEAR(moved[k], plain[k], 1e-4) << k;
        }
    }
}

}  // namespace
