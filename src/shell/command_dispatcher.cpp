/*
 * Routes the menu commands of the main window. HandleMainCommand drops what a working run forbids,
 * then tries the program, table and run commands, the stock commands, the plug-in and mouse-mode
 * ranges and last HandleSmallCommand; what none of them takes goes to DefWindowProc. Most handlers
 * write a setting global first and then refresh what shows it: menu checks, caption, tool window
 * or view. That order matters, because RenderView forces the paint before it returns. The table
 * commands also share gDroppedFilePending, which stands for a path already in place and is cleared
 * once the table is read.
 */
#include "shell/command_dispatcher.h"

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "nc/plugin_tool_exchange.h"
#include "platform/canvas/drawing.h"
#include "platform/window/cursor.h"
#include "platform/window/dialog.h"
#include "platform/window/key_state.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "resources/command_ids.h"
#include "resources/main_menu.h"
#include "resources/tool_display_dialog.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "shell/commands/nc_selection.h"
#include "shell/dialogs/color_settings_dialog.h"
#include "shell/dialogs/paint_dialogs.h"
#include "shell/dialogs/system_info_dialog.h"
#include "shell/dispatch_services.h"
#include "shell/input/panel_clicks.h"
#include "shell/input/tool_display_messages.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/outside/shell_open.h"
#include "shell/plugins/plugin_menu_items.h"
#include "shell/startup/win_main.h"
#include "stock/difference_state.h"
#include "view/axis_triad.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/progress.h"
#include "view/redraw.h"
#include "view/stock_render.h"
#include "view/tool_display.h"
#include "view/tool_overlay.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

int gDefinitionDialogKind = 0;

