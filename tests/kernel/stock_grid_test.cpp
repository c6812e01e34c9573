#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel/stock_grid.h"

namespace {

class StockGridTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetStockGridGlobals(); }
  void TearDown() override { ResetStockGridGlobals(); }
};

// What a stock creator does before AllocStockGrid.
void DefineGrid(int nx, int ny, double pitch = 1.0) {
  StockGrid& g = gStockGrid;
  g.nx = nx;
  g.ny = ny;
  g.maxI = nx - 1;
  g.maxJ = ny - 1;
  g.nodeCount = nx * ny;
  g.pitch = pitch;
  g.cellArea = pitch * pitch;
  g.maxX = g.originX + g.maxI * pitch;
  g.maxY = g.originY + g.maxJ * pitch;
}

bool AllocAndFill(int nx, int ny, float height) {
  DefineGrid(nx, ny);
  if (!AllocStockGrid(1)) return false;
  gStockGrid.allocated = 1;
  for (int k = 0; k < gStockGrid.nodeCount; ++k) {
    gStockGrid.heights[k] = height;
    gStockGrid.paint[k] = static_cast<uint8_t>(k & 0x3F);
  }
  gStockGrid.state = STOCK_STATE_BLOCK;
  return true;
}

void ExpectNoBuffers() {
  const StockGrid& g = gStockGrid;
  const void* buffers[] = {g.heights,      g.heightsMain,  g.heightsBackup, g.paint,     g.paintMain,
                           g.paintBackup,  g.cutLineNumbers, g.screenXY,    g.coords,    g.xWallOutline,
                           g.yWallOutline, g.rowBuffer,    g.polyPoints};
  for (const void* p : buffers) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(g.state, STOCK_STATE_NONE);
  EXPECT_EQ(g.allocated, 0);
}

}  // namespace

TEST_F(StockGridTest, ReallocationKeepsBuffersAndContentsWhileTheGridFits) {
  ASSERT_TRUE(AllocAndFill(50, 40, 7.5f));
  const StockGrid before = gStockGrid;
  EXPECT_EQ(gStockGrid.heights, gStockGrid.heightsMain);
  EXPECT_EQ(gStockGrid.coords[49], 49.0);

  DefineGrid(40, 50, 2.0);  // same node count, rows and columns exchanged
  gStockGrid.bottomZ = -12.0;
  ASSERT_EQ(AllocStockGrid(1), 1);
  EXPECT_EQ(gStockGrid.baseZ, -12.0);
  EXPECT_EQ(gStockGrid.heightsMain, before.heightsMain);
  EXPECT_EQ(gStockGrid.paintMain, before.paintMain);
  EXPECT_EQ(gStockGrid.heightsBackup, before.heightsBackup);
  EXPECT_EQ(gStockGrid.cutLineNumbers, before.cutLineNumbers);
  EXPECT_EQ(gStockGrid.screenXY, before.screenXY);
  EXPECT_EQ(gStockGrid.coords, before.coords);
  EXPECT_EQ(gStockGrid.rowBuffer, before.rowBuffer);
  EXPECT_EQ(gStockGrid.xWallOutline, before.xWallOutline);
  EXPECT_EQ(gStockGrid.polyPoints, before.polyPoints);
  EXPECT_EQ(gStockGrid.coords[49], 98.0);  // refilled for the new pitch
  for (int k = 0; k < 2000; ++k) ASSERT_EQ(gStockGrid.heights[k], 7.5f) << k;
  EXPECT_EQ(gStockGrid.paint[1999], 1999 & 0x3F);

  // A restored stock (current = backup) stays current while the grid fits.
  gStockGrid.heights = gStockGrid.heightsBackup;
  gStockGrid.paint = gStockGrid.paintBackup;
  DefineGrid(20, 20);
  ASSERT_EQ(AllocStockGrid(0), 1);
  EXPECT_EQ(gStockGrid.heights, gStockGrid.heightsBackup);
  EXPECT_EQ(gStockGrid.capacityNx, 20);
  EXPECT_EQ(gStockGrid.capacityNy, 20);

  // Growing the node count makes new layers and points the current ones at main.
  DefineGrid(400, 400);
  ASSERT_EQ(AllocStockGrid(1), 1);
  EXPECT_EQ(gStockGrid.heights, gStockGrid.heightsMain);
  EXPECT_EQ(gStockGrid.paint, gStockGrid.paintMain);
  EXPECT_EQ(gStockGrid.coords[399], 399.0);
}

// A pick can come before the first projection: the screen points must not be
// whatever the allocator left there.
TEST_F(StockGridTest, ScreenPointsStartAtTheClientOrigin) {
  ASSERT_TRUE(AllocAndFill(40, 30, 1.0f));
  const StockGrid& g = gStockGrid;
  for (int k = 0; k < 2 * g.nodeCount; ++k) ASSERT_EQ(g.screenXY[k], 0) << k;
}

