#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/canvas/image.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/service_install.h"
#include "stock/difference.h"
#include "stock/difference_state.h"
#include "stock/dmf_bytes.h"
#include "stock/reference_model.h"
#include "stock/stock_services.h"
#include "stock/surface_offset.h"
#include "stock_test_support.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/stock_pick.h"
#include "view/view_camera.h"

namespace {

class DifferenceTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    ResetStockServices();
    ResetStockPickGlobals();
    gDefineSettings.progressBar = 0;
  }
  void TearDown() override {
    ResetStockPickGlobals();
    gBasicModelPath.clear();
    ResetStockServices();
    StockTest::TearDown();
  }
  // An n x n cut stock at pitch 1 with heights h and a basic model m.
  void Make(int n, const std::vector<float>& h, const std::vector<float>& m) {
    MakeBlock(n, n, 1.0, 0.0, 0.0, -10.0, 10.0);
    SetHeights(h);
    ASSERT_EQ(AllocBasicModelGrid(), 1);
    std::copy(m.begin(), m.end(), gBasicModel.heights);
  }
  void Pick(int i, int j) {
    gStockPick.nodeI = i;
    gStockPick.nodeJ = j;
  }
  // A 3 x 3 stock whose node 0 stands above the model and node 8 below it
  // (the rest equal or without model), seen so that it fits a 100 x 100
  // image, with a red plus pen and a blue minus pen.
  void MakeLineScene() {
    ResetViewCameraGlobals();
    gView.centre = {1.0, 1.0, 0.0};
    gView.originX = gView.originY = 50.5;
    gView.scale = 10.0;
    UpdateViewTransform();
    gDrawLattice.minCol = gDrawLattice.minRow = 0;
    gDrawLattice.maxCol = gDrawLattice.maxRow = 2;
    gGdi.plusPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    gGdi.minusPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    const float N = BASIC_MODEL_NO_HEIGHT;
    Make(3, {3, 0, 0, 0, 0, 0, 0, 0, -3}, {0, 0, N, 0, 0, 0, N, 0, 0});
  }
  void DropLineScene() {
    DeleteObject(gGdi.plusPen);
    DeleteObject(gGdi.minusPen);
    gGdi.plusPen = gGdi.minusPen = nullptr;
    ResetViewCameraGlobals();
  }
  // Whether draw, on a fresh image, drew plus (red) and minus (blue) lines.
  static std::pair<bool, bool> DrawnSides(const std::function<void(HDC)>& draw) {
    Image image;
    ResizeImage(image, 100, 100, 0);
    HDC dc = CreateDcOnImage(&image);
    draw(dc);
    int red = 0, blue = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        red += GetPixel(dc, x, y) == RGB(255, 0, 0);
        blue += GetPixel(dc, x, y) == RGB(0, 0, 255);
      }
    DeleteDC(dc);
    return {red > 0, blue > 0};
  }
};

TEST_F(DifferenceTest, NodesBeyondTheMarginArePaintedAndMarkedStrictly) {
  const float N = BASIC_MODEL_NO_HEIGHT;
  struct Case {
    int area, keep, pen;
    std::vector<int> marks;
    std::vector<int> paint;
  };
  // Stock 0.02 above, 0.005 above, 0.02 below the model, and a node without model.
  const Case cases[] = {
      {1, 1, 0, {1, 0, 0, 0}, {0x01, 0x00, 0x00, 0x01}},
      {1, 0, 0, {1, 0, 0, 0}, {0x01, 0x01, 0x01, 0x01}},
      {-1, 1, 0, {0, 0, 1, 0}, {0x00, 0x00, 0x01, 0x01}},
      {1, 1, 5, {1, 0, 0, 0}, {0x0B, 0x01, 0x01, 0x0B}},
  };
  for (const Case& c : cases) {
    Make(2, {1.02f, 1.005f, 0.98f, 1.0f}, {1.0f, 1.0f, 1.0f, N});
    for (int k = 0; k < 4; ++k) gStockGrid.paint[k] = c.pen ? 0x01 | PAINT_PEN_CODES[c.pen] : PAINT_PENKI;
    gDefineSettings.differenceArea = c.area;
    gDefineSettings.differenceKeepSameColor = c.keep;
    gDefineSettings.differencePen = c.pen;
    std::vector<int> marks(4, 7);
    EXPECT_EQ(MarkCellsBeyondBasicModel(nullptr, marks.data()), 0);
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(CurrentPaint(), c.paint) << c.area << " " << c.keep << " " << c.pen;
  }
}

