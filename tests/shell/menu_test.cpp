/*
 * Puts settings into globals, has the menu code refresh gMainMenu, and reads the check marks and
 * greyed states back from the menu. Two tests go through UpdateMenuChecks, one with a table of
 * check levels and one with single switches. The other two insert plug-in items first, because
 * these shift the positions by which part of the greying works. Settings and menu live in globals,
 * so a later step in a test starts from what the earlier ones left.
 */
#include <vector>

#include "dispatch_test_support.h"
#include "resources/command_ids.h"
#include "shell/menus.h"
#include "shell/plugins/plugin_menu_items.h"

namespace {

// One table row: five levels to set, the ids that must then be marked, the ids that must not be,
// and the value that both gHoldCheckActive and stopOnCheck must end with. The id lists are
// samples, so an empty list asserts nothing about the marks.
struct CheckCase {
  int interference, arbor, height, chip, spindle;
  std::vector<UINT> checked;
  std::vector<UINT> unchecked;
  int hold;
};

}  // namespace

TEST_F(DispatchTest, CheckMarksFollowTheCheckSettings) {
  // The rows share one menu, so their order matters: the last row finds IDM_RAPID_CHECK_OFF marked
  // only because the row before it ran with interference 0. The arbor levels are not consecutive
  // for the items tested here: 1 marks OUTPUT, 2 FORCE and 4 HOLD.
  const CheckCase cases[] = {
      {0, 0, 0, 0, 0, {IDM_RAPID_CHECK_OFF, IDM_ARBOR_CHECK_OFF, IDM_FLUTE_CHECK_OFF, IDM_CHIP_CHECK_OFF},
       {IDM_RAPID_CHECK_END, IDM_ARBOR_CHECK_HOLD}, 0},
      {1, 2, 1, 2, 1, {IDM_RAPID_CHECK_END, IDM_ARBOR_CHECK_FORCE, IDM_FLUTE_CHECK_OUTPUT, IDM_CHIP_CHECK_END},
       {IDM_ARBOR_CHECK_OUTPUT, IDM_ARBOR_CHECK_OFF}, 0},
      {2, 1, 0, 0, 0, {IDM_RAPID_CHECK_HOLD, IDM_ARBOR_CHECK_OUTPUT}, {IDM_ARBOR_CHECK_FORCE}, 1},
      {0, 4, 0, 0, 0, {IDM_ARBOR_CHECK_HOLD}, {}, 1},
      {0, 0, 3, 0, 0, {IDM_FLUTE_CHECK_HOLD}, {}, 1},
      {0, 0, 0, 3, 0, {IDM_CHIP_CHECK_HOLD}, {}, 1},
      {0, 0, 0, 0, 2, {}, {}, 1},
      // Values no item has: the last item of the popup; INTERFERENCE keeps the marks
      // it had (those of the case before).
      {9, 9, -1, 7, 0, {IDM_RAPID_CHECK_OFF, IDM_ARBOR_CHECK_HOLD, IDM_FLUTE_CHECK_HOLD, IDM_CHIP_CHECK_HOLD},
       {IDM_ARBOR_CHECK_OFF, IDM_FLUTE_CHECK_OFF}, 0},
  };
  for (const CheckCase& c : cases) {
    gDefineSettings.interferenceLevel = c.interference;
    gDefineSettings.arborLevel = c.arbor;
    gDefineSettings.heightCheck = c.height;
    gDefineSettings.chipWidthCheck = c.chip;
    gDefineSettings.spindleCheck = c.spindle;
    UpdateMenuChecks(gMainMenu);
    for (UINT id : c.checked) EXPECT_TRUE(Checked(id)) << id;
    for (UINT id : c.unchecked) EXPECT_FALSE(Checked(id)) << id;
    // The hold flag follows the level itself and not the mark. In the last row arbor 9 marks the
    // HOLD item as the last one of its popup, yet hold is expected to stay 0, while arbor 4 gives
    // the same mark and hold 1.
    EXPECT_EQ(gHoldCheckActive, c.hold);
    EXPECT_EQ(gDefineSettings.stopOnCheck, c.hold);
  }
}