TEST_F(StockGridTest, MemoryEstimateFollowsDataLevelAndBasicModel) {
  EXPECT_EQ(EstimateStockGridMemory(), 0u);  // no stock
  DefineGrid(100, 50);
  gStockGrid.state = STOCK_STATE_BLOCK;
  // n = 5000, m = 100: 9n + 8*50 + 12*100 + 8*100 + 8*300 + 56 = 49856
  const struct { int level; uint64_t bytes; } cases[] = {
      {DATA_LEVEL_ALL, 49856 + 25000 + 20000},
      {DATA_LEVEL_NO_BLOCK_NUMBERS, 49856 + 25000},
      {DATA_LEVEL_NO_BACKUP, 49856 + 20000},
      {DATA_LEVEL_MINIMUM, 49856},
  };
  for (const auto& c : cases) {
    SetGridLayerSwitchesFromDataLevel(c.level);
    EXPECT_EQ(EstimateStockGridMemory(), c.bytes) << "DATA_LEVEL " << c.level;
  }
  ASSERT_EQ(AllocStockGrid(0), 1);
  ASSERT_EQ(AllocBasicModelGrid(), 1);
  EXPECT_EQ(EstimateStockGridMemory(), 49856u + 20000u);

  // Beyond 4 GiB the figure stays exact.
  DefineGrid(50000, 30000);
  EXPECT_EQ(EstimateStockGridMemory(), 9ull * 1500000000ull + 8 * 30000 + 12 * 50000 + 16 * 50000 + 56 +
                                           4ull * 1500000000ull);
}

TEST_F(StockGridTest, DataLevelChangeBetweenAllocationsOfTheSameSize) {
  ASSERT_TRUE(AllocAndFill(30, 30, 3.0f));
  EXPECT_TRUE(StockGridHasBackup());
  EXPECT_TRUE(StockGridHasCutLineNumbers());
  float* main = gStockGrid.heightsMain;

  SetGridLayerSwitchesFromDataLevel(DATA_LEVEL_MINIMUM);
  DefineGrid(30, 30);
  ASSERT_EQ(AllocStockGrid(0), 1);
  EXPECT_FALSE(StockGridHasBackup());
  EXPECT_EQ(gStockGrid.paintBackup, nullptr);
  EXPECT_FALSE(StockGridHasCutLineNumbers());
  EXPECT_EQ(gStockGrid.heightsMain, main);
  EXPECT_EQ(gStockGrid.heights[899], 3.0f);
  EXPECT_EQ(EstimateStockGridMemory(), 9u * 900 + 8 * 30 + 12 * 30 + 8 * 30 + 8 * 300 + 56);

  SetGridLayerSwitchesFromDataLevel(DATA_LEVEL_NO_BACKUP);
  ASSERT_EQ(AllocStockGrid(0), 1);
  EXPECT_FALSE(StockGridHasBackup());
  ASSERT_TRUE(StockGridHasCutLineNumbers());
  gStockGrid.cutLineNumbers[899] = 12;  // the new layer holds the whole grid

  // Dropping the backup while it is the stock on show keeps what is shown.
  SetGridLayerSwitchesFromDataLevel(DATA_LEVEL_ALL);
  ASSERT_EQ(AllocStockGrid(0), 1);
  ASSERT_TRUE(StockGridHasBackup());
  for (int k = 0; k < 900; ++k) gStockGrid.heightsBackup[k] = 9.0f;
  std::memset(gStockGrid.paintBackup, PAINT_PENKI, 900);
  gStockGrid.heights = gStockGrid.heightsBackup;
  gStockGrid.paint = gStockGrid.paintBackup;
  SetGridLayerSwitchesFromDataLevel(DATA_LEVEL_NO_BLOCK_NUMBERS);
  SetGridLayerSwitchesFromDataLevel(DATA_LEVEL_NO_BACKUP);
  ASSERT_EQ(AllocStockGrid(0), 1);
  EXPECT_FALSE(StockGridHasBackup());
  EXPECT_EQ(gStockGrid.heights, gStockGrid.heightsMain);
  EXPECT_EQ(gStockGrid.paint, gStockGrid.paintMain);
  EXPECT_EQ(gStockGrid.heights[450], 9.0f);
  EXPECT_EQ(gStockGrid.paint[450], PAINT_PENKI);
}

TEST_F(StockGridTest, FailedAllocationFreesEverything) {
  // Fail each buffer of a grow in turn, until the grow needs no more buffers than that.
  int failAt = 1;
  for (;; ++failAt) {
    ResetStockGridGlobals();
    ASSERT_TRUE(AllocAndFill(10, 10, 1.0f));
    ASSERT_EQ(AllocBasicModelGrid(), 1);
    SetStockGridAllocFailureAt(failAt);
    DefineGrid(500, 400);
    if (AllocStockGrid(1) == 1) break;
    ExpectNoBuffers();
    EXPECT_EQ(EstimateStockGridMemory(), 0u);
    EXPECT_NE(gBasicModel.heights, nullptr);  // the basic model is not the grid's
  }
  EXPECT_EQ(failAt, 12);  // 11 buffers with both optional layers
}

