#include <gtest/gtest.h>

#include <vector>

#include "stock/dmf_bytes.h"
#include "stock/mesh_bytes.h"
#include "stock/reference_model.h"
#include "stock/stock_file_kinds.h"
#include "stock/stock_services.h"
#include "stock_test_support.h"
#include "view/progress.h"

namespace {

class RefModelTest : public StockTest {
 protected:
  TempFolder folder;
  void SetUp() override {
    StockTest::SetUp();
    ResetStockServices();
    ResetProgressGlobals();
    gDefineSettings.progressBar = 0;
  }
  void TearDown() override {
    ResetStockServices();
    StockTest::TearDown();
  }
  // A float-height grid file, rows of constant j in order.
  std::string WriteModel(const std::string& name, int nx, int ny, double pitch, double x0, double y0,
                         const std::vector<float>& z) {
    DmfBytes file;
    file.Header(nx, ny, pitch, 0.0, 0, 0, x0, y0);
    for (float v : z) file.F32(v);
    file.Trailer().F32(-10.0f);
    const std::string path = folder.File(name);
    WriteFileBytes(path, file.bytes);
    return path;
  }
};

TEST_F(RefModelTest, AModelOnTheStockLatticeIsReadAsItStandsAnyOtherIsResampled) {
  MakeBlock(3, 2, 1.0, 10.0, 20.0, -10.0, 0.0);
  float* model = nullptr;
  const std::string same = WriteModel("same.dmf", 3, 2, 1.0, 10.0005, 20.0, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(LoadReferenceModel(nullptr, same, model), 1);
  EXPECT_EQ(model, gBasicModel.heights);
  EXPECT_EQ(gReferenceFileKind, STOCK_FILE_DMF);
  EXPECT_EQ(std::vector<float>(model, model + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(GetProgress(), 0);
  // Half the pitch, shifted by one source node: the stock's last column lies
  // beyond the file and gets no model height.
  const std::string other =
      WriteModel("other.DMF", 4, 3, 0.5, 10.5, 20.0, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23});
  ASSERT_EQ(LoadReferenceModel(nullptr, other, model), 1);
  EXPECT_EQ(std::vector<float>(model, model + 6),
            (std::vector<float>{BASIC_MODEL_NO_HEIGHT, 1, 3, BASIC_MODEL_NO_HEIGHT, 21, 23}));
  EXPECT_EQ(GetProgress(), 6);  // every node of the rows the file covers
  EXPECT_EQ(gProgress.open, 0);
}

// A model file named without an extension is told by what it holds: a grid
// file is read as one, a mesh as a mesh; anything else is no model.
TEST_F(RefModelTest, AModelNamedWithoutAnExtensionIsToldByItsContent) {
  MakeBlock(3, 2, 1.0, 0.0, 0.0, -10.0, 0.0);
  float* model = nullptr;
  const std::string grid = WriteModel("grid", 3, 2, 1.0, 0.0, 0.0, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(LoadReferenceModel(nullptr, grid, model), 1);
  EXPECT_EQ(gReferenceFileKind, STOCK_FILE_DMF);
  EXPECT_EQ(std::vector<float>(model, model + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  WriteFileBytes(folder.File("mesh"), BinaryStl(Square(-1.0f, -1.0f, 3.0f, 2.0f, 7.0f)));
  ASSERT_EQ(LoadReferenceModel(nullptr, folder.File("mesh"), model), 1);
  EXPECT_EQ(gReferenceFileKind, STOCK_FILE_STL_BINARY);
  EXPECT_FLOAT_EQ(model[4], 7.0f);
  WriteFileBytes(folder.File("other"), {1, 2, 3});
  EXPECT_EQ(LoadReferenceModel(nullptr, folder.File("other"), model), 0);
}

TEST_F(RefModelTest, ResamplingHitsNodesExactlyAndTakesTheLowerTriangleOnTheDiagonal) {
  // Source cell 0..2 x 0..2 with z = 10 at (0,0), 20 at (2,0), 30 at (0,2), 0 at (2,2).
  const float source[4] = {10, 20, 30, 0};
  struct Case {
    double x, y;
    float expected;
  };
  const Case cases[] = {
      {0.0, 0.0, 10},  {2.0, 0.0, 20}, {0.0, 2.0, 30}, {2.0, 2.0, 0},
      {1.0, 1.0, 25},   // on the diagonal: the lower triangle (10, 20, 30)
      {1.0, 0.0, 15},   {1.5, 1.5, 12.5},  // upper triangle: 0 + (-0.5 * -30 + -0.5 * -20) / 2
      {-0.5, 0.0, BASIC_MODEL_NO_HEIGHT}, {0.0, 2.5, BASIC_MODEL_NO_HEIGHT},
  };
  for (const Case& c : cases) {
    float out = 0.0f;
    ResampleModelOntoStockGrid(2, 2, 0.0, 0.0, 2.0, source, 1, 1, c.x, c.y, 1.0, &out);
    EXPECT_FLOAT_EQ(out, c.expected) << c.x << "," << c.y;
  }
}

TEST_F(RefModelTest, AFileThatIsNoModelLoadsNothingAndReleasesTheBuffer) {
  MakeBlock(3, 2, 1.0, 0.0, 0.0, -10.0, 0.0);
  float* model = nullptr;
  WriteFileBytes(folder.File("model.txt"), {1, 2, 3});
  WriteFileBytes(folder.File("short.dmf"), {1, 2, 3});
  WriteFileBytes(folder.File("text.stl"), {'x'});
  for (const char* name : {"model.txt", "short.dmf", "text.stl", "missing.dmf"}) {
    EXPECT_EQ(LoadReferenceModel(nullptr, folder.File(name), model), 0) << name;
    EXPECT_EQ(gBasicModel.heights, nullptr) << name;
  }
  // A file the grid cannot take is reported; a missing grid memory too.
  ResetMessageBoxes();
  SetStockGridAllocFailureAt(1);
  EXPECT_EQ(LoadReferenceModel(nullptr, folder.File("model.dmf"), model), 0);
  SetStockGridAllocFailureAt(0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Memory over!");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Basic Model");
}

TEST_F(RefModelTest, AMergeModelFromAMeshFillsItsOwnBufferAndMergesHigherOrLower) {
  MakeBlock(3, 2, 1.0, 0.0, 0.0, -4.0, 0.0);
  const std::string path = folder.File("merge.stl");
  WriteFileBytes(path, BinaryStl(Square(0, 0, 1, 1, 2)));
  gMergeModel.pending = 1;
  float* model = nullptr;
  ASSERT_EQ(LoadReferenceModel(nullptr, path, model), 1);
  EXPECT_EQ(model, gMergeModel.heights);
  EXPECT_EQ(gBasicModel.heights, nullptr);
  EXPECT_EQ(gReferenceFileKind, STOCK_FILE_STL_BINARY);
  gStockGrid.paint[0] = 6;
  MergeModelIntoStock(1);
  EXPECT_EQ(CurrentHeights(), (std::vector<float>{2, 2, 0, 2, 2, 0}));
  EXPECT_EQ(CurrentPaint()[0], 0);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, 2.0);
  EXPECT_DOUBLE_EQ(WorkBox()[5], 2.0);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);

  // Lower: never below the stock bottom, and no model height lowers nothing.
  gMergeModel.storage = {1, -5, BASIC_MODEL_NO_HEIGHT, 3, -4, 0};
  gMergeModel.heights = gMergeModel.storage.data();
  MergeModelIntoStock(-1);
  EXPECT_EQ(CurrentHeights(), (std::vector<float>{1, 2, 0, 2, -4, 0}));
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, 2.0);
  FreeMergeModel();
  EXPECT_EQ(gMergeModel.heights, nullptr);
}

TEST_F(RefModelTest, MergingLowerAStockWhollyBelowTheSearchStartKeepsItsOwnTop) {
  MakeBlock(3, 2, 1.0, 0.0, 0.0, -3e6, -2e6);
  gMergeModel.storage = std::vector<float>(6, -2.5e6f);
  gMergeModel.storage[4] = -2.25e6f;
  gMergeModel.heights = gMergeModel.storage.data();
  MergeModelIntoStock(-1);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, -2.25e6);
  EXPECT_DOUBLE_EQ(WorkBox()[5], -2.25e6);
  FreeMergeModel();
}

// A loader plug-in in slot 1 for ".ldr" files whose model is z = x + 10 y on
// the lattice its work size names.
struct FakeLoader {
  static inline double nearX = 0.0, farX = 0.0, pitch = 0.0;
  static inline int loads = 0, givenNx = 0;
  static int Matches(int slot, const std::string& path) {
    return slot == 1 && path.size() > 4 && path.compare(path.size() - 4, 4, ".ldr") == 0;
  }
  static int WorkSize(int, const std::string&, double farCorner[3], double nearCorner[3], double* p) {
    farCorner[0] = farX;
    farCorner[1] = 1.0;
    nearCorner[0] = nearX;
    nearCorner[1] = 0.0;
    *p = pitch;
    return 1;
  }
  static int Load(int, const std::string&, double p, int* nx, int* ny, float* z, uint8_t*) {
    ++loads;
    givenNx = *nx;
    for (int j = 0; j < *ny; ++j)
      for (int i = 0; i < *nx; ++i) z[i + j * *nx] = static_cast<float>(nearX + i * p + 10.0 * j * p);
    return 1;
  }
};

TEST_F(RefModelTest, ALoaderPlugInModelIsTakenStraightOnTheStockLatticeElseResampled) {
  MakeBlock(3, 2, 1.0, 0.0, 0.0, -10.0, 0.0);
  gLoaderModelService = {FakeLoader::Matches, FakeLoader::WorkSize, FakeLoader::Load};
  float* model = nullptr;
  struct Case {
    double nearX, farX, pitch;
    int givenNx;
    std::vector<float> expected;
  };
  const float N = BASIC_MODEL_NO_HEIGHT;
  const Case cases[] = {
      {0.0, 2.0, 0.0, 3, {0, 1, 2, 10, 11, 12}},   // pitch 0.0: the stock's
      {1.0, 2.0, 0.5, 3, {N, 1, 2, N, 11, 12}},    // its own lattice, resampled
  };
  for (const Case& c : cases) {
    FakeLoader::nearX = c.nearX;
    FakeLoader::farX = c.farX;
    FakeLoader::pitch = c.pitch;
    ASSERT_EQ(LoadReferenceModel(nullptr, folder.File("part.ldr"), model), 1);
    EXPECT_EQ(gReferenceFileKind, STOCK_FILE_LOADER_2);
    EXPECT_EQ(FakeLoader::givenNx, c.givenNx);
    EXPECT_EQ(std::vector<float>(model, model + 6), c.expected) << c.pitch;
  }
  // A declined load (negative pitch) loads nothing.
  FakeLoader::pitch = -1.0;
  EXPECT_EQ(LoadReferenceModel(nullptr, folder.File("part.ldr"), model), 0);
  EXPECT_EQ(gBasicModel.heights, nullptr);
}

TEST_F(RefModelTest, CellPaintSetsAndClearsOnlyTheDifferencePen) {
  struct Case {
    int pen;
    unsigned char before, set, cleared;
  };
  const Case cases[] = {
      {0, 0x30, 0x31, 0x30},  // penki: the mark bit only
      {3, 0x35, 0x37, 0x31},  // pen 3: pen bits replaced, penki and direction kept
      {3, 0xC5, 0x87, 0x81},  // bit 6 goes with the pen
  };
  for (const Case& c : cases) {
    gDifferencePen = c.pen;
    MakeBlock(2, 2, 1.0, 0.0, 0.0, 0.0, 1.0);
    unsigned char b = c.before;
    SetCellPaint(b);
    EXPECT_EQ(b, c.set) << c.pen;
    EXPECT_EQ(gStockGrid.markState, 2);
    EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);
    ClearCellPaint(b);
    EXPECT_EQ(b, c.cleared) << c.pen;
  }
  // Another pen's paint is not the difference pen's to clear.
  gDifferencePen = 2;
  unsigned char b = 0x06;
  ClearCellPaint(b);
  EXPECT_EQ(b, 0x06);
}

TEST_F(RefModelTest, GrowthPaintsWithinTheRadiusInSpaceAndNeverFromItsOwnPaint) {
  MakeBlock(5, 5, 1.0, 0.0, 0.0, 0.0, 0.0);
  std::vector<float> h(25, 0.0f);
  h[14] = 5.0f;  // right of the seed, but far up
  SetHeights(h);
  gStockGrid.paint[12] = PAINT_PEN_CODES[4];
  GrowPaintByRadius(4, 0.5);
  EXPECT_EQ(std::count(gStockGrid.paint, gStockGrid.paint + 25, PAINT_PEN_CODES[4]), 1);
  GrowPaintByRadius(4, 1.5);
  std::vector<int> expected(25, 0);
  for (int k : {6, 7, 8, 11, 12, 13, 16, 17, 18}) expected[k] = PAINT_PEN_CODES[4];
  EXPECT_EQ(CurrentPaint(), expected);
  // Penki from marks; the direction bits stay.
  std::vector<int> marks(25, 0);
  marks[0] = 1;
  gStockGrid.paint[1] = PAINT_UP_CUT;
  GrowMarkedCellsByRadius(99, 1.0, marks.data());
  EXPECT_EQ(gStockGrid.paint[0], PAINT_PENKI);
  EXPECT_EQ(gStockGrid.paint[1], PAINT_UP_CUT | PAINT_PENKI);
  EXPECT_EQ(gStockGrid.paint[5], PAINT_PENKI);
  EXPECT_EQ(gStockGrid.paint[6], PAINT_PEN_CODES[4]);  // diagonal: beyond 1.0
}

}  // namespace
