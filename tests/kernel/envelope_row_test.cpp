#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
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

INSTANTIATE_TEST_SUITE_P(Variants, EnvelopeRow, ::testing::ValuesIn(MachineKernelVariants()),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(KernelVariantName(info.param)); });

}  // namespace
