#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "kernel/cut_results.h"
#include "kernel/envelope_row.h"
#include "kernel/kernel_variant.h"
#include "kernel/stock_grid.h"

namespace {

// The wide loops against the rule they stand for, node by node, where their
// vectors meet the ends of a run: runs of every length about a vector's,
// starting anywhere in a row, with heights on, just above and just below
// their envelope, and heights that are not numbers.

float Around(float z, int kind) {
    switch (kind % 5) {
        case 0: return z;
        case 1: return std::nextafter(z, std::numeric_limits<float>::infinity());
        case 2: return std::nextafter(z, -std::numeric_limits<float>::infinity());
        case 3: return std::numeric_limits<float>::quiet_NaN();
        default: return z + 1.0f;
    }
}

// Each case on every instruction set the machine has: each gives the same
// bytes as the rule.
class EnvelopeRow : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_TRUE(SetKernelVariant(GetParam())); }
    void TearDown() override { ResetKernelVariant(); }
};

struct Row {
    std::vector<double> coords;
    std::vector<float> heights, zf;
    std::vector<uint8_t> paint;
    std::vector<int32_t> lines;
};

Row MakeRow(int nodes, int seed) {
    Row r;
    for (int i = 0; i < nodes; ++i) {
        r.coords.push_back(i * 0.1);
        r.zf.push_back(static_cast<float>(std::sin(i * 0.37 + seed) * 2.0));
        r.heights.push_back(Around(r.zf.back(), i * 7 + seed));
        r.paint.push_back(static_cast<uint8_t>((i * 53 + seed) & 0xFF));
        r.lines.push_back(-1);
    }
    return r;
}

TEST_P(EnvelopeRow, LowersExactlyTheNodesAboveTheirEnvelope) {
    constexpr int kNodes = 100;
    struct Mode {
        bool vertical, penOnly, lines;
        double crossX, crossY;
    } modes[] = {
        {false, false, true, 1.0, 0.5},   // the cross product changes sign along the row
        {false, false, false, 0.0, 0.0},  // zero everywhere: no direction bits
        {true, false, true, 0.0, 0.0},    // a step without XY motion
        {false, true, false, -1.0, 2.0},  // the fast engine's pen code alone
    };
    for (const Mode& mode : modes) {
        for (int first : {0, 3, 17}) {
            for (int count = 1; count <= 70; ++count) {
                SCOPED_TRACE(std::to_string(first) + " " + std::to_string(count) + " " +
                             std::to_string(mode.crossX));
                Row row = MakeRow(kNodes, count);
                Row want = row;
                PlainCutPaint q;
                q.toolX = 3.05;
                q.dy = 0.7;
                q.crossX = mode.crossX;
                q.crossY = mode.crossY;
                q.vertical = mode.vertical;
                q.penOnly = mode.penOnly;
                q.penCode = 0x05;
                q.cutLines = mode.lines ? row.lines.data() : nullptr;
                q.cutLineValue = 42;
                std::vector<uint8_t> codes(count + 16, 0xAB);
                const float* zf = row.zf.data() + first;
                unsigned wantSeen = 0;
                std::vector<uint8_t> wantCodes(count);
                for (int k = 0; k < count; ++k) {
                    const int node = first + k;
                    wantCodes[k] = CUT_DIR_NOT_CUT;
                    if (!(zf[k] < want.heights[node])) continue;
                    const double cross = q.crossX * q.dy - q.crossY * (q.toolX - row.coords[node]);
                    int code = CUT_DIR_NONE;
                    uint8_t bits = 0;
                    if (mode.vertical) {
                        code = CUT_DIR_VERTICAL;
                        bits = PAINT_VERTICAL_CUT;
                    } else if (cross < 0) {
                        code = CUT_DIR_UP;
                        bits = PAINT_UP_CUT;
                    } else if (cross > 0) {
                        code = CUT_DIR_DOWN;
                        bits = PAINT_DOWN_CUT;
                    }
                    wantCodes[k] = static_cast<uint8_t>(code);
                    wantSeen |= 1u << code;
                    want.heights[node] = zf[k];
                    want.paint[node] =
                        mode.penOnly ? q.penCode : static_cast<uint8_t>((want.paint[node] & 0x80) | bits | q.penCode);
                    if (mode.lines) want.lines[node] = 42;
                }
                const unsigned seen = LowerRowToEnvelope(q, row.coords.data(), zf, row.heights.data(),
                                                         row.paint.data(), first, count, codes.data());
                EXPECT_EQ(seen, wantSeen);
                // Heights compared as bits: a height that is not a number stays as it was.
                for (int i = 0; i < kNodes; ++i) {
                    EXPECT_EQ(std::memcmp(&row.heights[i], &want.heights[i], sizeof(float)), 0) << i;
                    EXPECT_EQ(row.paint[i], want.paint[i]) << i;
                    EXPECT_EQ(row.lines[i], want.lines[i]) << i;
                }
                if (seen != 0) {
                    for (int k = 0; k < count; ++k) EXPECT_EQ(codes[k], wantCodes[k]) << k;
                }
            }
        }
    }
}

