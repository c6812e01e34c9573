/*
 * Turns stocks about an axis while they are loaded and compares the resulting height grid with
 * sections worked out by hand. SetRotation fills the global rotation that the loader and the point
 * and vector functions read, so it comes before each of those calls. Turned heights are sampled on
 * a new grid of the same pitch, keeping the upper side of the turned solid; a quarter turn can
 * therefore change the node counts. Refusals leave the old stock in place, while a lack of memory
 * for the turned grid leaves none.
 */
#include "stock/dmf_rotary.h"

#include <cmath>
#include <cstdlib>

#include "definitions/settings.h"
#include "dmf_bytes.h"
#include "run/program_modes.h"
#include "stock/dmf_file.h"
#include "stock_test_support.h"

namespace {

class DmfRotaryTest : public StockTest {
 protected:
  TempFolder folder;
};

// Sine and cosine are stored beside the angle and must belong to it. At 90 degrees the cosine
// comes out near 0 but not exactly 0, which is why turned values are compared with a tolerance.
void SetRotation(int axis, double degrees, double cx, double cy, double cz) {
  gRotaryLoad.pending = 1;
  gRotaryLoad.axis = axis;
  gRotaryLoad.angle = degrees;
  gRotaryLoad.sine = std::sin(degrees * 0.0174532925199433);
  gRotaryLoad.cosine = std::cos(degrees * 0.0174532925199433);
  gRotaryLoad.centre[0] = cx;
  gRotaryLoad.centre[1] = cy;
  gRotaryLoad.centre[2] = cz;
}

// Rows of nx heights over X, the same relief in every one of ny rows, pitch 1,
// origin (0, 0), bottom 0.
std::string WriteRelief(const TempFolder& folder, const std::vector<float>& row, int ny) {
  DmfBytes file;
  file.Header(static_cast<int>(row.size()), ny, 1.0, 0.0, 1, 0, 0.0, 0.0);
  for (int j = 0; j < ny; ++j)
    for (float h : row) file.F32(h);
  // Level code 1 in the header calls for one paint byte per node after all the heights. The paint
  // is not 0, so a test can tell whether it was dropped.
  for (size_t k = 0; k < row.size() * ny; ++k) file.U8(PAINT_PENKI);
  file.Trailer().F32(0.0f);
  const std::string path = folder.File("relief.dmf");
  WriteFileBytes(path, file.bytes);
  return path;
}

void ExpectHeightsNear(const std::vector<float>& expected) {
  // The size is checked first because the loop indexes the grid by the expected length. A failed
  // ASSERT leaves just this helper, and the calling test goes on.
  ASSERT_EQ(gStockGrid.nodeCount, static_cast<int>(expected.size()));
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(gStockGrid.heights[k], expected[k], 1e-5) << k;
}

}  // namespace

TEST_F(DmfRotaryTest, NoTurnGivesTheSourceBackWithHeightsOnly) {
  SetRotation(ROTARY_AXIS_Y, 0.0, 0.0, 0.0, 0.0);
  const std::string path = WriteRelief(folder, {2, 4, 4}, 2);
  ASSERT_EQ(LoadRotaryDmfStock(path), 1);
  EXPECT_EQ(gStockGrid.nx, 3);
  EXPECT_EQ(gStockGrid.ny, 2);
  ExpectHeightsNear({2, 4, 4, 2, 4, 4});
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);
  EXPECT_EQ(gStockGrid.paint[0], 0);  // a turned stock carries heights only
  EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, 0.0);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, 4.0);
  EXPECT_DOUBLE_EQ(gStockGrid.maxX, 2.0);
}

