/*
 * Sends mode commands straight to HandleMouseModeCommand and checks the mouse mode, the cursor,
 * the cell watch flags and the recorded points. The last test starts the program through WinMain
 * instead, since that is what builds the popup, and then examines its items and pictures pixel by
 * pixel. The modes, keys and points are global, so the fixture resets them around each test.
 */
#include "platform/window/cursor.h"
#include "platform/window/key_state.h"
#include "platform/window/menu.h"
#include "platform/canvas/gdi_objects.h"
#include "resources/mode_pictures.h"
#include "shell/main_window.h"
#include "shell/input/main_mouse.h"
#include "shell/input/mode_popup.h"
#include "shell_test_support.h"
#include "view/recorded_points.h"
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
  // Runs both before and after each test, so that nothing leaks in from other suites or out to
  // them. A Ctrl key left down, for example, would make a later mode command keep its points.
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
    // Set again in each round, so that the check below proves this very command cleared it.
    gMouseInput.modePopupOpen = 1;
    HandleMouseModeCommand(nullptr, c.id);
    EXPECT_EQ(gMouseMode, c.mode) << c.id;
    EXPECT_EQ(CursorId(GetCursor()), c.cursor) << c.id;
    EXPECT_EQ(gMouseInput.modePopupOpen, 0) << c.id;
  }
  // 248 and 249 show the same cursor and differ in these two flags. They run one after the other,
  // so the second has to undo what the first set.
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
  // Ctrl is up by now, so the points survive because 261 is a view mode. The same 251 that kept
  // them under Ctrl then empties the list.
  HandleMouseModeCommand(nullptr, 261);
  EXPECT_EQ(gRecordedPoints.count, 2);
  HandleMouseModeCommand(nullptr, 251);
  EXPECT_EQ(gRecordedPoints.count, 0);
}

// The popup is eleven picture items in two columns, separated, each its own
// 32 x 32 picture of black ink on white.
TEST_F(ModePopupTest, EveryModeHasItsOwnPicture) {
  ASSERT_EQ(WinMain(nullptr, nullptr, {}, SW_SHOWNORMAL), 0);  // builds the popup, keeps it for the program's life
  ASSERT_NE(gModePopupMenu, nullptr);
  const std::vector<UINT> want = {257, 250, 248, 251, 252, 261, 254, 249, 255, 256, 253};
  std::vector<UINT> ids;
  std::vector<std::vector<uint32_t>> pictures;
  for (int k = 0; k < GetMenuItemCount(gModePopupMenu); ++k) {
    const MenuItem& item = gModePopupMenu->items[static_cast<size_t>(k)];
    // Pictures stand at the even positions, 0 to 20 for the eleven modes, with a separator between
    // each two.
    if (k % 2 == 1) {
      EXPECT_TRUE(item.flags & MF_SEPARATOR) << k;
      continue;
    }
    ids.push_back(item.id);
    EXPECT_TRUE(item.flags & MF_BITMAP) << item.id;
    // Only 261 starts a new column. It is the sixth id in the list, so the columns hold five and
    // six pictures.
    EXPECT_EQ((item.flags & MF_MENUBARBREAK) != 0, item.id == 261u) << item.id;
    ASSERT_NE(BitmapImage(item.bitmap), nullptr) << item.id;
    const Image& image = *BitmapImage(item.bitmap);
    EXPECT_EQ(image.width, kModePictureSize);
    EXPECT_EQ(image.height, kModePictureSize);
    int ink = 0, paper = 0;
    for (uint32_t px : image.pixels) {
      ink += px == 0x000000u;
      paper += px == 0xFFFFFFu;
    }
    // 32 x 32 makes 1024 pixels; a single pixel of a third colour would leave the sum short.
    EXPECT_EQ(ink + paper, kModePictureSize * kModePictureSize) << item.id;  // two colours only
    // The lower limit catches an empty picture, and the comparison with paper catches one with its
    // colours swapped.
    EXPECT_GT(ink, 40) << item.id;
    EXPECT_GT(paper, ink) << item.id;
    const std::vector<uint32_t> pixels(image.pixels.begin(), image.pixels.end());
    // Compares with each picture seen so far, so by the end every pair has been compared once.
    for (const auto& other : pictures) EXPECT_NE(other, pixels) << item.id;
    pictures.push_back(pixels);
  }
  EXPECT_EQ(ids, want);
}
