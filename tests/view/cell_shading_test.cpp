#include <gtest/gtest.h>

#include <cmath>

#include "definitions/controller_table.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "run/program_modes.h"
#include "shell/neighbour_services.h"
#include "view/cell_shading.h"
#include "view/stock_render.h"
#include "view/view_camera.h"
#include "view/view_test_stock.h"

namespace {

class CellShading : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNeighbourServices();
    ResetStockGridGlobals();
    ResetSettingsGlobals();
    ResetControllerGlobals();
    ASSERT_TRUE(MakeTestStock(8, 8, 1.0, 0.0, 10.0));
    gView.azimuth = 30.0f;
    gView.tilt = 40.0f;
    UpdateViewTransform();
    ComputeShadeIndex(0, 0, 1, &gDrawLattice.topShade);
  }
  void TearDown() override { ResetStockGridGlobals(); }

  static float& H(int i, int j) { return gStockGrid.heights[i + j * gStockGrid.nx]; }
  static uint8_t& P(int i, int j) { return gStockGrid.paint[i + j * gStockGrid.nx]; }

  struct Shades {
    int a, b;
    float fa, fb;
  };
  static Shades Cell(int i, int di, int j, int dj) {
    Shades s{};
    ComputeCellShades(i, di, j, dj, &s.a, &s.b, &s.fa, &s.fb);
    return s;
  }
  static int Level(float x, float y, float z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    int level = 0;
    ComputeShadeIndex(x / len, y / len, z / len, &level);
    return level;
  }
};

}  // namespace

// base = trunc(24.5 nz); with r = 2n - L facing the eye, base + (49 - base) c^8.
TEST_F(CellShading, ShadeLevelByLightAndEye) {
  struct Case {
    float tilt;
    double lx, ly, lz;
    float nx, ny, nz;
    int level;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {0, 0, 0, 1, 0, 0, 1, 49},               // light and eye along the normal
      {45, 0, 0, 1, 0, 0, 1, 25},              // c = cos 45: 24 + 25 / 16
      {0, 1, 0, 0, 0, 0, 1, 34},               // r = (-1, 0, 2): c^8 = 0.8^4
      {0, 0, 0, 1, 1, 0, 0, 0},                // a wall lit from above, seen from above
      {0, 0, 0, -1, 0, 0, 1, 49},              // r = (0, 0, 3)
      {0, 0, 0, 1, static_cast<float>(s), 0, static_cast<float>(s), 17},  // r.E = 0.414, |r| = 1.47
  };
  for (const Case& c : cases) {
    gView.azimuth = 0.0f;
    gView.tilt = c.tilt;
    UpdateViewTransform();
    gLight.direction = {c.lx, c.ly, c.lz};
    int level = -1;
    ComputeShadeIndex(c.nx, c.ny, c.nz, &level);
    EXPECT_EQ(level, c.level) << c.tilt << " n " << c.nx << "," << c.ny << "," << c.nz;
  }
}

TEST_F(CellShading, TriangleClassFromItsCorners) {
  struct Case {
    int a, b, c, cls;
  };
  const Case cases[] = {{1, 2, 0, 0}, {3, 0, 0, 3}, {2, 2, 5, 2}, {0, 0, 0, 0},
                        {0, 4, 4, 4}, {0, 0, 6, 6}, {1, 2, 3, 0}, {7, 0, 7, 7}};
  for (const Case& c : cases) EXPECT_EQ(TriangleClass(c.a, c.b, c.c), c.cls) << c.a << c.b << c.c;
}

