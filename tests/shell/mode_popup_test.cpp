#include "platform/window/cursor.h"
#include "platform/window/key_state.h"
#include "shell/input/main_mouse.h"
#include "shell/input/mode_popup.h"
#include "shell_test_support.h"
#include "stock/recorded_points.h"
#include "view/stock_pick.h"
#include "view/view_drag_state.h"

class ModePopupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Clean();
  }
  void TearDown() override {
    Clean();
    ShellTest::TearDown();
  }
  static void Clean() {
    ResetRecordedPointGlobals();
    ResetViewDragStateGlobals();
    ResetStockPickGlobals();
    ResetMainMouseGlobals();
    ResetKeyState();
    ResetCursors();
  }
};

TEST_F(ModePopupTest, EachCommandSetsItsModeAndCursor) {
  struct Case {
    UINT id;
    int mode, cursor;
  } cases[] = {{257, MOUSE_MODE_ROTATE, 247},     {261, MOUSE_MODE_LIGHT, 257},  {250, MOUSE_MODE_MEASURE, 248},
               {251, MOUSE_MODE_WELDING, 249},    {252, MOUSE_MODE_GRINDER, 241}, {253, MOUSE_MODE_PAPER, 246},
               {254, MOUSE_MODE_NC_SEARCH, 240},  {255, MOUSE_MODE_BRUSH, 240},   {256, MOUSE_MODE_SPATULA, 240},
               {248, MOUSE_MODE_CELL_STOP_ONCE, 240}, {249, MOUSE_MODE_CELL_STOP, 240}};
  for (const Case& c : cases) {
    gMouseInput.modePopupOpen = 1;
    HandleMouseModeCommand(nullptr, c.id);
    EXPECT_EQ(gMouseMode, c.mode) << c.id;
    EXPECT_EQ(CursorId(GetCursor()), c.cursor) << c.id;
    EXPECT_EQ(gMouseInput.modePopupOpen, 0) << c.id;
  }
  HandleMouseModeCommand(nullptr, 248);
  EXPECT_EQ(gWatchFirstCutOnly, 1);
  EXPECT_EQ(gStockPick.heightTest, 1);
  HandleMouseModeCommand(nullptr, 249);
  EXPECT_EQ(gWatchFirstCutOnly, 0);
  EXPECT_EQ(gStockPick.heightTest, 0);
}

TEST_F(ModePopupTest, CtrlKeepsTheRecordedPoints) {
  ASSERT_EQ(AllocRecordedPoints(), 1);
  AddRecordedPoint(1, 2, 3);
  AddRecordedPoint(4, 5, 6);
  SetKeyDown(VK_CONTROL, true);
  HandleMouseModeCommand(nullptr, 251);
  EXPECT_EQ(gRecordedPoints.count, 2);
  HandleMouseModeCommand(nullptr, 257);  // a view mode never drops them
  SetKeyDown(VK_CONTROL, false);
  HandleMouseModeCommand(nullptr, 261);
  EXPECT_EQ(gRecordedPoints.count, 2);
  HandleMouseModeCommand(nullptr, 251);
  EXPECT_EQ(gRecordedPoints.count, 0);
}