TEST_P(EnvelopeRow, FindsTheFirstAndLastNodeAboveFromEitherEnd) {
    constexpr int kNodes = 120;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int count = 1; count <= 80; ++count) {
        for (int first : {0, 5}) {
            // None above, one at each place, two far apart, and not-a-number
            // heights around them.
            std::vector<std::vector<int>> aboveSets = {{}};
            for (int k = 0; k < count; k += 3) aboveSets.push_back({k});
            for (int k = 0; k + 17 < count; k += 5) aboveSets.push_back({k, k + 17});
            for (const auto& above : aboveSets) {
                std::vector<float> heights(kNodes, 1.0f);
                for (int i = 0; i < kNodes; i += 4) heights[i] = nan;
                heights[first + count] = 9.0f;  // outside the run
                if (first > 0) heights[first - 1] = 9.0f;
                for (int k : above) heights[first + k] = 2.5f;
                int lo = -1, hi = -1;
                const bool found = FindNodesAbove(heights.data(), first, count, 2.0f, lo, hi);
                SCOPED_TRACE(std::to_string(count) + " " + std::to_string(first) + " " + std::to_string(above.size()));
                ASSERT_EQ(found, !above.empty());
                if (!found) continue;
                EXPECT_EQ(lo, first + above.front());
                EXPECT_EQ(hi, first + above.back());
            }
        }
    }
}