TEST_F(DifferenceTest, AlongTheNormalTheModelIsOffsetByTheMargin) {
  // A model step: along the height only the top of the step is within the
  // margin; along the normal the stock beside the step lies inside the ball.
  std::vector<float> m(25, 0.0f), h(25, 0.0f);
  for (int j = 0; j < 5; ++j) m[2 + j * 5] = m[3 + j * 5] = m[4 + j * 5] = 2.0f;
  for (int j = 0; j < 5; ++j) h[1 + j * 5] = 1.5f;  // beside the step, 1.5 above the low part
  Make(5, h, m);
  gDefineSettings.differenceArea = 1;
  gDefineSettings.differenceMargin = 1.0;
  std::vector<int> marks(25, 0);
  MarkCellsBeyondBasicModel(nullptr, marks.data());
  EXPECT_EQ(marks[1 + 2 * 5], 1);
  gDefineSettings.differenceDirection = 1;
  for (int direction : {OFFSET_NORMAL, OFFSET_HORIZON}) {
    gOffsetMode.direction = direction;
    MarkCellsBeyondBasicModel(nullptr, marks.data());
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 1), 0) << direction;
  }
  // The model itself is not changed by its offset copy.
  EXPECT_EQ(std::vector<float>(gBasicModel.heights, gBasicModel.heights + 25), m);
  // A margin beyond the float range: no node lies beyond it, on either side.
  for (double margin : {1e300, -1e300}) {
    gDefineSettings.differenceMargin = margin;
    gOffsetMode.direction = OFFSET_NORMAL;
    std::fill(marks.begin(), marks.end(), 7);
    MarkCellsBeyondBasicModel(nullptr, marks.data());
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 1), margin > 0 ? 0 : 25) << margin;
  }
}

TEST_F(DifferenceTest, DeviationInMemorySearchesOnlyWhenTheModelIsFartherThanAPitch) {
  struct Case {
    float h;
    float wall;  // model height of the node right of the picked one
    float dz, dist;
    double nearest[3];
  };
  const Case cases[] = {
      {0.5f, 0.0f, 0.5f, 0.5f, {2, 2, 0}},
      {5e-7f, 0.0f, 0.0f, 0.0f, {2, 2, 0}},
      {3.0f, 0.0f, 3.0f, 3.0f, {2, 2, 0}},
      {-3.0f, 0.0f, -3.0f, -3.0f, {2, 2, 0}},
      {3.0f, 2.5f, 3.0f, std::sqrt(1.25f), {3, 2, 2.5}},
      {-3.0f, -2.5f, -3.0f, -std::sqrt(1.25f), {3, 2, -2.5}},
      {3.0f, 4.0f, 3.0f, 1.0f, {3, 2, 3}},  // the model crosses the stock height
  };
  for (const Case& c : cases) {
    std::vector<float> m(25, 0.0f);
    m[3 + 2 * 5] = c.wall;
    Make(5, std::vector<float>(25, c.h), m);
    Pick(2, 2);
    float dz = 9, dist = 9;
    double model[3], nearest[3];
    ASSERT_EQ(MeasureDeviationInMemory(&dz, &dist, model, nearest), 0);
    EXPECT_FLOAT_EQ(dz, c.dz) << c.h << " " << c.wall;
    EXPECT_NEAR(dist, c.dist, 1e-6) << c.h << " " << c.wall;
    EXPECT_EQ(std::vector<double>(nearest, nearest + 3), std::vector<double>(c.nearest, c.nearest + 3));
    EXPECT_EQ(std::vector<double>(model, model + 3), (std::vector<double>{2, 2, 0}));
  }
  // A plain block takes the vertical difference without a search.
  gStockGrid.state = STOCK_STATE_BLOCK;
  float dz, dist;
  double model[3], nearest[3];
  EXPECT_EQ(MeasureDeviationInMemory(&dz, &dist, model, nearest), 0);
  EXPECT_FLOAT_EQ(dist, 3.0f);
  gBasicModel.heights[12] = BASIC_MODEL_NO_HEIGHT;
  EXPECT_EQ(MeasureDeviationInMemory(&dz, &dist, model, nearest), 2);
  Pick(-1, 0);
  EXPECT_EQ(MeasureDeviationInMemory(&dz, &dist, model, nearest), 1);
  Pick(5, 0);
  EXPECT_EQ(MeasureDeviationInMemory(&dz, &dist, model, nearest), 1);
}

