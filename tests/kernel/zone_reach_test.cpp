#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kernel/cutting_profile.h"
#include "kernel/node_update.h"
#include "kernel/zone_reach.h"
#include "tool_world.h"

using namespace toolworld;

namespace {

class ZoneReachTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        MakeStock(21, 21, 0.5, 0.0);
        gDefineSettings.arborLevel = ARBOR_CHECK_YES;
    }
    void TearDown() override { Reset(); }
};

// Pot 3's length record and holder, then the tool selected.
struct ZoneTool {
    const char* name;
    ToolRecord tool;
    ToolLengthRecord length;
    ArborRecord arbor;
};

ToolLengthRecord Length(int kind, float projection, float neck, float taper, float a, float b, float shank) {
    ToolLengthRecord l;
    l.kind = kind;
    l.projectionLength = projection;
    l.neckLength = neck;
    l.taperLength = taper;
    l.angleA = a;
    l.angleB = b;
    l.shankDiameter = shank;
    return l;
}

ArborRecord Arbor(int kind, std::initializer_list<float> diameters, std::initializer_list<float> heights,
                  std::initializer_list<int> divisions = {}) {
    ArborRecord a;
    a.defined = 1;
    a.kind = kind;
    int k = 0;
    for (float d : diameters) a.diameters[k++] = d;
    k = 0;
    for (float h : heights) a.heights[k++] = h;
    a.stepCount = k;
    k = 0;
    for (int d : divisions) a.divisions[k++] = d;
    return a;
}

// The lowest point the zones beyond the flute limit are given is no higher
// than any of their heights, walked outward in steps of 0.01 mm from the
// flute to beyond the holder, for shanks wider than the flute (straight,
// necked, tapering in and out) and holders of each kind; and it is that of
// the lowest zone, so the proof gives nothing away where it need not.
TEST_F(ZoneReachTest, TheZonesFloorIsTheLowestOfTheirHeights) {
    const ZoneTool tools[] = {
        {"plain", PlainTool(TOOL_BALL, 6, 30, 3), Length(LENGTH_KIND_LENGTH, 60, 0, 0, 0, 0, 0), ArborRecord{}},
        {"length2", PlainTool(TOOL_FLAT, 10, 20), Length(LENGTH_KIND_LENGTH2, 60, 25, 5, 0, 0, 16), ArborRecord{}},
        {"length3", PlainTool(TOOL_BALL, 6, 10, 3), Length(LENGTH_KIND_LENGTH3, 60, 20, 5, 10, 30, 12),
         ArborRecord{}},
        {"length3 narrowing", PlainTool(TOOL_BALL, 6, 10, 3), Length(LENGTH_KIND_LENGTH3, 60, 20, 5, -10, -30, 12),
         ArborRecord{}},
        {"arbor", PlainTool(TOOL_FLAT, 10, 20), Length(LENGTH_KIND_LENGTH, 30, 0, 0, 0, 0, 0),
         Arbor(ARBOR_KIND_ARBOR, {40, 63}, {50, 80})},
        {"arbor2", PlainTool(TOOL_FLAT, 10, 20), Length(LENGTH_KIND_LENGTH, 30, 0, 0, 0, 0, 0),
         Arbor(ARBOR_KIND_ARBOR2, {40, 0, 63}, {50, 10, 80})},
        {"arbor3", PlainTool(TOOL_FLAT, 10, 20), Length(LENGTH_KIND_LENGTH2, 40, 25, 5, 0, 0, 16),
         Arbor(ARBOR_KIND_ARBOR3, {30, 20, 40, 50}, {4, 10, 20}, {1, 0, 1})},
    };
    for (const ZoneTool& t : tools) {
        SCOPED_TRACE(t.name);
        gToolTable.lengths[3] = t.length;
        gToolTable.arbors[3] = t.arbor;
        Select(3, t.tool);
        NodeRule R;
        PrepareToolShape(R);
        R.tip = 0;
        R.cornerCentreZ = gToolProfile.cornerCentreHeight;
        const ToolProfile& p = R.p;
        const double floor = ZonesFloorAboveTip(R);
        ASSERT_FALSE(std::isnan(floor));
        const bool anyZone = p.shankLimitSq > p.fluteLimitSq || R.arborDefined;
        EXPECT_EQ(std::isinf(floor), !anyZone);
        double lowest = INFINITY;
        const double outer = std::max({p.shankRadius, p.arborRadius, p.cuttingRadius}) + 1;
        for (double r = p.cuttingRadius; r <= outer; r += 0.01) {
            const double r2 = r * r;
            if (r2 <= p.fluteLimitSq) continue;
            double z;
            if (r2 <= p.shankLimitSq)
                z = ShankEnvelopeHeight(R, r2, r);
            else if (!(R.arborDefined && r2 <= p.arborLimitSq && ArborEnvelopeHeight(R, r2, r, z)))
                continue;
            EXPECT_GE(z, floor - 1e-9) << "at " << r;
            lowest = std::min(lowest, z);
        }
        // Out of reach from a tip just above the stock's top less the floor.
        if (anyZone) {
            EXPECT_NEAR(floor, lowest, 0.1);  // the walk's first step past the flute may climb a steep neck
            EXPECT_TRUE(ZonesStayAbove(R, 1e-3 - floor, 0.0));
            EXPECT_FALSE(ZonesStayAbove(R, -1e-3 - floor, 0.0));
        }
    }
}

}  // namespace