// A ball's whole row against its envelope taken at every node: the nodes
// within the flute limit that stand above it are lowered to it, those on it
// or a step of rounding below it are not, however the rows and the tool
// point fall on the grid.
TEST_P(EnvelopeRow, BallRowsLowerTheNodesAboveTheirEnvelope) {
    constexpr int kNodes = 100;
    std::vector<double> coords(kNodes);
    for (int i = 0; i < kNodes; ++i) coords[i] = i * 0.1;
    for (double toolX : {3.05, 3.0, 2.987654321, 0.4, 9.7}) {
        for (double dy : {0.0, 0.1, 1.3, 2.95, 2.9999}) {
            for (int distance : {ENVELOPE_FULL, ENVELOPE_COLUMN_ONLY}) {
                // Seeds 0-4 mix the kinds of height in every block; 5-7 give
                // every node the same: just above, on, just below.
                for (int seed = 0; seed < 8; ++seed) {
                    SCOPED_TRACE(std::to_string(toolX) + " " + std::to_string(dy) + " " + std::to_string(distance) +
                                 " " + std::to_string(seed));
                    EnvelopeRowShape s;
                    const double radius = 3.0;
                    s.toolX = toolX;
                    s.tip = 1.25 + (seed % 5) * 0.013;
                    s.cornerCentreZ = s.tip + radius;
                    s.bottomLimitSq = 0;
                    s.cornerLimitSq = s.fluteLimitSq = s.cornerRadiusSq = radius * radius;
                    s.cornerRadius = radius;
                    const double dy2 = dy * dy;
                    std::vector<float> zf(kNodes + 16);
                    CuttingEnvelopeRow(s, coords.data(), 0, kNodes, dy2, distance, 1, zf.data());
                    std::vector<float> heights(kNodes + 16);
                    for (int i = 0; i < kNodes; ++i) heights[i] = Around(zf[i], seed < 5 ? i * 3 + seed : seed - 5);
                    heights[30] = heights[31] = static_cast<float>(s.tip) + 5.0f;  // above the tip about the centre
                    std::vector<float> want = heights;
                    for (int i = 0; i < kNodes; ++i) {
                        const double dx = toolX - coords[i];
                        const double r2 = distance == ENVELOPE_FULL ? dx * dx + dy2 : dx * dx;
                        if (r2 <= s.fluteLimitSq && zf[i] < want[i]) want[i] = zf[i];
                    }
                    const std::vector<float> before = heights;
                    std::vector<uint8_t> paint(kNodes + 16, 0), codes(kNodes + 16);
                    std::vector<float> work(kNodes + 16);
                    PlainCutPaint q;
                    q.toolX = toolX;
                    q.dy = dy;
                    q.crossX = 1.0;
                    q.penCode = 0x01;  // a node lowered is painted
                    const int centre = static_cast<int>(std::trunc(toolX / 0.1));
                    const PlainWholeRowCut cut = CutPlainRow(s, q, coords.data(), heights.data(), paint.data(), kNodes,
                                                             0, centre, kNodes - 1, 1, dy2, distance, work.data(),
                                                             codes.data());
                    // Nothing to do is told as such where no node lies within the flute limit.
                    ASSERT_TRUE(cut.outcome == PLAIN_ROW_CUT || cut.outcome == PLAIN_ROW_NONE_ABOVE) << cut.outcome;
                    for (int i = 0; i < kNodes; ++i) {
                        EXPECT_EQ(std::memcmp(&heights[i], &want[i], sizeof(float)), 0)
                            << i << " " << heights[i] << " " << want[i];
                        EXPECT_EQ(paint[i] != 0, std::memcmp(&want[i], &before[i], sizeof(float)) != 0) << i;
                    }
                    // The same with the columns' squared distances taken once
                    // for the position, as the band cutter hands them in.
                    std::vector<double> dx2(kNodes);
                    std::vector<float> dx2f(kNodes);
                    for (int i = 0; i < kNodes; ++i) {
                        dx2[i] = (toolX - coords[i]) * (toolX - coords[i]);
                        dx2f[i] = static_cast<float>(dx2[i]);
                    }
                    s.dx2 = dx2.data();
                    s.dx2f = dx2f.data();
                    std::vector<float> again = before;
                    std::vector<uint8_t> paintAgain(kNodes + 16, 0);
                    CutPlainRow(s, q, coords.data(), again.data(), paintAgain.data(), kNodes, 0, centre, kNodes - 1, 1,
                                dy2, distance, work.data(), codes.data());
                    EXPECT_EQ(std::memcmp(again.data(), heights.data(), kNodes * sizeof(float)), 0);
                    EXPECT_EQ(paintAgain, paint);
                }
            }
        }
    }
}

// A grid of 90 x 90 nodes 0.1 apart under a ball of radius 3, cut a
// position at a time as a band cuts its rows: CutBallRows over the rows of
// the footprint first, first + step, ..., told the ball of the position
// before or not.
struct BallGrid {
    static constexpr int kNodes = 90;
    static constexpr double kPitch = 0.1, kRadius = 3.0;
    std::vector<double> coords = std::vector<double>(kNodes);
    std::vector<float> heights = std::vector<float>(kNodes * kNodes);
    std::vector<uint8_t> paint = std::vector<uint8_t>(kNodes * kNodes + 16, 0);
    std::vector<int32_t> lines = std::vector<int32_t>(kNodes * kNodes + 16, -1);

    explicit BallGrid(int seed) {
        for (int i = 0; i < kNodes; ++i) coords[i] = i * kPitch;
        for (int j = 0; j < kNodes; ++j)
            for (int i = 0; i < kNodes; ++i)
                heights[i + j * kNodes] = (i * 31 + j * 17 + seed) % 97 == 0
                                              ? std::numeric_limits<float>::quiet_NaN()
                                              : static_cast<float>(1.5 + 0.6 * std::sin(i * 0.21 + seed) *
                                                                             std::cos(j * 0.17));
    }

