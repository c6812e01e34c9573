#include <gtest/gtest.h>

#include <cmath>

#include "cut_test_support.h"

namespace {

using namespace cuttest;

constexpr double kDeg = 0.0174532925199433;

const char* kTools =
    "MAGAZINE 1\nFLAT 10,30\n"
    "MAGAZINE 2\nBALL 10,30\n"
    "MAGAZINE 3\nBULL 10,2,30\n"
    "MAGAZINE 4\nTAPERBALL 2,10,40\n"
    "MAGAZINE 5\nCUTTER 10,4.9995,0,0,0,0,30\n"
    "MAGAZINE 6\nBULL 10,-2,30\n"
    "MAGAZINE 7\nOVALR 10,3,6,1,30\n"
    "MAGAZINE 8\nVERTICAL 10,2,30\n"
    "MAGAZINE 9\nFLAT 6,12\nLENGTH2 40,15,5,10\n"
    "MAGAZINE 10\nFLAT 6,12\nLENGTH3 40,15,5,10,30,12\n"
    "MAGAZINE 11\nFLAT 6,12\nLENGTH 40\nARBOR 20,10,30,15\n"
    "MAGAZINE 12\nFLAT 6,12\nLENGTH 40\nARBOR2 20,10,30,15\n"
    "MAGAZINE 13\nFLAT 6,12\nLENGTH 40\nARBOR3 20,10,0,24,15,2,30\n"
    "MAGAZINE 14\nFLAT 6,12\nLENGTH2A 40,15,5,10\n"
    "MAGAZINE 15\nFLAT 6,12\nLENGTH3A 40,15,5,10,0,12\n"
    "MAGAZINE 16\nBALL 10,30\nPEN 7\n"
    "MAGAZINE 17\nOVAL 10,3,3,30\n";

class ToolProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        MakeStock(11, 11, 1.0, 10);
        LoadToolTable(kTools);
    }
    void TearDown() override { ResetWorld(); }
};

struct ShapeCase {
    int pot;
    double bottomEnd, cornerEnd, cutting, cornerOffset, cornerHeight;
};

TEST_F(ToolProfileTest, CuttingPartOfEachShape) {
    const double s10 = std::sin(10 * kDeg), c10 = std::cos(10 * kDeg);
    const double taperR0 = 2 * (1 - s10) / c10;  // the TAPERBALL diameter, halved
    const ShapeCase cases[] = {
        {1, 5, 5, 5, 5, 0},                                   // flat: no corner, no flank
        {2, 0, 5, 5, 0, 5},                                   // ball: the corner centre on the axis
        {3, 3, 5, 5, 3, 2},                                   // bull nose
        {4, 0, 2 * c10, taperR0 + 40 * std::tan(10 * kDeg), 0, 2},  // corner ends at r cos S
        {5, 0, 5, 5, 0, 4.9995},                              // within 0.001 of a ball: a ball
        {6, 3, 5, 5, 3, 2},                                   // hollow corner: centre height from the record
        {8, 5, 5, 5, 5, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.pot);
        Select(c.pot);
        const ToolProfile& p = gToolProfile;
        EXPECT_NEAR(p.bottomEndRadius, c.bottomEnd, 1e-6);
        EXPECT_NEAR(p.cornerEndRadius, c.cornerEnd, 1e-6);
        EXPECT_NEAR(p.cuttingRadius, c.cutting, 1e-6);
        EXPECT_NEAR(p.cornerCentreOffset, c.cornerOffset, 1e-6);
        EXPECT_NEAR(p.cornerCentreHeight, c.cornerHeight, 1e-6);
        EXPECT_DOUBLE_EQ(p.fluteLimitSq, p.cuttingRadius * p.cuttingRadius);
        EXPECT_EQ(p.shankLimitSq, p.fluteLimitSq);  // no shank item
    }
    Select(8);
    EXPECT_DOUBLE_EQ(gToolProfile.chipLimitSq, 9.0);
    Select(3);
    EXPECT_EQ(gToolProfile.chipLimitSq, 0.0);
}