TEST_F(DmfRotaryTest, AQuarterTurnKeepsTheUpperSideOfEverySection) {
  // The section (0,0) (0,2) (1,4) (2,4) (2,0) turned to x' = z, z' = -x: its
  // upper side is flat at 0 up to x' = 2, then falls to -1 at x' = 4.
  const std::vector<float> turned = {0, 0, 0, -0.5f, -1};
  {
    SetRotation(ROTARY_AXIS_Y, 90.0, 0.0, 0.0, 0.0);
    ASSERT_EQ(LoadRotaryDmfStock(WriteRelief(folder, {2, 4, 4}, 2)), 1);
    // The turned section spans x' from 0 to 4, so three nodes become five at pitch 1, while the
    // count along the axis stays at 2.
    EXPECT_EQ(gStockGrid.nx, 5);
    EXPECT_EQ(gStockGrid.ny, 2);
    std::vector<float> both = turned;
    both.insert(both.end(), turned.begin(), turned.end());
    ExpectHeightsNear(both);
    EXPECT_NEAR(gStockGrid.originX, 0.0, 1e-9);
    // The old far side at x = 2 becomes the lowest point, z' = -2, and so the new bottom.
    EXPECT_NEAR(gStockGrid.bottomZ, -2.0, 1e-9);
    EXPECT_NEAR(gStockGrid.baseZ, -2.0, 1e-9);
    EXPECT_NEAR(gStockGrid.topZ, 0.0, 1e-9);
  }
  {
    // The same relief along Y, turned about X the other way round: each column
    // is walked one segment per row read.
    ResetStockTestState();
    // At -90 degrees about X, y' = z and z' = -y, which gives the same profile as before, now
    // along Y.
    SetRotation(ROTARY_AXIS_X, -90.0, 0.0, 0.0, 0.0);
    DmfBytes file;
    file.Header(2, 3, 1.0, 0.0, 0, 0, 0.0, 0.0);
    for (float h : {2.0f, 4.0f, 4.0f}) file.F32(h).F32(h);
    file.Trailer().F32(0.0f);
    WriteFileBytes(folder.File("column.dmf"), file.bytes);
    ASSERT_EQ(LoadRotaryDmfStock(folder.File("column.dmf")), 1);
    EXPECT_EQ(gStockGrid.nx, 2);
    EXPECT_EQ(gStockGrid.ny, 5);
    std::vector<float> columns;
    // Both columns carry the same relief, so each value of the profile appears twice in a row of
    // the grid.
    for (float h : turned) columns.insert(columns.end(), {h, h});
    ExpectHeightsNear(columns);
  }
}

TEST_F(DmfRotaryTest, AHalfTurnLaysTheOldBottomOnTop) {
  for (bool uniform : {false, true}) {
    SCOPED_TRACE(uniform);
    ResetStockTestState();
    // About the centre (1, 5) in X and Z a half turn gives x' = 2 - x and z' = 10 - z. The bottom
    // at 0 goes to 10, the highest height 4 goes to 6, and X keeps its range from 0 to 2.
    SetRotation(ROTARY_AXIS_Y, 180.0, 1.0, 0.0, 5.0);
    std::string path;
    if (uniform) {
      DmfBytes file;
      // This block file also carries one paint byte and one line number, which the loader has to
      // pass over to reach the bottom.
      file.Header(3, 2, 1.0, 0.0, 5, 1, 0.0, 0.0).F32(4.0f).U8(1).I32(3).Trailer().F32(0.0f);
      path = folder.File("block.dmf");
      WriteFileBytes(path, file.bytes);
    } else {
      path = WriteRelief(folder, {2, 4, 3}, 2);
    }
    ASSERT_EQ(LoadRotaryDmfStock(path), 1);
    EXPECT_EQ(gStockGrid.nx, 3);
    ExpectHeightsNear(std::vector<float>(6, 10.0f));  // 2 x 5 - 0, whatever the top was
    EXPECT_NEAR(gStockGrid.bottomZ, 6.0, 1e-9);       // the old highest, turned over
    EXPECT_NEAR(gStockGrid.originX, 0.0, 1e-9);
  }
}

TEST_F(DmfRotaryTest, TheZAxisIsRefusedAndTheStockStays) {
  MakeBlock(3, 3, 1.0, 0.0, 0.0, 0.0, 7.0);
  SetRotation(ROTARY_AXIS_Z, 90.0, 0.0, 0.0, 0.0);
  const std::string path = WriteRelief(folder, {2, 4, 4}, 2);
  EXPECT_EQ(LoadRotaryDmfStock(path), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Rotary Method");
  EXPECT_EQ(gStockGrid.nx, 3);
  EXPECT_EQ(gStockGrid.heights[0], 7.0f);

  // In batch mode the box count stays at 1 and the message goes to veskal.log in the log folder.
  gBatchMode = 1;  // unattended: the log, no box
  gOutputDataSettings.logDir = folder.path.string();
  EXPECT_EQ(LoadRotaryDmfStock(path), 0);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder.File("veskal.log")));
  gOutputDataSettings.logDir.clear();

  // A refused file leaves the stock too.
  gBatchMode = 0;
  // X is an accepted axis, so this refusal is due to the file, whose three bytes are not even a
  // full header.
  SetRotation(ROTARY_AXIS_X, 30.0, 0.0, 0.0, 0.0);
  WriteFileBytes(folder.File("short.dmf"), {1, 2, 3});
  EXPECT_EQ(LoadRotaryDmfStock(folder.File("short.dmf")), 0);
  EXPECT_EQ(RecordedMessageBoxes().back().text, "Data Destroyed!");
  EXPECT_EQ(gStockGrid.nx, 3);
  EXPECT_EQ(gStockGrid.heights[8], 7.0f);
}