TEST_F(StockGridTest, SizesBeyondTheIntRangeFail) {
  const struct { int nx, ny; } cases[] = {{65536, 32768}, {46341, 46341}, {2147483647, 2}, {0, 10}, {-5, 10}};
  for (const auto& c : cases) {
    ASSERT_TRUE(AllocAndFill(10, 10, 1.0f));
    gStockGrid.nx = c.nx;
    gStockGrid.ny = c.ny;
    EXPECT_EQ(AllocStockGrid(1), 0) << c.nx << " x " << c.ny;
    ExpectNoBuffers();
  }
  DefineGrid(46340, 2);
  EXPECT_EQ(AllocStockGrid(0), 1);
  EXPECT_EQ(gStockGrid.nodeCount, 92680);
}

TEST_F(StockGridTest, ShareModeGridIsSeenByAnotherProcess) {
  const std::string name = "VESKAL TEST " + std::to_string(getpid());  // the blanks become "_"
  gGridLayerSwitches.shareMode = 1;
  gGridLayerSwitches.shareName = name;
  ASSERT_TRUE(AllocAndFill(64, 32, 5.0f));
  const int n = gStockGrid.nodeCount;
  gStockGrid.cutLineNumbers[n - 1] = 77;
  gStockGrid.heightsBackup[0] = 1.0f;  // the backup stays on the heap

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A partner program: opens the layers by name, checks and writes them.
    SharedMemory top, paint, lines;
    int ok = OpenSharedMemory(name + "_TOP", 4 * n, &top) && OpenSharedMemory(name + "_TOPC", n, &paint) &&
             OpenSharedMemory(name + "_TOPN", 4 * n, &lines);
    if (ok) {
      float* h = static_cast<float*>(top.data);
      ok = h[n - 1] == 5.0f && static_cast<int32_t*>(lines.data)[n - 1] == 77;
      h[3] = -2.5f;
      static_cast<uint8_t*>(paint.data)[3] = PAINT_PENKI;
    }
    CloseSharedMemory(&top);
    CloseSharedMemory(&paint);
    CloseSharedMemory(&lines);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(gStockGrid.heights[3], -2.5f);
  EXPECT_EQ(gStockGrid.paint[3], PAINT_PENKI);
  EXPECT_TRUE(SharedMemoryExists(name + "_TOP"));  // the partner was not the last user

  // Leaving SHARE MODE moves the layers to the heap and gives the names up.
  gGridLayerSwitches.shareMode = 0;
  ASSERT_EQ(AllocStockGrid(0), 1);
  EXPECT_EQ(gStockGrid.topMapping.fd, -1);
  EXPECT_FALSE(SharedMemoryExists(name + "_TOP"));
  EXPECT_FALSE(SharedMemoryExists(name + "_TOPC"));
  EXPECT_FALSE(SharedMemoryExists(name + "_TOPN"));
}

// A cleared layer reads as zero whether the grid is new or reused, cleared by
// one thread (its pages given back) or by the cut's bands (written by all).
TEST_F(StockGridTest, ClearedLayersReadZeroOnANewAndAReusedGrid) {
  for (int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    ResetStockGridGlobals();
    ASSERT_TRUE(AllocAndFill(1601, 1500, 5.0f));
    StockGrid& g = gStockGrid;
    const size_t n = static_cast<size_t>(g.nodeCount);
    for (size_t k = 0; k < n; ++k) {
      ASSERT_EQ(g.cutLineNumbers[k], 0) << k;
      ASSERT_EQ(g.paintBackup[k], 0) << k;
      ASSERT_EQ(g.screenXY[k], 0) << k;
      ASSERT_EQ(g.screenXY[n + k], 0) << k;
    }
    for (size_t k = 0; k < n; ++k) g.cutLineNumbers[k] = static_cast<int32_t>(k + 1);
    ClearStockGridLayer(g.cutLineNumbers, n * sizeof(int32_t), threads);
    ClearStockGridLayer(g.paint, n - 1, threads);
    for (size_t k = 0; k < n; ++k) ASSERT_EQ(g.cutLineNumbers[k], 0) << k;
    for (size_t k = 0; k + 1 < n; ++k) ASSERT_EQ(g.paint[k], 0) << k;
    EXPECT_EQ(g.paint[n - 1], static_cast<uint8_t>((n - 1) & 0x3F));
    EXPECT_EQ(g.heights[n - 1], 5.0f);
    // The same size again keeps the buffers, and the cleared layers still take writes.
    int32_t* lines = g.cutLineNumbers;
    ASSERT_TRUE(AllocAndFill(1601, 1500, 6.0f));
    EXPECT_EQ(g.cutLineNumbers, lines);
    g.cutLineNumbers[n / 2] = 9;
    EXPECT_EQ(g.cutLineNumbers[n / 2], 9);
    EXPECT_EQ(g.cutLineNumbers[n / 2 + 1], 0);
  }
}
