/*
 * Tests the camera arithmetic on hand-set globals: projecting stock points to pixels, the spacing
 * and order in which the lattice is walked, the view centre and the light direction. The functions
 * work on shared state, so a test fills gView, gStockGrid, gDefineSettings or gLight, calls one of
 * them and reads the globals or the projected pixel back. Order matters: new angles count only
 * after UpdateViewTransform, and SetVisibleDrawRange needs both the step from ComputeDisplayStep
 * and the walking direction that follows from the angles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "run/program_modes.h"
#include "shell/neighbour_services.h"
#include "view/stock_pick.h"
#include "view/view_camera.h"
#include "view/view_test_stock.h"

namespace {

class ViewCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNeighbourServices();
    ResetStockGridGlobals();
    ResetSettingsGlobals();
  }
  void TearDown() override { ResetStockGridGlobals(); }
};

void SetAngles(float azimuth, float tilt) {
  gView.azimuth = azimuth;
  gView.tilt = tilt;
  UpdateViewTransform();
}

struct ProjectionCase {
  float azimuth, tilt;
  int perspective;
  double scale;
  double x, y, z;
  int sx, sy;
};

}  // namespace

// Centre (100, 100, 100) projects to the screen origin (50, 50); eye 300 mm.
TEST_F(ViewCamera, ProjectsByViewCase) {
  // Screen y grows downwards: in the top view (110, 120) is 10 right of and 20 above the centre,
  // so it lands on (50 + 10, 50 - 20). In perspective the offset is multiplied by 300 / D, where D
  // is what remains of the eye distance: z 400 at tilt 60 leaves 300 - 300 * cos 60 = 150. Results
  // are truncated towards zero, so -20.7 becomes -20.
  const ProjectionCase cases[] = {
      {0, 0, 1, 1.0, 110, 120, 0, 60, 30},        // top view ignores z
      {0, 0, 1, 1.0, 110, 120, 900, 60, 30},
      {0, 90, 1, 1.0, 110, 120, 130, 60, 20},     // side view ignores the depth
      {0, 90, 1, 1.0, 110, 500, 130, 60, 20},
      {90, 45, 1, 1.0, 110, 120.5, 100, 29, 42},  // axis azimuth stays parallel, truncated
      {180, 45, 1, 2.0, 110, 100.3, 100, 30, 50},
      {270, 45, 1, 1.0, 100.3, 110, 100, 60, 50},
      {0, 45, 1, 1.0, 100, 100, 200, 50, -20},    // 50 - 100 * sin 45 = -20.7
      {0, 0.001f, 1, 1.0, 110, 120, 100100, 60, 28},  // oblique already: 50 - (20 + 1e5 sin t)
      {30, 60, 0, 1.0, 100, 100, 400, 50, -209},  // parallel: 50 - 300 sin 60
      {30, 60, 1, 1.0, 100, 100, 400, 50, -469},  // D = 150: twice as large
      {0, 0, 1, 1e6, 200, 100, 0, 32767, 50},     // far off screen stops at the range
      {0, 0, 1, 1e6, 0, 100, 0, -32768, 50},
  };
  for (const ProjectionCase& c : cases) {
    ResetNeighbourServices();
    gView.perspective = c.perspective;
    gView.scale = c.scale;
    SetAngles(c.azimuth, c.tilt);
    std::int16_t sx = 0, sy = 0;
    ProjectPointShort(c.x, c.y, c.z, &sx, &sy);
    EXPECT_EQ(sx, c.sx) << c.azimuth << "/" << c.tilt << " z " << c.z;
    EXPECT_EQ(sy, c.sy) << c.azimuth << "/" << c.tilt << " z " << c.z;
  }
}

TEST_F(ViewCamera, PerspectiveOnlyOffTheAxisAzimuths) {
  int parallelY = 0, perspectiveY = 0, x = 0;
  for (float a : {0.0f, 90.0f, 180.0f, 270.0f, 90.5f}) {
    gView.perspective = 0;
    SetAngles(a, 60.0f);
    ProjectPointInt(100, 100, 250, &x, &parallelY);
    // The flag is read at projection time, so it needs no new UpdateViewTransform. The point is
    // 150 above the centre, which leaves D = 300 - 75 = 225 and enlarges its offset by 4/3 once
    // the azimuth is off the axis.
    gView.perspective = 1;
    ProjectPointInt(100, 100, 250, &x, &perspectiveY);
    if (a == 90.5f)
      EXPECT_LT(perspectiveY, parallelY);
    else
      EXPECT_EQ(perspectiveY, parallelY) << a;
  }
}

// At and behind the eye the point is thrown off the picture, never mirrored
// back onto it.
TEST_F(ViewCamera, PointsAtOrBehindTheEyeStopAtTheRange) {
  SetAngles(30.0f, 60.0f);  // a point above the centre at height h has D = h / 2
  // At z 700 the point is 600 above the centre and 600 * cos 60 = 300 mm towards the eye, so the
  // remaining distance is 0. For the larger values it is negative, and dividing by it would flip
  // the point to the lower side of the screen.
  for (double z : {700.0, 700.5, 1000.0, 1e9}) {
    std::int16_t sx = 0, sy = 0;
    ProjectPointShort(100, 100, z, &sx, &sy);
    EXPECT_EQ(sy, -32768) << z;
    int ix = 0, iy = 0;
    ProjectPointInt(100, 100, z, &ix, &iy);
    EXPECT_LT(iy, -1000000) << z;
  }
}

TEST_F(ViewCamera, SectorAndTraversalAroundTheCircle) {
  ASSERT_TRUE(MakeTestStock(11, 21, 1.0));
  ComputeDisplayStep(0);
  struct Case {
    float azimuth;
    int sector, colDir, colLastNode, rowDir, rowLastNode;
  };
  // Exact multiples of 90 have sectors of their own (0, 3, 6, 9); each quadrant between them is
  // split at 45, which belongs to the upper half. A descending walk ends at node 0, an ascending
  // one at the last node, 10 for columns and 20 for rows.
  const Case cases[] = {
      {0, 0, -1, 0, -1, 0},     {10, 1, -1, 0, -1, 0},     {45, 2, -1, 0, -1, 0},
      {90, 3, -1, 0, 1, 20},    {100, 4, -1, 0, 1, 20},    {135, 5, -1, 0, 1, 20},
      {180, 6, -1, 0, 1, 20},   {200, 7, 1, 10, 1, 20},    {225, 8, 1, 10, 1, 20},
      {270, 9, 1, 10, 1, 20},   {300, 10, 1, 10, -1, 0},   {315, 11, 1, 10, -1, 0},
      {359.5f, 11, 1, 10, -1, 0},
  };
  for (const Case& c : cases) {
    SetAngles(c.azimuth, 45.0f);
    const DrawLattice& L = gDrawLattice;
    EXPECT_EQ(gView.sector, c.sector) << c.azimuth;
    EXPECT_EQ(L.colDir, c.colDir) << c.azimuth;
    EXPECT_EQ(L.colLastNode, c.colLastNode) << c.azimuth;
    EXPECT_EQ(L.colFirstNode, 10 - c.colLastNode) << c.azimuth;
    EXPECT_EQ(L.colNodeStep, c.colDir) << c.azimuth;
    EXPECT_EQ(L.colLastCell, c.colDir > 0 ? 9 : 0) << c.azimuth;
    EXPECT_EQ(L.rowDir, c.rowDir) << c.azimuth;
    EXPECT_EQ(L.rowLastNode, c.rowLastNode) << c.azimuth;
    EXPECT_EQ(L.rowFirstNode, 20 - c.rowLastNode) << c.azimuth;
    EXPECT_EQ(L.rowLastCell, c.rowDir > 0 ? 19 : 0) << c.azimuth;
  }
}

TEST_F(ViewCamera, DisplayStepAndLastSteps) {
  StockGrid& g = gStockGrid;
  g.nx = 1000, g.ny = 10, g.maxI = 999, g.maxJ = 9, g.pitch = 1.0;
  gDefineSettings.optimizeDrawing = 1;
  gDefineSettings.optimizeDots = 3.0f;
  struct Case {
    double scale;  // step = trunc(2.7 / scale + 0.5), at most min(maxI, maxJ)
    int step, drawnCols, lastColStep, drawnRows, lastRowStep;
  };
  // Scale 0.375 gives 2.7 / 0.375 + 0.5 = 7.7, so step 7; 999 = 142 * 7 + 5 makes 144 column
  // nodes, and the rows keep nodes 0, 7 and 9. Scale 100 gives 0.527, which truncates to 0 and is
  // raised to 1.
  const Case cases[] = {
      {0.375, 7, 144, 5, 3, 2},   // 142 full steps of 7 and one of 5
      {0.29, 9, 112, 9, 2, 9},    // an exact multiple: q + 1 nodes, last step = step
      {0.2213, 9, 112, 9, 2, 9},  // 12 is cut to 9
      {100.0, 1, 1000, 1, 10, 1},
      {0.0, 9, 112, 9, 2, 9},     // no scale yet: the coarsest step, no bad conversion
  };
  for (const Case& c : cases) {
    gView.scale = c.scale;
    ComputeDisplayStep(1);
    const DrawLattice& L = gDrawLattice;
    EXPECT_EQ(L.step, c.step) << c.scale;
    EXPECT_EQ(L.drawnCols, c.drawnCols) << c.scale;
    EXPECT_EQ(L.lastColStep, c.lastColStep) << c.scale;
    EXPECT_EQ(L.drawnRows, c.drawnRows) << c.scale;
    EXPECT_EQ(L.lastRowStep, c.lastRowStep) << c.scale;
    EXPECT_EQ(L.lastColCell, c.drawnCols - 2);
    EXPECT_EQ(L.xWallPointCount, c.drawnCols + 2);
  }
  gDefineSettings.optimizeDrawing = 0;  // one dot: 1 / (0.375 * 10 / 9) + 0.5 = 2.9
  gView.scale = 0.375;
  ComputeDisplayStep(1);
  EXPECT_EQ(gDrawLattice.step, 2);
  ComputeDisplayStep(0);
  EXPECT_EQ(gDrawLattice.step, 1);
  EXPECT_EQ(gDrawLattice.drawnCols, 1000);
  EXPECT_EQ(gDrawLattice.drawnRows, 10);
  EXPECT_EQ(gDrawLattice.lastColStep, 1);
}

// A full-detail lattice longer than 65535 nodes keeps its count.
TEST_F(ViewCamera, LongAxisCountsDoNotWrap) {
  StockGrid& g = gStockGrid;
  // In 16 bits 70000 would come back as 4464.
  g.nx = 70000, g.ny = 3, g.maxI = 69999, g.maxJ = 2, g.pitch = 1.0;
  ComputeDisplayStep(0);
  EXPECT_EQ(gDrawLattice.drawnCols, 70000);
  EXPECT_EQ(gDrawLattice.lastColCell, 69998);
  gView.scale = 100.0;
  ComputeDisplayStep(1);
  EXPECT_EQ(gDrawLattice.drawnCols, 70000);
}

TEST_F(ViewCamera, VisibleCellRangeInTraversalOrder) {
  StockGrid& g = gStockGrid;
  g.nx = 1000, g.ny = 10, g.maxI = 999, g.maxJ = 9, g.pitch = 1.0, g.state = STOCK_STATE_BLOCK;
  gDefineSettings.optimizeDrawing = 1;
  gView.scale = 0.375;
  ComputeDisplayStep(1);  // step 7, cells 0..142
  struct Case {
    float azimuth;
    int minCol, maxCol, first, last;
  };
  // The lower end is (minCol - 7) / 7, one cell early because cell 1, from node 7 to 14, still
  // touches node 14; the upper end is maxCol / 7, so 700 gives 100. A negative result, as for
  // minCol 0, stops at cell 0.
  const Case cases[] = {
      {300, 14, 700, 1, 100},   // ascending walk
      {300, 0, 999, 0, 142},    // the last column node reaches the narrow last cell
      {300, 3, 994, 0, 142},    // (3 - 7) / 7 = 0
      {100, 14, 700, 100, 1},   // descending walk swaps the two
      {300, 0, 0, 0, 0},        // nothing visible
  };
  for (const Case& c : cases) {
    SetAngles(c.azimuth, 45.0f);
    gDrawLattice.minCol = c.minCol;
    gDrawLattice.maxCol = c.maxCol;
    gDrawLattice.minRow = 0;
    gDrawLattice.maxRow = 9;
    SetVisibleDrawRange();
    EXPECT_EQ(gDrawLattice.visColFirstCell, c.first) << c.azimuth << " " << c.minCol;
    EXPECT_EQ(gDrawLattice.visColLastCell, c.last) << c.azimuth << " " << c.minCol;
  }
}

TEST_F(ViewCamera, CentresOnStockTargetAreaAndNode) {
  ASSERT_TRUE(MakeTestStock(101, 51, 1.0, -5.0, 15.0));
  gStockGrid.heights[100 + 50 * 101] = 7.0f;
  CenterViewOnStock();
  EXPECT_DOUBLE_EQ(gView.centre[0], 50.5);  // node counts, not maxI and maxJ
  EXPECT_DOUBLE_EQ(gView.centre[1], 25.5);
  EXPECT_DOUBLE_EQ(gView.centre[2], 5.0);

  gStockGrid.originX = 10.0, gStockGrid.originY = 20.0;
  gDefineSettings.targetAreaOn = 1;
  // The minimum corner comes first, then the maximum. The middle is (30, 40, 4), and taking off
  // the origin (10, 20) leaves (20, 20, 4).
  const double area[6] = {20, 30, 0, 40, 50, 8};
  std::copy(area, area + 6, gDefineSettings.targetArea);
  CenterViewOnStock();
  EXPECT_DOUBLE_EQ(gView.centre[0], 20.0);
  EXPECT_DOUBLE_EQ(gView.centre[1], 20.0);
  EXPECT_DOUBLE_EQ(gView.centre[2], 4.0);

  SetRotationCenterAtNode(130, 70);  // the height of the clamped node (100, 50)
  // Only the height lookup is clamped; the centre itself keeps the requested 130 and 70, outside
  // the stock.
  EXPECT_DOUBLE_EQ(gView.centre[0], 130.0);
  EXPECT_DOUBLE_EQ(gView.centre[1], 70.0);
  EXPECT_DOUBLE_EQ(gView.centre[2], 7.0);

  gStockPick.viewPlanePoint = {1.0, 2.0, 3.0};
  SetRotationCenterAtCursorPoint();
  EXPECT_EQ(gView.centre, (std::array<double, 3>{1.0, 2.0, 3.0}));
}

TEST_F(ViewCamera, LightDirectionFromAnglesAndFromTheDrag) {
  gLight.azimuth = 90.0;
  gLight.polar = 90.0;
  UpdateLightDirection(LIGHT_FROM_ANGLES);
  EXPECT_NEAR(gLight.direction[0], 0.0, 1e-12);
  EXPECT_NEAR(gLight.direction[1], 1.0, 1e-12);
  EXPECT_NEAR(gLight.direction[2], 0.0, 1e-12);

  // Along the screen's right (azimuth 30) by 1 and tilted 45 degrees in the
  // plane across it by sqrt 2: (cos 30 - sin 30, sin 30 + cos 30, 1), normalised.
  gLight.screenRightAzimuth = 30.0;
  gLight.planeTilt = 45.0;
  gLight.alongRight = 1.0;
  // A length of sqrt 2 at 45 degrees splits into 1 across, along (-sin 30, cos 30), and 1 upwards.
  // With the 1 along the screen's right the vector has length sqrt 3, azimuth 75 and polar angle
  // 54.7 degrees.
  gLight.planeLength = std::sqrt(2.0);
  UpdateLightDirection(LIGHT_FROM_DRAG);
  const double x = std::cos(M_PI / 6) - std::sin(M_PI / 6), y = std::sin(M_PI / 6) + std::cos(M_PI / 6);
  const double len = std::sqrt(x * x + y * y + 1.0);
  EXPECT_NEAR(gLight.direction[0], x / len, 1e-12);
  EXPECT_NEAR(gLight.direction[1], y / len, 1e-12);
  EXPECT_NEAR(gLight.direction[2], 1.0 / len, 1e-12);
  EXPECT_NEAR(gLight.azimuth, std::atan2(y, x) * 180.0 / M_PI, 1e-9);
  EXPECT_NEAR(gLight.polar, std::asin(std::sqrt(x * x + y * y) / len) * 180.0 / M_PI, 1e-9);

  // An arc cosine covers only 0 to 180 degrees, so the sign of y has to choose the half: acos 0.6
  // is 53.13, which becomes 306.87.
  gLight.direction = {0.6, -0.8, 0.0};  // below the X axis: 360 - acos
  DeriveLightAngles();
  EXPECT_NEAR(gLight.azimuth, 360.0 - std::acos(0.6) * 180.0 / M_PI, 1e-9);
  EXPECT_NEAR(gLight.polar, 90.0, 1e-9);
  // A light straight overhead has no horizontal part to take an azimuth from, so exactly 0 is
  // expected.
  gLight.direction = {0.0, 0.0, 1.0};
  DeriveLightAngles();
  EXPECT_EQ(gLight.azimuth, 0.0);
  EXPECT_EQ(gLight.polar, 0.0);
}

TEST_F(ViewCamera, NothingChangesInBatchMode) {
  ASSERT_TRUE(MakeTestStock(11, 11, 1.0));
  gBatchMode = 1;
  gView.azimuth = 10.0f;
  UpdateViewTransform();
  CenterViewOnStock();
  ComputeDisplayStep(0);
  // These are the values from before the calls. Outside batch mode the azimuth would become 10,
  // the centre 5.5 and the column count 11.
  EXPECT_EQ(gView.azimuthDeg, 315.0);
  EXPECT_EQ(gView.centre[0], 100.0);
  EXPECT_EQ(gDrawLattice.drawnCols, 0);
}