TEST_F(DmfRotaryTest, APluginStockIsTurnedThroughAPrivateTemporaryFile) {
  const char* old = std::getenv("TMPDIR");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string oldTmp = old ? old : "";
  // Temporary files now go to the test's own folder, where the test can see whether one is left
  // behind.
  setenv("TMPDIR", folder.path.c_str(), 1);
  MakeBlock(3, 2, 1.0, 0.0, 0.0, 0.0, 4.0);
  SetHeights({2, 4, 4, 2, 4, 4});
  gStockGrid.paint[1] = PAINT_PENKI;
  SetRotation(ROTARY_AXIS_Y, 90.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(RotatePluginStockThroughDmf(), 1);
  EXPECT_EQ(gStockGrid.nx, 5);
  ExpectHeightsNear({0, 0, 0, -0.5f, -1, 0, 0, 0, -0.5f, -1});
  EXPECT_EQ(gStockGrid.paint[1], 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path));  // removed afterwards

  SetRotation(ROTARY_AXIS_Z, 90.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(RotatePluginStockThroughDmf(), 0);
  // The Z axis is refused here too, and the stock stays as the first turn left it, five nodes
  // wide.
  EXPECT_EQ(gStockGrid.nx, 5);
  EXPECT_EQ(RecordedMessageBoxes().back().caption, "Rotary Method");

  // No memory for the turned grid: no stock at all, rather than a half one.
  SetRotation(ROTARY_AXIS_X, 45.0, 0.0, 0.0, 0.0);
  // The first grid allocation from here on fails. By then the old stock is given up, so the state
  // ends at none, and the temporary file is removed all the same.
  SetStockGridAllocFailureAt(1);
  EXPECT_EQ(RotatePluginStockThroughDmf(), 0);
  EXPECT_EQ(RecordedMessageBoxes().back().text, "Memory over! Try again!");
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_NONE);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path));
  // A variable that was not set before is removed again, as an empty TMPDIR is not the same as
  // none. An ASSERT in this test body would return before this point and leave the changed value
  // to later tests.
  if (old)
    setenv("TMPDIR", oldTmp.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST_F(DmfRotaryTest, PointsTurnAboutTheCentreAndVectorsAboutTheOrigin) {
  // Relative to the centre (1, 1) the point (2, 1) is (1, 0); a quarter turn makes it (0, 1),
  // which is (1, 2) in stock coordinates.
  SetRotation(ROTARY_AXIS_Z, 90.0, 1.0, 1.0, 0.0);
  double p[3] = {2.0, 1.0, 5.0};
  ApplyRotaryToPoint(p);
  EXPECT_NEAR(p[0], 1.0, 1e-12);
  EXPECT_NEAR(p[1], 2.0, 1e-12);
  EXPECT_EQ(p[2], 5.0);
  double v[3] = {0.0, 1.0, 0.0};
  // The centre at 9 must have no effect on a vector; if it were applied, y would come out near 18
  // instead of 0.
  SetRotation(ROTARY_AXIS_X, 90.0, 9.0, 9.0, 9.0);
  ApplyRotaryToVector(v);
  EXPECT_NEAR(v[1], 0.0, 1e-12);
  EXPECT_NEAR(v[2], 1.0, 1e-12);
}

TEST_F(DmfRotaryTest, AStockBeyondTheStartValuesGetsItsOwnBox) {
  // Heights and bottom all above 9999999: the box's lower corner is the
  // stock's own bottom, not the start value of the search.
  SetRotation(ROTARY_AXIS_Y, 0.0, 0.0, 0.0, 0.0);
  DmfBytes file;
  file.Header(3, 2, 1.0, 0.0, 0, 0, 0.0, 0.0);
  // 2e7 and 19999996 are even numbers below 2^25, so floats hold them exactly and the checks below
  // need no rounding allowance.
  for (int k = 0; k < 6; ++k) file.F32(2e7f);
  file.Trailer().F32(19999996.0f);
  WriteFileBytes(folder.File("high.dmf"), file.bytes);
  ASSERT_EQ(LoadRotaryDmfStock(folder.File("high.dmf")), 1);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, 2e7);
  EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, 19999996.0);
  EXPECT_DOUBLE_EQ(WorkBox()[2], 19999996.0);
}
