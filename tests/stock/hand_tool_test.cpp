#include "stock/hand_tools.h"

#include <fstream>
#include <sstream>

#include "definitions/controller_table.h"
#include "definitions/sounds.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/dispatch_services.h"
#include "shell/input/main_mouse.h"
#include "stock_test_support.h"
#include "view/paint_cycle.h"
#include "view/recorded_points.h"
#include "view/stock_pick.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

namespace {

class HandToolTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    ResetAll();
    ASSERT_EQ(AllocRecordedPoints(), 1);
  }
  void TearDown() override {
    ResetAll();
    StockTest::TearDown();
  }
  static void ResetAll() {
    ResetWindowLayer();
    ResetPaintCycleGlobals();
    ResetViewCameraGlobals();
    ResetRecordedPointGlobals();
    ResetStockPickGlobals();
    ResetViewDragStateGlobals();
    ResetSoundGlobals();
    ResetProgramModes();
    ResetRunPositions();
    ResetControllerGlobals();
    gMouseInput = MouseInputState{};
    gGrinderLevel = 999999.0;
  }
  // The stock seen from straight above in a headless window, every node drawn,
  // so that the cursor can be put on any node.
  void View() {
    RegisterClass(WNDCLASS{0, DefWindowProc, nullptr, nullptr, nullptr, nullptr, "HandToolMain"});
    window_ = CreateWindowEx(0, "HandToolMain", "", WS_OVERLAPPEDWINDOW, 0, 0, 420, 320, nullptr, nullptr, nullptr,
                             nullptr);
    SetViewRect(RECT{120, 20, 420, 320});
    gView.originX = 270.5;
    gView.originY = 170.5;
    gView.azimuth = 0.0f;
    gView.tilt = 0.0f;
    UpdateViewTransform();
    CenterViewOnStock();
    FitViewScale();
    ComputeDisplayStep(0);
    ProjectStockGridToScreen();
  }
  static POINT NodeScreen(int i, int j) {
    const StockGrid& g = gStockGrid;
    return POINT{g.screenXY[i + j * g.nx], g.screenXY[g.nodeCount + i + j * g.nx]};
  }
  void PointAt(POINT client) {
    ClientToScreen(window_, &client);
    SetCursorPos(client.x, client.y);
  }
  // The cursor on node (i, j); i = -1: beside the stock.
  void At(int i, int j) { PointAt(i < 0 ? POINT{2, 2} : NodeScreen(i, j)); }
  HWND window_ = nullptr;
  static int PenkiCount() {
    int n = 0;
    for (int v : CurrentPaint()) n += v & PAINT_PENKI;
    return n;
  }
  static float H(int i, int j) { return gStockGrid.heights[i + j * gStockGrid.nx]; }
};

TEST_F(HandToolTest, FastBrushMovePaintsEveryNodeAlongTheLineAndRecordsOnePoint) {
  MakeBlock(12, 5, 1.0, 100.0, 200.0, 0.0, 10.0);
  View();
  gWorkOrigin[0] = 100.0;
  gWorkOrigin[1] = 200.0;
  gWorkOrigin[2] = 4.0;
  gMouseInput.brushStroke = 1;

  ApplyPaintHandTool(window_, 0.0f);  // no width: nothing
  EXPECT_EQ(gRecordedPoints.count, 0);

  At(1, 2);
  ApplyPaintHandTool(window_, 1.0f);  // below two pitches: one node a step
  EXPECT_EQ(PenkiCount(), 1);
  At(8, 2);
  ApplyPaintHandTool(window_, 1.0f);
  EXPECT_EQ(PenkiCount(), 8);  // nodes 1..8 of row 2
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(gStockGrid.paint[i + 2 * 12] & PAINT_PENKI) << i;
  EXPECT_EQ(gStockGrid.markState, 2);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);
  ASSERT_EQ(gRecordedPoints.count, 2);
  EXPECT_FLOAT_EQ(gRecordedPoints.points[1][0], 8.0f);
  EXPECT_FLOAT_EQ(gRecordedPoints.points[1][1], 2.0f);
  EXPECT_FLOAT_EQ(gRecordedPoints.points[1][2], 6.0f);

  // Off the stock the stroke ends; the next press starts anew, not from (8, 2).
  At(-1, 0);
  ApplyPaintHandTool(window_, 3.0f);
  EXPECT_EQ(gRecordedPoints.strokeContinues[1], 0);
  At(1, 0);
  ApplyPaintHandTool(window_, 3.0f);  // h = 1: the clipped square (0..2, 0..1)
  EXPECT_EQ(PenkiCount(), 8 + 6);
  EXPECT_EQ(gRecordedPoints.count, 3);
}

