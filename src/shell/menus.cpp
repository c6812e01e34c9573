/*
 * Sets the check marks and the greying of the main menu from the global settings, the stock state
 * and the plug-in tables. UpdateMenuChecks works by command id and can run again after any change
 * of a setting, since it rewrites marks instead of toggling them; it also writes one setting, the
 * hold flag. A held run is greyed by position instead, through one list of positions that greying
 * and enabling share. Stock and NC program items are switched by id once their data is there.
 */
#include "shell/menus.h"

#include <array>

#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "platform/window/menu.h"
#include "resources/command_ids.h"
#include "resources/main_menu.h"
#include "run/program_modes.h"
#include "shell/plugins/plugin_menu_items.h"
#include "shell/startup/command_line_requests.h"

// A reference, not a copy: a write through this name changes gDefineSettings.stopOnCheck itself,
// so there are no two values to keep in step.
int& gHoldCheckActive = gDefineSettings.stopOnCheck;

namespace {

// MF_BYCOMMAND also finds ids inside nested popups, so callers hand over the main menu and need
// not know which popup holds the item.
void Check(HMENU menu, UINT id, bool on) { CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }
void Enable(HMENU menu, UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

// The items of one check popup in value order; a value beyond them checks the last.
void CheckOneOf(HMENU menu, const UINT* ids, int count, int value, bool outOfRangeChecksLast) {
  // A negative value is out of range too. With five ids, 7 or -1 becomes 4 and checks the last
  // item; without outOfRangeChecksLast the marks stay as they were.
  if (value < 0 || value >= count) {
    if (!outOfRangeChecksLast) return;
    value = count - 1;
  }
  for (int i = 0; i < count; ++i) Check(menu, ids[i], i == value);
}

// The index in these four tables is the setting's value, so the order must stay. UpdateMenuChecks
// passes the lengths as literals, which have to change together with the tables.
constexpr UINT kRapidIds[] = {IDM_RAPID_CHECK_OFF, IDM_RAPID_CHECK_END, IDM_RAPID_CHECK_HOLD};
constexpr UINT kArborIds[] = {IDM_ARBOR_CHECK_OFF, IDM_ARBOR_CHECK_OUTPUT, IDM_ARBOR_CHECK_FORCE,
                              IDM_ARBOR_CHECK_END, IDM_ARBOR_CHECK_HOLD};
constexpr UINT kFluteIds[] = {IDM_FLUTE_CHECK_OFF, IDM_FLUTE_CHECK_OUTPUT, IDM_FLUTE_CHECK_END,
                              IDM_FLUTE_CHECK_HOLD};
constexpr UINT kChipIds[] = {IDM_CHIP_CHECK_OFF, IDM_CHIP_CHECK_OUTPUT, IDM_CHIP_CHECK_END, IDM_CHIP_CHECK_HOLD};

// The positions a held run greys: pairs of (top-level popup, position), the
// popup -1 for the menu bar itself.
template <typename F>
void ForEachHeldPosition(HMENU menu, F&& apply) {
  HMENU nc = GetSubMenu(menu, MENU_POPUP_NC_DATA);
  for (int p = 0; p <= 2; ++p) apply(nc, p);
  HMENU stock = GetSubMenu(menu, MENU_POPUP_STOCK);
  for (int p = 0; p <= 3; ++p) apply(stock, p);
  // Loaded modifier plug-ins lengthen this range: with two of them the last position is
  // STOCK_MODIFIER_INSERT_POSITION + 1. Positions 4 to 6 lie outside both loops and keep their
  // state.
  const int lastEdit = STOCK_MODIFIER_INSERT_POSITION - 1 + LoadedModifierPluginCount();
  for (int p = 7; p <= lastEdit; ++p) apply(stock, p);
  HMENU run = GetSubMenu(menu, MENU_POPUP_RUN);
  // The position moves down by one for each loaded simulator plug-in, so it cannot be a constant.
  apply(run, RUN_HELD_GREY_POSITION + LoadedSimulatorPluginCount());
  apply(menu, MENU_POPUP_SETTINGS_FILES);
}

// The positions are worked out afresh on each call, so the plug-in counts have to be the same when
// a run is held and when it is released.
void SetHeldPositions(HWND window, HMENU menu, UINT state) {
  ForEachHeldPosition(menu, [state](HMENU popup, int position) {
    if (popup != nullptr) EnableMenuItem(popup, static_cast<UINT>(position), MF_BYPOSITION | state);
  });
  // A change to an entry of the menu bar itself may not show until the bar is redrawn.
  DrawMenuBar(window);
}

}  // namespace

void UpdateMenuChecks(HMENU menu) {
  const DefineSettings& d = gDefineSettings;
  Check(menu, IDM_SOUND, d.sound != 0);
  Check(menu, IDM_PATH_START, d.pathStart != 0);
  Check(menu, IDM_PATH_RESULT, d.pathResult != 0);
  Check(menu, IDM_CONSTRUCTION_POINT, d.constructionPoint != 0);
  Check(menu, IDM_BOUNDARY_BOX, d.boundaryBox != 0);
  Check(menu, IDM_OPTIMIZE_DRAWING, d.optimizeDrawing != 0);
  Check(menu, IDM_MESH_MODE, d.meshMode != 0);
  Check(menu, IDM_BASIC_AXIS, d.basicAxis != 0);
  Check(menu, IDM_COMMAND_BAR, gSaveSettings.viewP != 0);
  Check(menu, IDM_TOOL_DISPLAY_KEY, d.toolDisplay != 0);
  Check(menu, IDM_TOOL_DISPLAY_WINDOW, gSaveSettings.viewT != 0);
  Check(menu, IDM_PROGRESS_BAR, d.progressBar != 0);

  // Clearing the whole id range first means a gStopMode outside 0 to STOP_MODE_DEFINED leaves no
  // item checked. The ids must be consecutive and in mode order.
  for (UINT id = IDM_STOP_NONSTOP; id <= IDM_STOP_DEFINED; ++id) Check(menu, id, false);
  if (gStopMode >= 0 && gStopMode <= STOP_MODE_DEFINED) Check(menu, IDM_STOP_NONSTOP + static_cast<UINT>(gStopMode), true);

  CheckOneOf(menu, kRapidIds, 3, d.interferenceLevel, false);
  CheckOneOf(menu, kArborIds, 5, d.arborLevel, true);
  CheckOneOf(menu, kFluteIds, 4, d.heightCheck, true);
  CheckOneOf(menu, kChipIds, 4, d.chipWidthCheck, true);
  // The hold values 2, 4, 3 and 3 are the last indexes of the four tables; spindleCheck has no
  // popup here. With interferenceLevel 1 and arborLevel 4 the result is 1. The write lands in the
  // same object that d views as const.
  gHoldCheckActive = (d.interferenceLevel == 2 || d.arborLevel == 4 || d.heightCheck == 3 ||
                      d.chipWidthCheck == 3 || d.spindleCheck == 2)
                         ? 1
                         : 0;

  Check(menu, IDM_COLOR_MODE_PEN, d.colorMode == 0);
  Check(menu, IDM_COLOR_MODE_DIRECTION, d.colorMode != 0);
  // Mesh mode greys both colour items but leaves the mark set above on the current one.
  Enable(menu, IDM_COLOR_MODE_PEN, d.meshMode == 0);
  Enable(menu, IDM_COLOR_MODE_DIRECTION, d.meshMode == 0);

  // The mark is inverted: it shows while gNcComEnabled is 0.
  if (IsNcComPluginLoaded()) Check(menu, IDM_NCCOM_TOGGLE, gNcComEnabled == 0);

  for (UINT id = IDM_SAVE_LEVEL_1; id <= IDM_SAVE_LEVEL_3; ++id) Check(menu, id, false);
  // Level 2 gives IDM_SAVE_LEVEL_1 + 1; a level outside 1 to 3 leaves all three unchecked.
  if (gDmfDataSettings.saveLevel >= 1 && gDmfDataSettings.saveLevel <= 3)
    Check(menu, IDM_SAVE_LEVEL_1 - 1 + static_cast<UINT>(gDmfDataSettings.saveLevel), true);

  for (UINT id = IDM_DATA_LEVEL_1; id <= IDM_DATA_LEVEL_4; ++id) Check(menu, id, false);
  // Two switches give four levels: both on is 1, backup alone 2, line numbers alone 3, neither 4.
  // One item is therefore checked in every case.
  const int backup = gGridLayerSwitches.keepBackup, lines = gGridLayerSwitches.keepCutLineNumbers;
  Check(menu, backup ? (lines ? IDM_DATA_LEVEL_1 : IDM_DATA_LEVEL_2) : (lines ? IDM_DATA_LEVEL_3 : IDM_DATA_LEVEL_4),
        true);
  if (gStockGrid.state > STOCK_STATE_NONE) {
    if (HMENU options = GetSubMenu(menu, MENU_POPUP_OPTIONS))
      EnableMenuItem(options, OPTIONS_RETENTION_POPUP_POSITION, MF_BYPOSITION | MF_GRAYED);
  }

  Check(menu, IDM_DIFFERENCE_ALWAYS, d.differenceMode != 0);
  Check(menu, IDM_DIFFERENCE_TEMPORARY, d.differenceMode == 0);
}

void DisableMenusWhilePaused(HWND window, HMENU menu) { SetHeldPositions(window, menu, MF_GRAYED); }

void EnableMenusAfterPause(HWND window, HMENU menu) { SetHeldPositions(window, menu, MF_ENABLED); }

void EnableStockMenus(HMENU menu) {
  if (gStockGrid.state <= STOCK_STATE_NONE) return;
  SetStockMenusEnabled(menu, 1);
}

void SetStockMenusEnabled(HMENU menu, int enabled) {
  const bool on = enabled != 0;
  for (UINT id : {IDM_SAVE_STOCK, IDM_MERGE_STOCK, IDM_ROTATE_STOCK, IDM_MOVE_STOCK, IDM_OFFSET_STOCK, IDM_XYZ_CUT,
                  IDM_THIN_STOCK, IDM_PAINT_ALL, IDM_PEEL_PAINT, IDM_EMPHASIS, IDM_BASIC_MODEL, IDM_PRINT,
                  IDM_SAVE_IMAGE})
    Enable(menu, id, on);
  // Slot i owns the id IDM_MODIFIER_PLUGIN_1 + i even when lower slots are empty, so empty slots
  // are skipped, not closed up.
  for (int i = 0; i < PLUGIN_SLOTS; ++i)
    if (gModifierPluginLoaded[i]) Enable(menu, IDM_MODIFIER_PLUGIN_1 + static_cast<UINT>(i), on);
  // These three need more than a stock: colour mode 0, a backup of the grid, or a basic model path
  // from either source. The conditions are read at the time of the call, so a later change needs
  // another call to show.
  Enable(menu, IDM_PEEL_PEN, on && gDefineSettings.colorMode == 0);
  Enable(menu, IDM_REMOVED_VOLUME, on && StockGridHasBackup());
  Enable(menu, IDM_DIFFERENCE_PAINT,
         on && (!gBasicModelPath.empty() || !gDmfDataSettings.basicModelPath.empty()));
}

void EnableNcProgramMenus(HMENU menu) {
  for (UINT id : {IDM_VERIFY_REPORT, IDM_EDIT_NC, IDM_RUN_REAL_CUT, IDM_RUN_SKIP_CUT, IDM_RUN_CUT_AND_SHOW,
                  IDM_FAST_SKIP_CUT, IDM_FAST_CUT_AND_SHOW, IDM_RUN_OPTIMISE, IDM_RUN_TOOL_TIP_PATH,
                  IDM_RUN_COMMAND_POINT_PATH})
    Enable(menu, id, true);
  for (int i = 0; i < PLUGIN_SLOTS; ++i)
    if (gSimulatorPluginLoaded[i]) Enable(menu, IDM_SIMULATOR_PLUGIN_1 + static_cast<UINT>(i), true);
}