TEST_F(DispatchTest, CheckMarksFollowTheSwitchesAndLevels) {
  gDefineSettings.sound = 0;
  gDefineSettings.pathStart = 1;
  gSaveSettings.viewP = 1;
  gStopMode = STOP_MODE_SINGLE_BLOCK;
  gDmfDataSettings.saveLevel = 3;
  gGridLayerSwitches.keepBackup = 0;
  gGridLayerSwitches.keepCutLineNumbers = 1;
  gDefineSettings.colorMode = 1;
  gDefineSettings.meshMode = 1;
  gDefineSettings.differenceMode = 1;
  UpdateMenuChecks(gMainMenu);
  EXPECT_FALSE(Checked(IDM_SOUND));
  EXPECT_TRUE(Checked(IDM_PATH_START));
  EXPECT_TRUE(Checked(IDM_COMMAND_BAR));
  EXPECT_FALSE(Checked(IDM_TOOL_DISPLAY_WINDOW));
  EXPECT_TRUE(Checked(IDM_STOP_SINGLE_BLOCK));
  EXPECT_FALSE(Checked(IDM_STOP_NONSTOP));
  EXPECT_TRUE(Checked(IDM_SAVE_LEVEL_3));
  EXPECT_FALSE(Checked(IDM_SAVE_LEVEL_1));
  EXPECT_TRUE(Checked(IDM_DATA_LEVEL_3));
  EXPECT_FALSE(Checked(IDM_DATA_LEVEL_1));
  EXPECT_TRUE(Checked(IDM_COLOR_MODE_DIRECTION));
  EXPECT_FALSE(Checked(IDM_COLOR_MODE_PEN));
  EXPECT_TRUE(Greyed(IDM_COLOR_MODE_PEN));
  EXPECT_TRUE(Checked(IDM_DIFFERENCE_ALWAYS));
  EXPECT_FALSE(Checked(IDM_DIFFERENCE_TEMPORARY));
  // The retention level cannot change while a stock exists.
  HMENU options = GetSubMenu(gMainMenu, MENU_POPUP_OPTIONS);
  // A popup has no command id to look it up by, so its state is read by position. The mask is
  // needed because GetMenuState returns several flags in one value.
  EXPECT_FALSE(GetMenuState(options, OPTIONS_RETENTION_POPUP_POSITION, MF_BYPOSITION) & MF_GRAYED);
  gStockGrid.state = STOCK_STATE_BLOCK;
  gDefineSettings.meshMode = 0;
  // One refresh covers both changes, and the two results swap over: the retention popup turns grey
  // and the pen colour item is no longer grey.
  UpdateMenuChecks(gMainMenu);
  EXPECT_TRUE(GetMenuState(options, OPTIONS_RETENTION_POPUP_POSITION, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_FALSE(Greyed(IDM_COLOR_MODE_PEN));
  // The state was set by hand, without a grid being allocated in this test, so it is put back
  // before the test ends.
  gStockGrid.state = STOCK_STATE_NONE;
}

// The plug-in host's items, inserted where it puts them.
void InsertPluginItems(HMENU menu, int simulators, int modifiers) {
  HMENU run = GetSubMenu(menu, MENU_POPUP_RUN);
  // Counts down because each insert goes to the same position and pushes the earlier ones further
  // down. With two simulators the second id goes in first and the first id then lands above it, so
  // the ids end up in rising order.
  for (int i = simulators - 1; i >= 0; --i) {
    InsertMenu(run, RUN_SIMULATOR_INSERT_POSITION, MF_BYPOSITION | MF_GRAYED, IDM_SIMULATOR_PLUGIN_1 + i, "sim");
    gSimulatorPluginLoaded[i] = 1;
  }
  HMENU stock = GetSubMenu(menu, MENU_POPUP_STOCK);
  for (int i = modifiers - 1; i >= 0; --i) {
    InsertMenu(stock, STOCK_MODIFIER_INSERT_POSITION, MF_BYPOSITION | MF_GRAYED, IDM_MODIFIER_PLUGIN_1 + i, "mod");
    gModifierPluginLoaded[i] = 1;
  }
}

TEST_F(DispatchTest, AHeldRunGreysByPositionWhateverPluginItemsStandThere) {
  for (int plugins = 0; plugins <= 2; ++plugins) {
    // Each round needs a fresh menu, or the inserted items would add up from round to round. The
    // loaded flags are cleared with it so that they match the items really present.
    DestroyMenu(gMainMenu);
    gMainMenu = LoadMainMenu();
    gSimulatorPluginLoaded = {};
    gModifierPluginLoaded = {};
    InsertPluginItems(gMainMenu, plugins, plugins);
    HMENU nc = GetSubMenu(gMainMenu, MENU_POPUP_NC_DATA);
    HMENU stock = GetSubMenu(gMainMenu, MENU_POPUP_STOCK);
    HMENU run = GetSubMenu(gMainMenu, MENU_POPUP_RUN);
    auto grey = [](HMENU m, int p) { return (GetMenuState(m, p, MF_BYPOSITION) & MF_GRAYED) != 0; };

    DisableMenusWhilePaused(window, gMainMenu);
    EXPECT_TRUE(grey(nc, 0) && grey(nc, 1) && grey(nc, 2));
    EXPECT_FALSE(grey(nc, 5));
    for (int p = 0; p <= 3; ++p) EXPECT_TRUE(grey(stock, p)) << p;
    EXPECT_FALSE(grey(stock, 4));
    // The end of this range moves with the inserted items: 7 to 12 without plug-ins, 7 to 14 with
    // two. A fixed end at 12 would miss the last entries of the popup.
    for (int p = 7; p <= 12 + plugins; ++p) EXPECT_TRUE(grey(stock, p)) << p;
    EXPECT_TRUE(Greyed(IDM_D_OFFSET_DIALOG)) << plugins;
    // Ties the position constant to the item meant: with two simulators inserted above it, the D
    // offset item stands at RUN_HELD_GREY_POSITION + 2.
    EXPECT_EQ(GetMenuItemID(run, RUN_HELD_GREY_POSITION + plugins), IDM_D_OFFSET_DIALOG);
    EXPECT_FALSE(Greyed(IDM_CONTROL_POINT_DIALOG));
    EXPECT_FALSE(Greyed(IDM_H_OFFSET_DIALOG));
    EXPECT_TRUE(grey(gMainMenu, MENU_POPUP_SETTINGS_FILES));
    EXPECT_FALSE(grey(gMainMenu, MENU_POPUP_DISPLAY));

    EnableMenusAfterPause(window, gMainMenu);
    EXPECT_FALSE(grey(nc, 0) || grey(nc, 2) || grey(stock, 3) || grey(stock, 12 + plugins));
    EXPECT_FALSE(Greyed(IDM_D_OFFSET_DIALOG));
    EXPECT_FALSE(grey(gMainMenu, MENU_POPUP_SETTINGS_FILES));
  }
}

TEST_F(DispatchTest, StockMenusAreEnabledOnlyWithAStock) {
  InsertPluginItems(gMainMenu, 0, 1);
  EnableStockMenus(gMainMenu);
  EXPECT_TRUE(Greyed(IDM_SAVE_STOCK));
  EXPECT_TRUE(Greyed(IDM_MODIFIER_PLUGIN_1));

  gStockGrid.nx = gStockGrid.ny = 3;
  gGridLayerSwitches.keepBackup = 0;
  // The grid size and the layer switch are set before the allocation. The assert ends the test on
  // failure, since the checks below need a stock.
  ASSERT_EQ(AllocStockGrid(1), 1);
  gStockGrid.state = STOCK_STATE_BLOCK;
  gDefineSettings.colorMode = 1;
  EnableStockMenus(gMainMenu);
  for (UINT id : {IDM_SAVE_STOCK, IDM_MERGE_STOCK, IDM_THIN_STOCK, IDM_MODIFIER_PLUGIN_1, IDM_PAINT_ALL,
                  IDM_EMPHASIS, IDM_BASIC_MODEL, IDM_PRINT, IDM_SAVE_IMAGE})
    EXPECT_FALSE(Greyed(id)) << id;
  // A stock alone does not free these three. IDM_PEEL_PEN and IDM_DIFFERENCE_PAINT come free
  // further down, once colorMode is 0 and a basic model path is set.
  EXPECT_TRUE(Greyed(IDM_PEEL_PEN));
  EXPECT_TRUE(Greyed(IDM_REMOVED_VOLUME));
  EXPECT_TRUE(Greyed(IDM_DIFFERENCE_PAINT));

  gDefineSettings.colorMode = 0;
  gDmfDataSettings.basicModelPath = "/models/basic.dmf";
  EnableStockMenus(gMainMenu);
  EXPECT_FALSE(Greyed(IDM_PEEL_PEN));
  EXPECT_FALSE(Greyed(IDM_DIFFERENCE_PAINT));
}
