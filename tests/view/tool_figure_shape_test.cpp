#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/stock_grid.h"
#include "run/program_modes.h"
#include "view/overlay_test_tool.h"
#include "view/view_services.h"

namespace {

struct P {
  double r, h;
};

class ToolShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetOverlayInputs();
    ResetViewServices();
    ResetStockGridGlobals();
    gBatchMode = 0;
    gStockGrid.pitch = 1.0;
  }
  void TearDown() override {
    ResetViewServices();
    ResetOverlayInputs();
    gBatchMode = 0;
  }
  static std::vector<P> Profile() {
    std::vector<P> out;
    for (int j = 0; j < gToolShape.profileCount; ++j)
      out.push_back({gToolShape.profileRadius[j], gToolShape.profileHeight[j]});
    return out;
  }
};

void ExpectProfile(const std::vector<P>& expected) {
  ASSERT_EQ(gToolShape.profileCount, static_cast<int>(expected.size()));
  for (size_t j = 0; j < expected.size(); ++j) {
    EXPECT_NEAR(gToolShape.profileRadius[j], expected[j].r, 1e-9) << "point " << j;
    EXPECT_NEAR(gToolShape.profileHeight[j], expected[j].h, 1e-9) << "point " << j;
  }
}

}  // namespace

// A flat end mill without a length record ends 6 radii above the tip; a
// vertical mill starts its meridians at its inner bottom edge.
TEST_F(ToolShapeTest, PlainMillsWithoutLengthOrHolder) {
  UseTool(MakeToolRecord(TOOL_FLAT, 10, 0, 20));
  ExpectProfile({{0, 0}, {5, 0}, {5, 20}, {5, 30}});
  EXPECT_EQ(gToolShape.shankStart, 3);
  EXPECT_EQ(gToolShape.arborStart, 4);
  EXPECT_EQ(gToolShape.pointCount, 4 * 36);

  ToolRecord vertical = MakeToolRecord(TOOL_VERTICAL, 10, 0, 20);
  vertical.edgeWidth = 2;
  UseTool(vertical);
  ExpectProfile({{0, 0}, {3, 0}, {5, 0}, {5, 20}, {5, 30}});
}

// A ball's corner follows its sphere in chords of the grid pitch (at least 5);
// the outline turns every point about the axis in 10 degree steps.
TEST_F(ToolShapeTest, BallCornerAndTurnedOutline) {
  UseTool(MakeToolRecord(TOOL_BALL, 10, 5, 20));
  std::vector<P> expected{{0, 0}};
  for (int k = 1; k <= 5; ++k) expected.push_back({double(k), 5.0 - std::sqrt(std::max(0.0, 25.0 - k * k))});
  expected.push_back({5, 20});
  expected.push_back({5, 30});
  ExpectProfile(expected);
  const int j = 3;  // radius 3
  for (int l : {0, 9, 20}) {
    EXPECT_NEAR(gToolShape.outlineX[j * 36 + l], 3 * std::cos(l * M_PI / 18), 1e-12);
    EXPECT_NEAR(gToolShape.outlineY[j * 36 + l], 3 * std::sin(l * M_PI / 18), 1e-12);
  }
}

// With a projection length and an ARBOR holder the top point stands at the
// holder base and every step is a cylinder from the previous step's top.
TEST_F(ToolShapeTest, HolderStepsAboveTheProjectionLength) {
  const ToolLengthRecord len = MakeLength(LENGTH_KIND_LENGTH, 40);
  const ArborRecord arbor = MakeArbor(ARBOR_KIND_ARBOR, {20, 30}, {10, 15});
  UseTool(MakeToolRecord(TOOL_FLAT, 10, 0, 20), len, arbor);
  ExpectProfile({{0, 0}, {5, 0}, {5, 20}, {5, 40}, {10, 40}, {10, 50}, {15, 50}, {15, 65}});
  EXPECT_EQ(gToolShape.shankStart, 3);
  EXPECT_EQ(gToolShape.arborStart, 4);

  // Without the holder the top point is the projection length.
  UseTool(MakeToolRecord(TOOL_FLAT, 10, 0, 20), len);
  ExpectProfile({{0, 0}, {5, 0}, {5, 20}, {5, 40}});
}

// Nothing is built while the buffers are not there (batch mode never makes them).
TEST_F(ToolShapeTest, NoBuffersNoShape) {
  gBatchMode = 1;
  UseTool(MakeToolRecord(TOOL_FLAT, 10, 0, 20));
  EXPECT_TRUE(gToolShape.profileRadius.empty());
  EXPECT_EQ(gToolShape.profileCount, 0);
}

// ARBOR3 starts at its start diameter at the holder base; a linear step ends
// at the next diameter, a plain one keeps its own.
TEST_F(ToolShapeTest, Arbor3StepsWithALinearStep) {
  ArborRecord arbor = MakeArbor(ARBOR_KIND_ARBOR3, {16, 24, 40}, {10, 5});
  arbor.divisions[0] = 1;
  const ToolLengthRecord len = MakeLength(LENGTH_KIND_LENGTH, 30);
  UseTool(MakeToolRecord(TOOL_FLAT, 10, 0, 20), len, arbor);
  ExpectProfile({{0, 0}, {5, 0}, {5, 20}, {5, 30}, {8, 30}, {12, 40}, {12, 45}});
  EXPECT_EQ(gToolShape.arborStart, 4);
}