namespace {

// The home page: the address the build was given (VESKAL_HOME_PAGE, the
// project's HOMEPAGE_URL in CMakeLists.txt); without one the installed help's
// own page.
#ifndef VESKAL_HOME_PAGE
#define VESKAL_HOME_PAGE ""
#endif
std::string HomePage() {
  const std::string address = VESKAL_HOME_PAGE;
  return address.empty() ? gHelpPath : address;
}

// Relies on the order of the state constants: any state above STOCK_STATE_NONE counts as a stock.
bool HaveStock() { return gStockGrid.state > STOCK_STATE_NONE; }
// Takes the check mark in the menu as the state, so the toggles built on it need UpdateMenuChecks
// after each change.
bool IsChecked(UINT id) { return (GetMenuState(gMainMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
std::string Text(const char* english, const char* japanese) { return gLanguageEnglish ? english : japanese; }
void WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
void WorkSetSound() {
  if (gDefineSettings.sound) PlaySoundOnce(SOUND_WORK_SET);
}

// A full render of the view and its repaint.
void RenderView(HWND window, int panelQuiet) {
  // Set before the repaint is asked for: UpdateWindow sends WM_PAINT straight to the window
  // procedure, so flags written after it would miss that paint.
  gRedraw.renderPending = 1;
  gRedraw.panelQuiet = panelQuiet;
  // A nonzero panelQuiet invalidates the view rectangle alone; 0 passes a null rectangle, which
  // means the whole client area, panel included.
  InvalidateRect(window, panelQuiet ? &gCanvas.viewRect : nullptr, 1);
  UpdateWindow(window);
}

void RepaintToolDisplay() {
  if (gToolDialogWindow == nullptr) return;
  // The repaint kind must be set before the message. SendMessage delivers WM_PAINT at once, even
  // when the dialog has no invalid area, and returns after the dialog has handled it.
  gToolDialogRepaint = TOOL_REPAINT_ALL;
  SendMessage(gToolDialogWindow, WM_PAINT, 0, 0);
}

void CopyViewFromBackBuffer(HDC dc) {
  const RECT& r = gCanvas.viewRect;
  // Source and target use the same offsets, so the back buffer is laid out in the window's client
  // coordinates.
  BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, gCanvas.backDc, r.left, r.top, SRCCOPY);
}

void CopyViewFromBackBuffer(HWND window) {
  // For use outside a paint: the window DC is not clipped to an update region, and it must be
  // released after the copy.
  HDC dc = GetDC(window);
  CopyViewFromBackBuffer(dc);
  ReleaseDC(window, dc);
}

// Works on 0 and nonzero: a setting of 2 becomes 0, and the next call makes it 1.
void Toggle(int& setting) { setting = setting ? 0 : 1; }

// Commands 32781-32783: a definition file chosen (or dropped) and read.
bool ChooseDefinitionFile(HWND window, int kind, std::string& folder, int index) {
  // A dropped file has its path in place already, so no dialog is shown. The flag stays set here;
  // the caller clears it after reading the table.
  if (gDroppedFilePending) {
    SetForegroundWindow(window);
    return true;
  }
  // The dialog works on a copy of the path, so a cancel leaves the entry in gDefinitionFiles as it
  // was.
  std::string path = gDefinitionFiles[index].path;
  if (!ShowOpenDefinitionDialog(window, kind, folder, path)) return false;
  gDefinitionFiles[index].path = path;
  return true;
}

void SelectToolTable(HWND window) {
  // A cancel leaves here, before the table in use is read again or anything is repainted.
  if (!ChooseDefinitionFile(window, DEFINITION_DIALOG_TTL, gTableSettings.ttlDir, DEF_FILE_TTL)) return;
  ReadToolTable();
  gDroppedFilePending = 0;
  UpdateMainCaption(window);
  if (gDefineSettings.sound) PlaySoundOnce(SOUND_TOOL_CHANGE);
  RepaintToolDisplay();
  RedrawToolAndTriad(window);
}

void SelectController(HWND window) {
  if (!ChooseDefinitionFile(window, DEFINITION_DIALOG_CTL, gTableSettings.ctlDir, DEF_FILE_CTL)) return;
  ReadControllerTable();
  gDroppedFilePending = 0;
  WorkSetSound();
  InvalidateRect(window, nullptr, 1);
  UpdateWindow(window);
}

void SelectMachine(HWND window) {
  if (!ChooseDefinitionFile(window, DEFINITION_DIALOG_MTL, gTableSettings.mtlDir, DEF_FILE_MTL)) return;
  ReadMachineTable();
  // The current tool is selected anew once the machine table is read, first with 1 and no pitch,
  // then with 0 and the grid's pitch. The second form comes last, so the tool ends up matched to
  // the grid, as in ChangePitch.
  SelectTool(gCurrentToolNo, 1, 0.0);
  SelectTool(gCurrentToolNo, 0, gStockGrid.pitch);
  gDroppedFilePending = 0;
  UpdateMainCaption(window);
  WorkSetSound();
  RepaintToolDisplay();
  RedrawToolAndTriad(window);
}

void SetCheckLevel(HWND window, int& setting, int value) {
  setting = value;
  UpdateMenuChecks(gMainMenu);
  UpdateMainCaption(window);
}

// The check-mode commands: the setting each one sets and its value.
bool CheckModeCommand(HWND window, UINT id) {
  DefineSettings& d = gDefineSettings;
  struct Entry {
    UINT id;
    int* setting;
    int value;
  };
  // The entries point into gDefineSettings, so one loop serves all four checks. The numbers are
  // not interchangeable between them: the arbor check has an extra FORCE level, which makes its
  // HOLD 4, while HOLD is 3 for flute and chip and 2 for rapid.
  const Entry table[] = {
      {IDM_RAPID_CHECK_OFF, &d.interferenceLevel, 0},  {IDM_RAPID_CHECK_END, &d.interferenceLevel, 1},
      {IDM_RAPID_CHECK_HOLD, &d.interferenceLevel, 2}, {IDM_ARBOR_CHECK_OFF, &d.arborLevel, 0},
      {IDM_ARBOR_CHECK_OUTPUT, &d.arborLevel, 1},      {IDM_ARBOR_CHECK_FORCE, &d.arborLevel, 2},
      {IDM_ARBOR_CHECK_END, &d.arborLevel, 3},         {IDM_ARBOR_CHECK_HOLD, &d.arborLevel, 4},
      {IDM_FLUTE_CHECK_OFF, &d.heightCheck, 0},        {IDM_FLUTE_CHECK_OUTPUT, &d.heightCheck, 1},
      {IDM_FLUTE_CHECK_END, &d.heightCheck, 2},        {IDM_FLUTE_CHECK_HOLD, &d.heightCheck, 3},
      {IDM_CHIP_CHECK_OFF, &d.chipWidthCheck, 0},      {IDM_CHIP_CHECK_OUTPUT, &d.chipWidthCheck, 1},
      {IDM_CHIP_CHECK_END, &d.chipWidthCheck, 2},      {IDM_CHIP_CHECK_HOLD, &d.chipWidthCheck, 3},
  };
  for (const Entry& e : table)
    if (e.id == id) {
      SetCheckLevel(window, *e.setting, e.value);
      return true;
    }
  // Passed back through HandleSmallCommand, this false sends the command on to DefWindowProc.
  return false;
}

void SetColorMode(HWND window, int mode) {
  // Choosing the mode already in use costs no brush rebuild and no render.
  if (gDefineSettings.colorMode == mode) return;
  WaitCursor();
  // Must precede the loop: ShadeBandColor is given the band number alone, so the new mode can
  // reach it only through this setting.
  gDefineSettings.colorMode = mode;
  // The three bands the two modes share take the colours of the new mode.
  for (const int band : {SHADE_BAND_PEN1, SHADE_BAND_PEN1 + 50, SHADE_BAND_PEN1 + 100}) {
    DeleteShadeBand(band);
    BuildShadeBrushes(band, ShadeBandColor(band));
  }
  if (HaveStock()) {
    RenderView(window, 1);
    SetModeCursor();
    WorkSetSound();
  }
  UpdateMenuChecks(gMainMenu);
  EnableStockMenus(gMainMenu);
  UpdateMainCaption(window);
}

void ToggleDrawingOption(HWND window, UINT id) {
  // The conditional yields a reference, so Toggle changes the setting itself. Any id other than
  // IDM_MESH_MODE lands on optimizeDrawing.
  Toggle(id == IDM_MESH_MODE ? gDefineSettings.meshMode : gDefineSettings.optimizeDrawing);
  if (HaveStock()) {
    WaitCursor();
    // The optimize switch affects the display step, so step, visible range and screen projection
    // are worked out again, in that order, before the render. Mesh mode needs the render alone.
    if (id == IDM_OPTIMIZE_DRAWING) {
      ComputeDisplayStep(1);
      SetVisibleDrawRange();
      ProjectStockGridToScreen();
    }
    RenderView(window, 1);
    SetModeCursor();
  }
  UpdateMenuChecks(gMainMenu);
}

void SetDataLevel(UINT id) {
  // The four consecutive ids code two switches. Levels 0 and 1 keep the backup; levels 0 and 2
  // keep the cut line numbers. IDM_DATA_LEVEL_3 gives level 2: no backup (2 < 2 fails), line
  // numbers kept (2 % 2 is 0).
  const int level = static_cast<int>(id - IDM_DATA_LEVEL_1);  // 0..3
  gGridLayerSwitches.keepBackup = level < 2 ? 1 : 0;
  gGridLayerSwitches.keepCutLineNumbers = level % 2 == 0 ? 1 : 0;
  // Without line numbers the mouse goes back to rotating, whatever mode was chosen before.
  if (!gGridLayerSwitches.keepCutLineNumbers) gMouseMode = MOUSE_MODE_ROTATE;
  // The removed volume is offered only while the backup layer is kept.
  EnableMenuItem(gMainMenu, IDM_REMOVED_VOLUME,
                 MF_BYCOMMAND | (gGridLayerSwitches.keepBackup ? MF_ENABLED : MF_GRAYED));
  UpdateMenuChecks(gMainMenu);
}

void ToggleCommandBar(HWND window) {
  if (IsChecked(IDM_COMMAND_BAR)) {
    gSaveSettings.viewP = 0;
    // The bar is hidden, not destroyed, so its handle stays valid. Without SWP_NOMOVE the call
    // also moves it to 0,0; showing it again goes through PlaceCommandBarAndToolDisplay, which
    // sets the position.
    if (gCommandBarWindow) SetWindowPos(gCommandBarWindow, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  } else {
    gSaveSettings.viewP = 1;
    PlaceCommandBarAndToolDisplay(window);
  }
  UpdateMenuChecks(gMainMenu);
  // Gives the keyboard back to the main window after either change.
  SetFocus(window);
}

void CreateToolDisplay(HWND window) {
  const DialogTemplate* tool = FindDialogTemplate(IDD_TOOL_DISPLAY);
  // Without a template the handle stays null, and callers that test it carry on without a tool
  // window.
  if (tool == nullptr) return;
  gToolDialogWindow = CreateDialogParam(gInstance, *tool, window, ToolDisplayDlgProc, 0);
  // The size is taken from the dialog only while none is known, so a width already in gFrame
  // survives a new creation. The rectangle is the outer one in screen coordinates: left 100 and
  // right 340 give a width of 240.
  if (gToolDialogWindow && gFrame.toolWidth == 0) {
    RECT r{};
    GetWindowRect(gToolDialogWindow, &r);
    gFrame.toolWidth = r.right - r.left;
    gFrame.toolHeight = r.bottom - r.top;
  }
}

void ToggleToolDisplayWindow(HWND window) {
  if (IsChecked(IDM_TOOL_DISPLAY_WINDOW)) {
    if (gToolDialogWindow) DestroyWindow(gToolDialogWindow);
    // Unlike the command bar this window is destroyed, so the handle must be cleared:
    // RepaintToolDisplay and the next toggle test it for null.
    gToolDialogWindow = nullptr;
    gSaveSettings.viewT = 0;
  } else {
    gSaveSettings.viewT = 1;
    if (gToolDialogWindow == nullptr) CreateToolDisplay(window);
    PlaceCommandBarAndToolDisplay(window);
  }
  UpdateMenuChecks(gMainMenu);
}

void ToggleBasicAxis(HWND window) {
  Toggle(gDefineSettings.basicAxis);
  // Switching the axis off needs no render, since copying the back buffer over the view wipes it;
  // switching it on does.
  if (!gDefineSettings.basicAxis)
    CopyViewFromBackBuffer(window);
  else
    RenderView(window, 1);
  UpdateMenuChecks(gMainMenu);
}

void ToggleSound() {
  Toggle(gDefineSettings.sound);
  if (gDefineSettings.sound)
    LoadSounds();
  else
    StopPlayingSound();
  UpdateMenuChecks(gMainMenu);
}

void ToggleNcCom(HWND window) {
  Toggle(gNcComEnabled);
  UpdateMenuChecks(gMainMenu);
  // Switched on, the plug-in may supply the tool for the current file. Switched off, the tool
  // table is read again so that its data replaces what the plug-in left.
  if (gNcComEnabled) {
    ApplyPluginToolForFile();
  } else {
    ReadToolTable();
    gDroppedFilePending = 0;
    UpdateMainCaption(window);
  }
  RepaintToolDisplay();
  RedrawToolAndTriad(window);
}

void ChangeControlPoint(HWND window) {
  if (ShowSettingsDialog(window, 155) == 1) {
    WaitCursor();
    // One paint scope supplies the DC for all the drawing below. The back buffer goes first, as it
    // covers the old tool and triad; the tool and then the triad are drawn over it.
    MainPaintScope paint(window);
    DrawControlPointCells(1);
    CopyViewFromBackBuffer(paint.dc());
    if (HaveStock() && gDefineSettings.toolDisplay) RedrawToolAtControlPoint(paint.dc());
    DrawViewAxisTriad(paint.dc());
  }
  // Runs after a cancel too, and after the paint scope has closed, so the panel cell is drawn
  // raised in either case.
  DrawRaisedPanelCell(window, DialogCell::ControlPoint);
}

void ChangePitch(HWND window) {
  double pitch = gStockGrid.pitch;
  if (ShowPitchDialog(window, pitch) == 1) {
    // Without a stock the pitch takes effect at once. cellArea must stay its square (0.5 gives
    // 0.25), and the tool is selected again for the new cell size.
    if (!HaveStock()) {
      gStockGrid.pitch = pitch;
      gStockGrid.cellArea = pitch * pitch;
      SelectTool(gCurrentToolNo, 0, pitch);
    } else if (pitch != gStockGrid.pitch) {
      MessageBox(window,
                 Text("Work pitch is reflected, When redefining work.", "被切削材の精度は、再定義時に反映されます。"),
                 "VESKAL2000", MB_OK | MB_TOPMOST);
    }
  }
  DrawRaisedPanelCell(window, DialogCell::Pitch);
}

void WriteNcOutput(HWND window) {
  // A copy again: the name chosen in the dialog goes to the writer and is not stored in
  // gNcOutputName here.
  std::string name = gNcOutputName;
  if (!ShowSaveFileDialog(window, SAVE_DIALOG_NC_DATA, gNcDataSettings.ncDir, name)) return;
  WaitCursor();
  WriteRecordedPointsAsNc(window, name);
}

// Commands that need a stock to work on.
bool NeedsStock(UINT id) {
  switch (id) {
    case IDM_SAVE_STOCK: case IDM_MERGE_STOCK: case IDM_ROTATE_STOCK: case IDM_MOVE_STOCK:
    case IDM_OFFSET_STOCK: case IDM_XYZ_CUT: case IDM_THIN_STOCK: case IDM_PAINT_ALL:
    case IDM_PEEL_PAINT: case IDM_PEEL_PEN: case IDM_EMPHASIS: case IDM_REMOVED_VOLUME:
    case IDM_BASIC_MODEL: case IDM_DIFFERENCE_PAINT: case IDM_PRINT: case IDM_SAVE_IMAGE:
      return true;
    default:
      // The modifier plug-ins own PLUGIN_SLOTS consecutive ids; the upper bound is exclusive.
      return id >= IDM_MODIFIER_PLUGIN_1 && id < IDM_MODIFIER_PLUGIN_1 + PLUGIN_SLOTS;
  }
}

// Kept apart from NeedsStock because these commands create a stock and must work while none
// exists, though both groups end in HandleStockCommand.
bool IsStockLoadOrDefinition(UINT id) {
  return id == IDM_LOAD_STOCK || id == IDM_LOAD_STOCK_TILTED || id == IDM_LOAD_STOCK_REVERSED ||
         id == IDM_DEFINE_STOCK_TWO_POINTS || id == IDM_DEFINE_STOCK_FROM_ORIGIN;
}

// The small commands of this table; false when id is none of them.
bool HandleSmallCommand(HWND window, UINT id) {
  DefineSettings& d = gDefineSettings;
  // Two ways out: a case that breaks reaches the UpdateMenuChecks at the end, while one that
  // returns true has refreshed the checks itself or changed nothing they show. A new toggle that
  // returns early must update them on its own.
  switch (id) {
    case IDM_PATH_START: Toggle(d.pathStart); break;
    case IDM_PATH_RESULT: Toggle(d.pathResult); break;
    case IDM_CONSTRUCTION_POINT: Toggle(d.constructionPoint); break;
    case IDM_BOUNDARY_BOX: Toggle(d.boundaryBox); break;
    case IDM_SOUND: ToggleSound(); return true;
    case IDM_MESH_MODE:
    case IDM_OPTIMIZE_DRAWING: ToggleDrawingOption(window, id); return true;
    case IDM_COLOR_MODE_PEN: SetColorMode(window, 0); return true;
    case IDM_COLOR_MODE_DIRECTION: SetColorMode(window, 1); return true;
    // Going back to temporary leaves the picture as it is; going to always renders again if a
    // difference is on display.
    case IDM_DIFFERENCE_TEMPORARY:
      if (d.differenceMode) {
        d.differenceMode = 0;
        UpdateMenuChecks(gMainMenu);
      }
      return true;
    case IDM_DIFFERENCE_ALWAYS:
      if (!d.differenceMode) {
        d.differenceMode = 1;
        UpdateMenuChecks(gMainMenu);
        if (gDifferenceDisplay > 0) RenderView(window, 1);
      }
      return true;
    case IDM_COMMAND_BAR: ToggleCommandBar(window); return true;
    // Posted as the T key, so it takes the same path as the keyboard and runs after this command
    // has returned.
    case IDM_TOOL_DISPLAY_KEY: PostMessage(window, WM_KEYDOWN, 'T', 0); return true;
    case IDM_TOOL_DISPLAY_WINDOW: ToggleToolDisplayWindow(window); return true;
    case IDM_BASIC_AXIS: ToggleBasicAxis(window); return true;
    case IDM_PROGRESS_BAR:
      Toggle(d.progressBar);
      if (!d.progressBar) CloseProgressWindow();
      break;
    case IDM_NCCOM_TOGGLE: ToggleNcCom(window); return true;
    case IDM_CONTROL_POINT_DIALOG: ChangeControlPoint(window); return true;
    case IDM_D_OFFSET_DIALOG:
    case IDM_H_OFFSET_DIALOG:
      // Set before the dialog opens, because both offset commands share dialog 234 and this kind
      // tells them apart.
      gDefinitionDialogKind = id == IDM_D_OFFSET_DIALOG ? 0 : 1;
      ShowSettingsDialog(window, 234);
      DrawRaisedPanelCell(window, id == IDM_D_OFFSET_DIALOG ? DialogCell::DCode : DialogCell::HCode);
      return true;
    case IDM_WORK_OFFSET_DIALOG:
      ShowSettingsDialog(window, 263);
      DrawRaisedPanelCell(window, DialogCell::Workpiece);
      return true;
    case IDM_PITCH_DIALOG: ChangePitch(window); return true;
    case IDM_DISCOLORATION_DIALOG:
      // The view is rendered only for an accepted range whose upper bound is not below the lower
      // one; equal bounds pass.
      if (ShowDiscolorationDialog(window) == 1 && d.discolorationUpper >= d.discolorationLower) {
        RenderView(window, 1);
        SetModeCursor();
        WorkSetSound();
      }
      return true;
    case IDM_COLOR_DIALOG:
      if (ShowColorDialog(window) == 1) {
        RenderView(window, 1);
        SetModeCursor();
        WorkSetSound();
      }
      return true;
    case IDM_OPTIONAL_SKIP_DIALOG: ShowSettingsDialog(window, 236); return true;
    case IDM_RESIZE_DIALOG: ShowSettingsDialog(window, 127); return true;
    case IDM_EXPAND_RATE_DIALOG: ShowSettingsDialog(window, 162); return true;
    case IDM_HAND_TOOL_DIALOG: ShowSettingsDialog(window, 137); return true;
    case IDM_STARTUP_DIALOG: ShowSettingsDialog(window, 207); return true;
    case IDM_NC_OUTPUT: WriteNcOutput(window); return true;
    case IDM_EDIT_NC:
      // Needs a selected program, and one that no reader plug-in claimed (-1 means none).
      if (gNcSelected > 0 && gReaderPluginIndex == -1) LaunchEditorAtLine(window);
      return true;
    case IDM_HELP: ShellOpenFile(window, gHelpPath); return true;
    case IDM_HOME_PAGE: ShellOpenFile(window, HomePage()); return true;
    case IDM_SYSTEM_INFO: ShowVersionInfoDialog(window); return true;
    case IDM_EXIT: DestroyWindow(window); return true;
    default:
      if (id >= IDM_STOP_NONSTOP && id <= IDM_STOP_DEFINED) {
        // The stop ids run in the order of the mode values, so IDM_STOP_NONSTOP is mode 0;
        // inserting an id between them would shift the modes.
        gStopMode = static_cast<int>(id - IDM_STOP_NONSTOP);
        DrawStopModeCells();
        break;
      }
      if (id >= IDM_SAVE_LEVEL_1 && id <= IDM_SAVE_LEVEL_3) {
        // Counted from 1, unlike the stop modes: IDM_SAVE_LEVEL_2 gives 2.
        gDmfDataSettings.saveLevel = static_cast<int>(id - IDM_SAVE_LEVEL_1) + 1;
        break;
      }
      if (id >= IDM_DATA_LEVEL_1 && id <= IDM_DATA_LEVEL_4) {
        SetDataLevel(id);
        return true;
      }
      return CheckModeCommand(window, id);
  }
  UpdateMenuChecks(gMainMenu);
  return true;
}

}  // namespace

int IsStockCommand(UINT id) { return NeedsStock(id) || IsStockLoadOrDefinition(id) ? 1 : 0; }

int IsCommandAllowedWhileRunWorks(UINT id) {
  // A list of permissions: a new command is refused during a run until it is added here. Refused
  // commands are dropped, not queued.
  switch (id) {
    case IDM_PATH_START: case IDM_PATH_RESULT: case IDM_CONSTRUCTION_POINT: case IDM_BOUNDARY_BOX:
    case IDM_SOUND: case IDM_MESH_MODE: case IDM_OPTIMIZE_DRAWING: case IDM_COLOR_MODE_PEN:
    case IDM_COLOR_MODE_DIRECTION: case IDM_COMMAND_BAR: case IDM_TOOL_DISPLAY_KEY: case IDM_TOOL_DISPLAY_WINDOW:
    case IDM_BASIC_AXIS: case IDM_HELP: case IDM_HOME_PAGE:
      return 1;
    default:
      return id >= IDM_STOP_NONSTOP && id <= IDM_STOP_DEFINED ? 1 : 0;
  }
}

LRESULT HandleMainCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The high word only tells a menu choice from an accelerator key, so both act alike.
  const UINT id = LOWORD(wParam);
  // A command that reaches the window through the run's message pump must not
  // change or free the grid, the tools or the program under the kernel.
  if (IsRunWorking() && !IsCommandAllowedWhileRunWorks(id)) return 0;
  switch (id) {
    case IDM_SELECT_NC: SelectNcProgram(hwnd, 0); return 0;
    case IDM_SELECT_NC_FIT_STOCK: SelectNcProgram(hwnd, 1); return 0;
    // A menu choice carries an lParam of 0, so suppressing the opening takes a sender that passes
    // a nonzero value.
    case IDM_VERIFY_REPORT: WriteCheckReport(hwnd, lParam != 0 ? 1 : 0); return 0;
    case IDM_SELECT_TOOL_TABLE: SelectToolTable(hwnd); return 0;
    case IDM_SELECT_CONTROLLER: SelectController(hwnd); return 0;
    case IDM_SELECT_MACHINE: SelectMachine(hwnd); return 0;
    case IDM_RUN_REAL_CUT: case IDM_RUN_SKIP_CUT: case IDM_RUN_CUT_AND_SHOW: case IDM_RUN_TOOL_TIP_PATH:
    case IDM_RUN_COMMAND_POINT_PATH: case IDM_RUN_OPTIMISE:
      HandleRunCommand(hwnd, id);
      return 0;
    case IDM_FAST_SKIP_CUT: case IDM_FAST_CUT_AND_SHOW:
      // The fast runs are ignored without a stock; the run commands above reach their handler
      // either way.
      if (HaveStock()) HandleFastRunCommand(hwnd, id);
      return 0;
    default: break;
  }
  // Tested before the small commands, so the stock ids and modifier plug-in slots never reach
  // HandleSmallCommand.
  if (IsStockCommand(id)) {
    // A stock command reached without a stock (a key, a stale menu) does nothing.
    if (NeedsStock(id) && !HaveStock()) return 0;
    HandleStockCommand(hwnd, id, lParam);
    return 0;
  }
  if (id >= IDM_SIMULATOR_PLUGIN_1 && id < IDM_SIMULATOR_PLUGIN_1 + PLUGIN_SLOTS) {
    // The handler gets a slot number from 0, not the command id.
    HandlePluginRunCommand(hwnd, static_cast<int>(id - IDM_SIMULATOR_PLUGIN_1));
    return 0;
  }
  // IDM_MOUSE_MODE_EXTRA is tested by itself, as it need not lie within the range.
  if ((id >= IDM_MOUSE_MODE_FIRST && id <= IDM_MOUSE_MODE_LAST) || id == IDM_MOUSE_MODE_EXTRA) {
    HandleMouseModeCommand(hwnd, id);
    return 0;
  }
  if (HandleSmallCommand(hwnd, id)) return 0;
  return DefWindowProc(hwnd, WM_COMMAND, wParam, lParam);
}

void ResetCommandDispatcherGlobals() { gDefinitionDialogKind = 0; }