TEST_F(ToolProfileTest, TaperBallFlankMeetsTheCornerArc) {
    Select(4);
    const ToolProfile& p = gToolProfile;
    const double r = p.cornerEndRadius;
    const double arc = p.cornerCentreHeight - std::sqrt(p.cornerRadiusSq - r * r);
    EXPECT_NEAR(p.sideSlope * r + p.sideOffset, arc, 1e-6);  // the diameter is stored as a float
}

TEST_F(ToolProfileTest, OvalCornerTouchesTheEllipse) {
    Select(7);  // a = 6, b = 3, corner radius 1: the quartic
    const ToolProfile& p = gToolProfile;
    const double x = p.bottomEndRadius, a = 6, b = 3;
    ASSERT_GT(x, 4.0);
    ASSERT_LT(x, 5.0);
    EXPECT_EQ(p.bottomSlope, -1.0);
    EXPECT_DOUBLE_EQ(p.cornerCentreOffset, 4.0);
    const double ellipse = b * (1 - std::sqrt(1 - x * x / (a * a)));
    const double u = x - p.cornerCentreOffset;
    EXPECT_NEAR(p.cornerCentreHeight - std::sqrt(1 - u * u), ellipse, 1e-9);
    const double ellipseSlope = b * x / (a * a * std::sqrt(1 - x * x / (a * a)));
    EXPECT_NEAR(u / std::sqrt(1 - u * u), ellipseSlope, 1e-6);

    // A circular bottom takes the quadratic; a corner offset of the tool
    // radius leaves no corner at all.
    EXPECT_EQ(SolveOvalCornerTangent(3, 3, 1, 10), 0.0);
    const double circular = SolveOvalCornerTangent(6, 6, 1, 10);
    EXPECT_GT(circular, 4.0);
    EXPECT_LT(circular, 5.0);
    Select(17);
    EXPECT_EQ(gToolProfile.cornerRadius, 0.0);
    EXPECT_DOUBLE_EQ(gToolProfile.bottomEndRadius, 5.0);
}

TEST_F(ToolProfileTest, Shanks) {
    Select(9);
    EXPECT_DOUBLE_EQ(gToolProfile.shankRadius, 5.0);
    EXPECT_DOUBLE_EQ(gToolProfile.shankSlope, 2.5);
    EXPECT_DOUBLE_EQ(gToolProfile.shankLimitSq, 25.0);
    EXPECT_FLOAT_EQ(gCurrentTool.tool.fluteLength, 12.0f);

    Select(10);
    const double neckR = 3 + 5 * std::tan(10 * kDeg);
    EXPECT_NEAR(gToolProfile.neckRadius, neckR, 1e-9);
    EXPECT_NEAR(gToolProfile.shankSlope, 1 / std::tan(30 * kDeg), 1e-12);
    EXPECT_NEAR(gToolProfile.neckTop, (6 - neckR) / std::tan(30 * kDeg) + 5, 1e-9);

    Select(14);  // LENGTH2A raises the flute length to l2 + l3
    EXPECT_FLOAT_EQ(gCurrentTool.tool.fluteLength, 20.0f);

    // A shank angle of 0: the shank steps out at the top of the neck instead
    // of an infinite slope and flute length.
    Select(15);
    EXPECT_EQ(gToolProfile.shankSlope, 0.0);
    EXPECT_DOUBLE_EQ(gToolProfile.neckTop, 5.0);
    EXPECT_TRUE(std::isfinite(gCurrentTool.tool.fluteLength));
    EXPECT_FLOAT_EQ(gCurrentTool.tool.fluteLength, 20.0f);
}

TEST_F(ToolProfileTest, ArborKinds) {
    Select(11);
    const ToolProfile& p = gToolProfile;
    EXPECT_DOUBLE_EQ(p.arborStepRadius[1], 10);
    EXPECT_DOUBLE_EQ(p.arborStepRadius[2], 15);
    EXPECT_DOUBLE_EQ(p.arborStepHeight[1], 40);
    EXPECT_DOUBLE_EQ(p.arborStepHeight[2], 50);
    EXPECT_DOUBLE_EQ(p.arborTopHeight, 65);
    EXPECT_DOUBLE_EQ(p.arborLimitSq, 225);
    Select(12);
    EXPECT_DOUBLE_EQ(gToolProfile.arborRadius, 15);
    Select(13);  // ARBOR3: start diameters 20, 24, end diameter 30
    EXPECT_DOUBLE_EQ(gToolProfile.arborStepRadius[1], 10);
    EXPECT_DOUBLE_EQ(gToolProfile.arborStepRadius[2], 12);
    EXPECT_DOUBLE_EQ(gToolProfile.arborStepRadius[3], 15);
    EXPECT_DOUBLE_EQ(gToolProfile.arborLimitSq, 225);
    EXPECT_EQ(ArborStepLinear(2), 0);
    EXPECT_EQ(ArborStepLinear(3), 2);

    // A plug-in may hand over more steps than an arbor has: ten are used.
    gToolTable.arbors[11].stepCount = 25;
    Select(11);
    EXPECT_DOUBLE_EQ(gToolProfile.arborRadius, 15);
}

