#include <gtest/gtest.h>

#include <cmath>

#include "kernel/radius_mill_cutter.h"
#include "tool_world.h"

using namespace toolworld;

namespace {

// RADIUS 20, 4, 2: radius 10, ring at 6 from the axis, flat face out to
// e = 10 - 4 - sqrt(12) at 2 above the tip.
constexpr float kD = 20, kR = 4, kF = 2;
const double kRing = kD / 2 - kR;
const double kFace = kD / 2 - kR - std::sqrt(kR * kR - (kR - kF) * (kR - kF));

// The radius mill's outline at distance r above a tip at tip.
float Outline(double r, double tip) {
    if (r <= kFace) return static_cast<float>(tip + kF);
    const double u = kRing - r;
    return static_cast<float>(tip + kR - std::sqrt(std::max(0.0, kR * kR - u * u)));
}

class RadiusMillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        MakeStock(31, 31, 1.0, 10.0);
        Select(1, RadiusMill(kD, kR, kF));
    }
    void TearDown() override { Reset(); }
};

}  // namespace

TEST_F(RadiusMillTest, ProfileHasItsFaceAndRing) {
    EXPECT_NEAR(gToolProfile.radiusMillCentreLimitSq, kFace * kFace, 1e-5);
    EXPECT_DOUBLE_EQ(gToolProfile.cornerCentreOffset, kRing);
    EXPECT_DOUBLE_EQ(gToolProfile.cornerCentreHeight, kR);
    EXPECT_DOUBLE_EQ(gToolProfile.bottomLimitSq, kRing * kRing);
}

TEST_F(RadiusMillTest, AboveTheStockNothingChanges) {
    CutAt(15, 15, 10.5);
    EXPECT_EQ(gCutResult.materialRemoved, 0);
    EXPECT_EQ(gCutResult.cutDirectionSummary, -1);
    EXPECT_EQ(Height(15, 15), 10.0f);
    EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK);
}

TEST_F(RadiusMillTest, FlatFaceAndRingAlongARow) {
    gBatchMode = 0;
    CutAt(15, 15, 5);
    EXPECT_LE(gDirtyRect.minX, gDirtyRect.maxX);  // the cut nodes were reprojected
    EXPECT_EQ(gCutResult.materialRemoved, 1);
    EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);
    // Inside the face the node stands at tip + f, on the ring at the tip,
    // beyond it the arc rises to tip + r at the tool radius.
    EXPECT_EQ(Height(15, 15), 7.0f);
    EXPECT_EQ(Height(17, 15), 7.0f);
    EXPECT_EQ(Height(13, 15), 7.0f);
    EXPECT_EQ(Height(21, 15), 5.0f);
    EXPECT_EQ(Height(9, 15), 5.0f);
    EXPECT_EQ(Height(15, 21), 5.0f);
    for (int i = 0; i <= 30; ++i) {
        const double r = std::fabs(i - 15.0);
        const float expected = r <= 10 ? std::min(10.0f, Outline(r, 5)) : 10.0f;
        EXPECT_FLOAT_EQ(Height(i, 15), expected) << i;
    }
    EXPECT_FLOAT_EQ(Height(18, 19), Outline(5.0, 5));  // off the row: full distance
    EXPECT_EQ(Paint(15, 15) & PAINT_PEN_MASK, PAINT_PEN_CODES[1]);
}

// Inside the ring the envelope falls outward, so a node lower than the face
// an earlier node was cut to is still cut down to the arc.
TEST_F(RadiusMillTest, NodesInsideTheRingAreEvaluatedBelowAnEarlierEnvelope) {
    // Columns 16 and 17 are cut to the face at 7; 18 already lies below the
    // arc; 19 is lower than the face but above the arc at 4.
    for (int i : {18, 12}) Height(i, 15) = 6.0f;
    for (int i : {19, 11}) Height(i, 15) = 6.5f;
    CutAt(15, 15, 5);
    EXPECT_EQ(Height(18, 15), 6.0f);
    EXPECT_FLOAT_EQ(Height(19, 15), Outline(4, 5));
    EXPECT_FLOAT_EQ(Height(11, 15), Outline(4, 5));
    EXPECT_LT(Height(19, 15), 6.0f);
}