    // The ball's tip at (x, y, z); the rows of residue first mod step.
    BallRowsCut Cut(double x, double y, double z, int residue, int step, int line, const BallBefore* before,
                    BallBefore& after) {
        EnvelopeRowShape s;
        s.toolX = x;
        s.tip = z;
        s.cornerCentreZ = z + kRadius;
        s.bottomLimitSq = 0;
        s.cornerLimitSq = s.fluteLimitSq = s.cornerRadiusSq = kRadius * kRadius;
        s.cornerRadius = kRadius;
        const int lo = std::max(0, static_cast<int>(std::ceil((x - kRadius) / kPitch)));
        const int hi = std::min(kNodes - 1, static_cast<int>(std::floor((x + kRadius) / kPitch)));
        std::vector<double> dx2(kNodes);
        std::vector<float> dx2f(kNodes);
        for (int i = lo; i <= hi; ++i) {
            dx2[i] = (x - coords[i]) * (x - coords[i]);
            dx2f[i] = static_cast<float>(dx2[i]);
        }
        s.dx2 = dx2.data();
        s.dx2f = dx2f.data();
        s.invPitch = 1 / kPitch;
        s.cornerRisesFromTip = BallCornerRisesFromTip(s);
        BallRowsJob job;
        job.shape = &s;
        job.paint.toolX = x;
        job.paint.crossX = 0.3;
        job.paint.crossY = -0.7;
        job.paint.penCode = 0x01;
        job.paint.cutLineValue = line;
        job.coords = coords.data();
        job.heights = heights.data();
        job.paintLayer = paint.data();
        job.cutLines = lines.data();
        job.nx = kNodes;
        job.toolY = y;
        job.rangeLo = lo;
        job.centre = std::clamp(static_cast<int>(std::floor(x / kPitch)), lo, hi - 1);
        job.rangeHi = hi;
        const int rowLo = std::max(0, static_cast<int>(std::ceil((y - kRadius) / kPitch)));
        job.lastRow = std::min(kNodes - 1, static_cast<int>(std::floor((y + kRadius) / kPitch)));
        job.step = step;
        job.before = before;
        const int first = rowLo + ((residue - rowLo) % step + step) % step;
        const BallRowsCut cut = CutBallRows(job, first);
        EXPECT_GT(cut.next, job.lastRow) << "a row left to the row-by-row cut";
        after = BallBefore{x, y, s.cornerCentreZ, s.tip, s.cornerRadiusSq, s.fluteLimitSq, s.bottomLimitSq,
                           first, job.lastRow, lo, hi};
        return cut;
    }
};