TEST_F(DifferenceTest, DeviationWithoutAHeldModelReadsTheBasicModelFile) {
  TempFolder folder;
  Make(3, std::vector<float>(9, 3.0f), std::vector<float>(9, 0.0f));
  FreeBasicModelGrid();
  auto write = [&](const std::string& name, int nx, double pitch, const std::vector<float>& z) {
    DmfBytes file;
    file.Header(nx, 3, pitch, 0.0, 0, 0, 0.0, 0.0);
    for (float v : z) file.F32(v);
    file.Trailer().F32(-10.0f);
    WriteFileBytes(folder.File(name), file.bytes);
    return folder.File(name);
  };
  Pick(1, 1);
  float dz, dist;
  double model[3], nearest[3];
  gBasicModelPath = write("wide.dmf", 4, 1.0, std::vector<float>(12, 0.0f));
  EXPECT_EQ(MeasureDeviationAtPickedCell(&dz, &dist, model, nearest), 3);
  gBasicModelPath = write("fine.dmf", 3, 0.5, std::vector<float>(9, 0.0f));
  EXPECT_EQ(MeasureDeviationAtPickedCell(&dz, &dist, model, nearest), 4);
  gBasicModelPath = folder.File("missing.dmf");
  EXPECT_EQ(MeasureDeviationAtPickedCell(&dz, &dist, model, nearest), 1);
  gBasicModelPath = write("same.dmf", 3, 1.0, {0, 0, 0, 0, 0, 2.5f, 0, 0, 0});
  EXPECT_EQ(MeasureDeviationAtPickedCell(&dz, &dist, model, nearest), 0);
  EXPECT_FLOAT_EQ(dz, 3.0f);
  EXPECT_NEAR(dist, std::sqrt(1.25f), 1e-6);
  EXPECT_EQ(std::vector<double>(nearest, nearest + 3), (std::vector<double>{2, 1, 2.5}));
}

// With DIFFERENCE MODE ALWAYS a full render calls the paint cycle's difference
// painter: the program's own painter draws the lines the keys chose.
TEST_F(DifferenceTest, ThePaintCyclesPainterDrawsTheChosenLines) {
  ResetPaintCycleGlobals();
  InstallShellServices();  // as at start-up
  MakeLineScene();
  ASSERT_NE(gMainViewPainters.drawDifferenceLines, nullptr);
  struct Case {
    int display;
    bool plus, minus;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}, Case{3, false, true}}) {
    gDifferenceDisplay = c.display;
    EXPECT_EQ(DrawnSides(gMainViewPainters.drawDifferenceLines), std::make_pair(c.plus, c.minus)) << c.display;
  }
  gDifferenceDisplay = 0;
  DropLineScene();
}

TEST_F(DifferenceTest, LinesAreDrawnOnlyOnTheChosenSide) {
  MakeLineScene();
  struct Case {
    int side;
    bool plus, minus;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{-1, false, true}}) {
    const auto drawn = DrawnSides([&](HDC dc) { EXPECT_EQ(DrawDifferenceLines(dc, c.side), 0); });
    EXPECT_EQ(drawn, std::make_pair(c.plus, c.minus)) << c.side;
  }
  DropLineScene();
}

}  // namespace