// A step along +X: in the trailing (left) half-row a node at least the ring
// offset across the path and less than the step behind the tool is measured
// across the path alone; nearer the path, farther behind, and in the right
// half-row the full distance counts.
TEST_F(RadiusMillTest, TrailingDistanceOfASweptStep) {
    const double step = 2.0;
    CutAt(15, 15, 5, step, 0, 0);
    struct Case {
        int i, j;
        double r;
    } cases[] = {
        {14, 22, 7.0},                 // across 7 >= 6, 1 behind: across only
        {15, 8, 7.0},                  // on the axis column, across 7
        {14, 18, std::sqrt(10.0)},     // across 3 < 6: full distance
        {13, 22, std::sqrt(53.0)},     // 2 behind, not less than the step: full
        {16, 22, std::sqrt(50.0)},     // right half-row: full
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Height(c.i, c.j), Outline(c.r, 5)) << c.i << "," << c.j;
    EXPECT_EQ(Height(12, 15), 10.0f);  // behind the previous position: outside the footprint
}

TEST_F(RadiusMillTest, TrailingRowsOfAYSweep) {
    CutAt(15, 15, 5, 0, 3.0, 0);
    EXPECT_FLOAT_EQ(Height(22, 14), Outline(7.0, 5));                 // behind, across 7
    EXPECT_FLOAT_EQ(Height(22, 16), Outline(std::sqrt(50.0), 5));     // ahead: full
    EXPECT_FLOAT_EQ(Height(17, 14), Outline(std::sqrt(5.0), 5));      // across 2 < 6: full
    EXPECT_EQ(Height(15, 11), 10.0f);                                  // behind the previous position
}

TEST_F(RadiusMillTest, ChipWidthOutputKeepsTheFaceAndYesCutsIt) {
    gDefineSettings.chipWidthCheck = TOOL_CHECK_OUTPUT;
    CutAt(15, 15, 5);
    EXPECT_EQ(Height(15, 15), 10.0f);  // inside the face: painted, not lowered
    EXPECT_EQ(Height(17, 15), 10.0f);
    EXPECT_EQ(Paint(15, 15) & PAINT_PEN_MASK, PAINT_PEN_CODES[1]);
    EXPECT_FLOAT_EQ(Height(18, 15), Outline(3, 5));  // outside the face: cut
    EXPECT_DOUBLE_EQ(gToolRequirement.requiredCentreHeight, 3.0);
    EXPECT_EQ(gCutResult.chipHit, 0);
    EXPECT_EQ(gCutResult.materialRemoved, 1);

    SetUp();
    gDefineSettings.chipWidthCheck = TOOL_CHECK_YES;
    CutAt(15, 15, 5);
    EXPECT_EQ(Height(15, 15), 7.0f);
    EXPECT_EQ(gCutResult.chipHit, 1);
    EXPECT_EQ(gStockGrid.markState, 2);
    EXPECT_NE(Paint(14, 14) & PAINT_PENKI, 0);
    EXPECT_DOUBLE_EQ(gToolRequirement.requiredCentreHeight, 0.0);
}

TEST_F(RadiusMillTest, VolumeWhenWantedCountsBorderRowsHalf) {
    gOptimisingRun = 1;
    MakeStock(11, 11, 1.0, 10.0);
    Select(1, RadiusMill(kD, kR, kF));
    CutAt(0, 0, 9.5);  // only the face and the arc near the corner reach the stock
    double expected = 0;
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) {
            const double r = std::hypot(i, j);
            if (r > 10) continue;
            const double cut = 10.0 - std::min(10.0f, Outline(r, 9.5));
            expected += cut * (i == 0 || i == 10 ? 0.5 : 1) * (j == 0 || j == 10 ? 0.5 : 1);
        }
    EXPECT_NEAR(gCutResult.removedVolume, expected, 1e-4);
    EXPECT_GT(gCutResult.removedVolume, 0);
}

// A rapid move 1.5 into the stock with a tool clearance of 0.5: the face
// (moved inward by the clearance) clears the stock near the axis, the arc
// shifted by the clearance touches it from sqrt(8) out to sqrt(90).
TEST_F(RadiusMillTest, ClearanceTestAlongTheShiftedOutline) {
    gDefineSettings.toolClearanceMode = CLEARANCE_VALUE;
    gDefineSettings.toolClearance = 0.5;
    ComputeClearanceRadii();
    gNcBlock.motion = MOTION_RAPID;
    CutAt(15, 15, 8.5);
    EXPECT_EQ(gCutResult.contact, CONTACT_TOUCHING);
    EXPECT_NEAR(gContact.minRadius, std::sqrt(8.0), 1e-9);
    EXPECT_NEAR(gContact.maxRadius, std::sqrt(90.0), 1e-9);
    EXPECT_EQ(Height(15, 15), 10.0f);               // the face stays above the stock
    EXPECT_EQ(Height(21, 15), 8.5f);                // the ring cuts: a rapid interference
    EXPECT_EQ(gStockGrid.markState, 2);
}