TEST_F(CellShading, FlatCellsByMarkPaintAlarmAndDiscoloration) {
  const int top = gDrawLattice.topShade;
  const float up = static_cast<float>(gView.cosTilt);
  Shades s = Cell(0, 1, 0, 1);
  EXPECT_EQ(s.a, top);
  EXPECT_EQ(s.b, top);
  EXPECT_FLOAT_EQ(s.fa, up);

  gDefineSettings.discolorationMode = 1;
  gDefineSettings.discolorationLower = 9.0f;
  gDefineSettings.discolorationUpper = 10.0f;
  EXPECT_EQ(Cell(0, 1, 0, 1).a, top + SHADE_BAND_DISCOLOR);

  // The mark on 00, 10 and 01 colours the whole cell although 11 lacks it.
  gStockGrid.markState = 2;
  P(2, 2) = P(3, 2) = P(2, 3) = PAINT_PENKI;
  s = Cell(2, 1, 2, 1);
  EXPECT_EQ(s.a, top + SHADE_BAND_PENKI);
  EXPECT_EQ(s.b, top + SHADE_BAND_PENKI);

  // Pen 3 on two corners of A; cut-direction mode reads the direction bits.
  P(4, 4) = P(5, 4) = 3 << 1 | PAINT_DOWN_CUT;
  EXPECT_EQ(Cell(4, 1, 4, 1).a, top + 50 + 50 * 3);
  gDefineSettings.colorMode = 1;
  EXPECT_EQ(Cell(4, 1, 4, 1).b, top + 50 + 50 * 2);
  P(4, 4) = P(5, 4) = 0x80 | PAINT_UP_CUT;  // a high bit never leaves the ten bands
  EXPECT_EQ(Cell(4, 1, 4, 1).a, top + 50 + 50 * 1);

  gCutHighlight = CUT_HIGHLIGHT_ALARM;
  EXPECT_EQ(Cell(4, 1, 4, 1).a, top + SHADE_BAND_ALARM);
  gStockGrid.markState = 0;
  EXPECT_EQ(Cell(0, 1, 0, 1).b, top + SHADE_BAND_ALARM);
}

TEST_F(CellShading, SlopedCellsUseTheirTrueGeometry) {
  // A ramp along X: both triangles share the normal (-0.5, 0, 1).
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) H(i, j) = 10.0f + 0.5f * i;
  const int ramp = Level(-0.5f, 0.0f, 1.0f);
  Shades s = Cell(0, 3, 0, 3);
  EXPECT_EQ(s.a, ramp);
  EXPECT_EQ(s.b, ramp);
  // A narrow last cell of the same slope shades alike; its own heights count.
  EXPECT_EQ(Cell(6, 1, 0, 3).a, ramp);

  // A ridge: the two triangles differ and each has its own normal.
  H(1, 1) = 20.0f;
  s = Cell(0, 1, 0, 1);
  // B = (11, 01, 10): ((H01 - H11), (H10 - H11), 1).
  EXPECT_EQ(s.b, Level(H(0, 1) - 20.0f, H(1, 0) - 20.0f, 1.0f));
  EXPECT_EQ(s.a, ramp);

  // Seen from below the facing value is negative and the brush 0.
  gView.tilt = 90.0f;
  gView.azimuth = 270.0f;  // the viewer at +X, where the ramp rises
  UpdateViewTransform();
  s = Cell(2, 1, 2, 1);
  EXPECT_LE(s.fa, 0.0f);
  EXPECT_EQ(s.a, 0);

  // Painted sloped triangles take the paint band at their own level.
  gView.tilt = 40.0f;
  gView.azimuth = 30.0f;
  UpdateViewTransform();
  gStockGrid.markState = 2;
  P(4, 4) = P(5, 4) = P(4, 5) = PAINT_PENKI;
  EXPECT_EQ(Cell(4, 1, 4, 1).a, SHADE_BAND_PENKI + ramp);
  EXPECT_EQ(Cell(4, 1, 4, 1).b, ramp);
}

TEST_F(CellShading, ConvertToNcUnitsRoundsHalvesAwayFromZero) {
  const double in[] = {0.0005, -0.0005, 0.0, 0.00049, 12.3456, 1e12};
  const int out[] = {1, -1, 0, 0, 12346, 2147483647};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(ConvertToNcUnits(in[k]), out[k]) << in[k];
  gController.inputUnit = 10000;
  EXPECT_EQ(ConvertToNcUnits(0.00005), 1);
}