TEST_F(ToolProfileTest, ClearanceGrowthAndRadii) {
    gDefineSettings.arborClearanceMode = CLEARANCE_VALUE;
    gDefineSettings.arborClearance = 1.0;
    Select(11);
    EXPECT_DOUBLE_EQ(gToolProfile.arborStepRadius[1], 11);
    EXPECT_FLOAT_EQ(gCurrentTool.arbor.diameters[1], 32);
    EXPECT_FLOAT_EQ(gToolTable.arbors[11].diameters[1], 30);  // the table keeps its value
    SelectTool(11, 1, 0);                                     // no clearance pitch: nothing grows
    EXPECT_DOUBLE_EQ(gToolProfile.arborStepRadius[1], 10);
    Select(9);
    EXPECT_DOUBLE_EQ(gToolProfile.shankRadius, 6);  // LENGTH2: the shank grows too
    Select(14);
    EXPECT_DOUBLE_EQ(gToolProfile.shankRadius, 5);  // LENGTH2A: it does not

    gDefineSettings.arborClearanceMode = CLEARANCE_FROM_PITCH;
    EXPECT_FLOAT_EQ(GrowDiameterByClearance(10), static_cast<float>(2 * std::sqrt(36 + 0.25)));

    gDefineSettings.toolClearanceMode = CLEARANCE_FROM_PITCH;
    Select(9);
    const double grown = std::sqrt(16 + 0.25);
    EXPECT_NEAR(gToolProfile.toolClearance, grown - 3, 1e-12);
    EXPECT_NEAR(gToolProfile.grownCuttingRadius, grown, 1e-12);
    gFastEngine = 1;
    ComputeClearanceRadii();
    EXPECT_EQ(gToolProfile.toolClearance, 0.0);
}

TEST_F(ToolProfileTest, PensAttachmentsAndUndefinedPots) {
    Select(16);
    EXPECT_EQ(gCurrentTool.penCode, 14);
    gToolTable.pens[16] = 8;
    Select(16);
    EXPECT_EQ(gCurrentTool.penCode, PAINT_PENKI);
    gToolTable.pens[16] = 9;  // beyond the pen codes: the pen stays
    Select(16);
    EXPECT_EQ(gCurrentTool.pen, 8);
    EXPECT_EQ(gCurrentTool.penCode, PAINT_PENKI);

    gMachine.attachmentCount = 1;
    gAttachments[1].kind = ATTACHMENT_KIND_SQUARE;
    gAttachments[1].stepCount = 1;
    gAttachments[1].widths[0] = 60;
    gAttachments[1].heights[0] = 20;
    gMachine.initialAttachment = 1;
    Select(11);
    EXPECT_EQ(gCurrentTool.attachmentCheck, 1);
    EXPECT_DOUBLE_EQ(gToolProfile.attachmentOuterHalfWidth, 30);
    EXPECT_DOUBLE_EQ(gToolProfile.attachmentStepHeight[1], 85);
    gMachine.initialAttachment = 11;  // no such attachment: none
    Select(11);
    EXPECT_EQ(gCurrentTool.attachmentCheck, 0);

    Select(3);
    const double before = gToolProfile.cornerCentreOffset;
    Select(99);  // not defined: only the tool record changes
    EXPECT_EQ(gCurrentTool.tool.defined, 0);
    EXPECT_EQ(gToolProfile.cornerCentreOffset, before);
    Select(100000);  // not a pot of the table
    EXPECT_EQ(gCurrentTool.tool.defined, 0);
}

}  // namespace