// A ball's rows cut knowing the ball they were cut with at the position
// before leave the same bytes as cut afresh, and tell the same cuts: on paths
// that go up and steeply down, along either axis and across, back, not at
// all, or by less than the rounding; on a tool point on a node or between;
// with every row or every third.
TEST_P(EnvelopeRow, BallRowsKnowingTheBallBeforeCutAsAfresh) {
    struct Point {
        double x, y, z;
    };
    std::vector<std::vector<Point>> paths(7);
    for (int k = 0; k <= 40; ++k)  // along X, down at twice the step, then up
        paths[0].push_back({2.5 + 0.1 * k, 4.4, k <= 20 ? 1.4 - 0.2 * k : -2.6 + 0.15 * (k - 20)});
    for (int k = 0; k <= 40; ++k)  // back along X by an odd step, down by about the margin
        paths[1].push_back({6.3 - 0.013 * k, 4.05, 1.2 - (k % 2 ? 9e-7 : 1.1e-6) * k});
    for (int k = 0; k <= 40; ++k)  // along Y, level, then down
        paths[2].push_back({4.5, 3.0 + 0.05 * k, k < 20 ? 1.0 : 1.0 - 0.05 * (k - 20)});
    for (int k = 0; k <= 40; ++k)  // across, on nodes
        paths[3].push_back({3.0 + 0.1 * k, 3.0 + 0.1 * k, 1.1 - 0.02 * k});
    for (int k = 0; k <= 40; ++k)  // standing still, down and up and the same again
        paths[4].push_back({4.45, 4.55, k % 10 < 5 ? 1.0 - 0.01 * (k % 10) : 1.0 - 0.01 * (10 - k % 10)});
    for (int k = 0; k <= 40; ++k)  // by less than the rounding of a coordinate
        paths[5].push_back({4.2 + 1e-12 * k, 4.6 - 1e-13 * k, 0.9 - 1e-13 * k});
    for (int k = 0; k <= 40; ++k)  // to and fro about a column and a row at one height: its nodes as near both
        paths[6].push_back({k % 2 ? 4.45 : 4.55, k % 4 < 2 ? 4.37 : 4.43, 1.0 - 0.003 * (k / 4)});
    for (size_t path = 0; path < paths.size(); ++path) {
        for (int step : {1, 3}) {
            SCOPED_TRACE("path " + std::to_string(path) + " step " + std::to_string(step));
            BallGrid fresh(static_cast<int>(path)), known(static_cast<int>(path));
            BallBefore before, after;
            for (size_t k = 0; k < paths[path].size(); ++k) {
                const Point& p = paths[path][k];
                const int line = static_cast<int>(k) + 1;
                const BallRowsCut a = fresh.Cut(p.x, p.y, p.z, 1, step, line, nullptr, after);
                const BallRowsCut b = known.Cut(p.x, p.y, p.z, 1, step, line, k > 0 ? &before : nullptr, after);
                before = after;
                ASSERT_EQ(std::memcmp(fresh.heights.data(), known.heights.data(), fresh.heights.size() * sizeof(float)),
                          0)
                    << "position " << k;
                ASSERT_EQ(fresh.paint, known.paint) << "position " << k;
                ASSERT_EQ(fresh.lines, known.lines) << "position " << k;
                auto told = [](const BallRowsCut& c) {
                    return std::tuple(c.removed, c.codeMask, c.firstRow, c.lastRow, c.firstCode, c.lastCode);
                };
                EXPECT_EQ(told(a), told(b)) << "position " << k;
            }
        }
    }
}

// What the ball before is taken for: a node behind the tool that it has cut
// is not looked at again. One raised above both balls afterwards stays so
// where the rows are told of the ball before, and is cut where they are not.
TEST_P(EnvelopeRow, BallRowsPassOverTheNodesTheBallBeforeLeftBehind) {
    BallGrid fresh(0), known(0);
    BallBefore before, after;
    fresh.Cut(4.0, 4.5, 1.0, 0, 1, 1, nullptr, before);
    known.Cut(4.0, 4.5, 1.0, 0, 1, 1, nullptr, before);
    const int behind = 20 + 45 * BallGrid::kNodes;  // (2.0, 4.5): 2.0 from the ball before, 2.3 from the next
    fresh.heights[behind] = known.heights[behind] = 100.0f;
    fresh.Cut(4.3, 4.5, 1.0, 0, 1, 2, nullptr, after);
    known.Cut(4.3, 4.5, 1.0, 0, 1, 2, &before, after);
    EXPECT_LT(fresh.heights[behind], 100.0f);
    EXPECT_EQ(known.heights[behind], 100.0f);
    // Ahead of the tool and across its path the nodes are cut all the same.
    const int ahead = 60 + 45 * BallGrid::kNodes, across = 46 + 20 * BallGrid::kNodes;
    for (BallGrid* g : {&fresh, &known}) g->heights[ahead] = g->heights[across] = 100.0f;
    fresh.Cut(4.6, 4.5, 1.0, 0, 1, 3, nullptr, before);
    known.Cut(4.6, 4.5, 1.0, 0, 1, 3, &after, before);
    EXPECT_EQ(fresh.heights[ahead], known.heights[ahead]);
    EXPECT_LT(known.heights[ahead], 100.0f);
    EXPECT_EQ(fresh.heights[across], known.heights[across]);
    EXPECT_LT(known.heights[across], 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Variants, EnvelopeRow, ::testing::ValuesIn(MachineKernelVariants()),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(KernelVariantName(info.param)); });

}  // namespace