TEST_F(HandToolTest, SpatulaStartsAtThePressAndScrapesOnlyWhenTheCursorDoesNotMoveDown) {
  MakeBlock(6, 6, 1.0, 0.0, 0.0, 0.0, 10.0);
  View();
  for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.paint[k] = PAINT_PENKI | 4;
  gStockGrid.markState = 1;
  gDefineSettings.sound = 1;
  gMouseMode = MOUSE_MODE_SPATULA;

  At(2, 2);
  ApplyPaintHandTool(window_, 1.0f);  // the press
  EXPECT_EQ(gPlayedSounds, std::vector<int>{SOUND_SPATULA_START});
  EXPECT_EQ(PenkiCount(), 36);
  EXPECT_EQ(gRecordedPoints.count, 0);
  gMouseInput.spatulaStroke = 1;

  // Down the screen: the neighbour in j whose screen point lies lower.
  const int below = NodeScreen(2, 3).y > NodeScreen(2, 2).y ? 3 : 1;
  At(2, below);
  ApplyPaintHandTool(window_, 1.0f);
  EXPECT_EQ(PenkiCount(), 36);
  EXPECT_EQ(gRecordedPoints.count, 1);  // the point counts all the same

  ASSERT_EQ(NodeScreen(3, below).y, NodeScreen(2, below).y);
  At(3, below);  // sideways
  ApplyPaintHandTool(window_, 1.0f);
  EXPECT_EQ(PenkiCount(), 35);
  EXPECT_EQ(gStockGrid.paint[3 + below * 6], 4);  // the pen stays
  EXPECT_EQ(gStockGrid.markState, 2);
  EXPECT_EQ(gPlayedSounds.back(), SOUND_SPATULA);
}

TEST_F(HandToolTest, WeldingRaisesItsDiscOnceAndLiftsTheTopZ) {
  MakeBlock(7, 7, 1.0, 0.0, 0.0, 0.0, 10.0);
  View();
  gDefineSettings.weldingPen = 3;
  At(3, 3);
  ApplyHeightHandTool(window_, HAND_TOOL_WELDING, 0.5f, 5.0f);
  int raised = 0;
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 7; ++i)
      if (H(i, j) == 10.5f) {
        ++raised;
        EXPECT_EQ(gStockGrid.paint[i + j * 7], 6);
      }
  EXPECT_EQ(raised, 21);  // the 5 x 5 square without its corners
  EXPECT_EQ(H(1, 1), 10.0f);
  EXPECT_EQ(gStockGrid.topZ, 10.5);
  EXPECT_EQ(gRecordedPoints.count, 1);
  EXPECT_FLOAT_EQ(gRecordedPoints.points[0][2], 10.5f);
  EXPECT_EQ(gCutHighlight, CUT_HIGHLIGHT_NONE);

  ApplyHeightHandTool(window_, HAND_TOOL_WELDING, 0.5f, 5.0f);  // same node again
  EXPECT_EQ(H(3, 3), 10.5f);
  EXPECT_EQ(gRecordedPoints.count, 1);

  At(3, 4);  // the sander lowers and never touches the top Z
  ApplyHeightHandTool(window_, HAND_TOOL_PAPER, -0.25f, 1.0f);
  EXPECT_EQ(H(3, 4), 10.25f);
  EXPECT_EQ(gStockGrid.topZ, 10.5);
  ApplyHeightHandTool(window_, HAND_TOOL_PAPER, 0.0f, 1.0f);  // no amount: nothing
  EXPECT_EQ(gRecordedPoints.count, 2);
}

TEST_F(HandToolTest, GrinderCutsTheStrokeToTheLevelOfItsFirstTouch) {
  MakeBlock(10, 5, 1.0, 0.0, 0.0, 0.0, 10.0);
  View();
  gStockGrid.heights[6 + 2 * 10] = 12.0f;
  gWorkOrigin[2] = 2.0;
  At(2, 2);
  ApplyHeightHandTool(window_, HAND_TOOL_GRINDER, -1.0f, 3.0f);
  EXPECT_EQ(gGrinderLevel, 9.0);  // the corner (1, 1) one depth down
  EXPECT_EQ(H(1, 1), 9.0f);
  EXPECT_EQ(H(3, 3), 9.0f);
  At(7, 2);
  ApplyHeightHandTool(window_, HAND_TOOL_GRINDER, -1.0f, 3.0f);  // follows the stroke
  for (int i = 1; i <= 8; ++i) {
    if (i != 6) {
      EXPECT_EQ(H(i, 2), 9.0f) << i;
    }
  }
  EXPECT_EQ(H(6, 2), 12.0f);  // above the depth: left
  EXPECT_EQ(H(0, 2), 10.0f);
  ASSERT_EQ(gRecordedPoints.count, 2);
  EXPECT_FLOAT_EQ(gRecordedPoints.points[0][2], 7.0f);
  EXPECT_FLOAT_EQ(gRecordedPoints.points[1][2], 7.0f);

  // A new stroke takes a new level.
  EndRecordedStroke();
  gGrinderLevel = 999999.0;
  At(2, 0);
  ApplyHeightHandTool(window_, HAND_TOOL_GRINDER, -1.0f, 1.0f);
  EXPECT_EQ(H(2, 0), 9.0f);
  At(2, 1);
  ApplyHeightHandTool(window_, HAND_TOOL_GRINDER, -1.0f, 1.0f);  // already at the level
  EXPECT_EQ(H(2, 1), 9.0f);
  EXPECT_EQ(gRecordedPoints.count, 3);  // nothing visited, nothing recorded
}

TEST_F(HandToolTest, AFullListStartsAgainAfterOneUnrecordedEvent) {
  MakeBlock(4, 4, 1.0, 0.0, 0.0, 0.0, 10.0);
  View();
  for (int k = 0; k < RECORDED_POINTS_MAX; ++k) AddRecordedPoint(0, 0, 0);
  gMouseInput.brushStroke = 1;
  At(1, 1);
  ApplyPaintHandTool(window_, 1.0f);
  EXPECT_TRUE(gStockGrid.paint[5] & PAINT_PENKI);
  EXPECT_EQ(gRecordedPoints.count, 0);
  At(2, 1);
  ApplyPaintHandTool(window_, 1.0f);
  EXPECT_EQ(gRecordedPoints.count, 1);
  EXPECT_FLOAT_EQ(gRecordedPoints.points[0][0], 2.0f);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(HandToolTest, RecordedStrokesBecomeAnNcProgram) {
  TempFolder folder;
  const std::string path = folder.File("points.nc");
  WriteRecordedPointsAsNc(nullptr, path);  // empty list: no file
  EXPECT_FALSE(std::filesystem::exists(path));

  gController.inputUnit = 1000;
  gController.eorChar = '%';
  gControlPoint[2] = 50.0;
  AddRecordedPoint(1, 2, -0.5);
  AddRecordedPoint(1.5, 2, -0.5);
  EndRecordedStroke();
  AddRecordedPoint(10, 10, -1);
  WriteRecordedPointsAsNc(nullptr, path);
  EXPECT_EQ(ReadAll(path),
            "%\nG92X0Y0Z50000\nG00X1000Y2000\nZ4500\nG01X1000Y2000Z-500\nX1500Y2000Z-500\n"
            "G00Z50000\nX10000Y10000\nZ4000\nG01X10000Y10000Z-1000\nG00Z50000\nX0Y0\n%\n");
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  // A folder that is not there: a box, and nothing half-written.
  const std::string missing = folder.File("no/such.nc");
  WriteRecordedPointsAsNc(nullptr, missing);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

}  // namespace
