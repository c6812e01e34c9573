// How the windows follow a definition file the change watch read again: the
// caption names the new files, the sound says so, the tool display and the tool
// picture show the new tool, the panel of the sync plug-in its values.
#include "shell/watch_follow.h"

#include "definitions/definition_watch.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "kernel/stock_grid.h"
#include "platform/os/clock.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/main_caption.h"
#include "view/axis_triad.h"
#include "view/info_panel.h"
#include "view/redraw.h"
#include "view/tool_display.h"

namespace {

void PlayWatchSound(int slot) {
  if (!gDefineSettings.sound) return;
  PlaySoundOnce(slot);
  Sleep(0);
}

void RepaintToolDisplay() {
  if (gToolDialogWindow != nullptr) SendMessage(gToolDialogWindow, WM_PAINT, 0, 0);
}

// The tool picture follows the new definition at once.
void RedrawTool(HWND owner) {
  if (gStockGrid.state == STOCK_STATE_NONE || !gDefineSettings.toolDisplay || gBatchMode) return;
  HDC dc = GetDC(owner);
  RedrawToolAt(dc, dc, gControlPoint.data());
  DrawViewAxisTriad(dc);
  ReleaseDC(owner, dc);
}

void ToolsReloaded(HWND owner, int toolPicture) {
  UpdateMainCaption(owner);
  PlayWatchSound(SOUND_TOOL_CHANGE);
  RepaintToolDisplay();
  if (toolPicture) RedrawTool(owner);
}

void ControllerReloaded(HWND owner) {
  PlayWatchSound(SOUND_WORK_SET);
  InvalidateRect(owner, nullptr, 1);
  UpdateWindow(owner);
}

void MachineReloaded(HWND owner) {
  if (gSyncPlugin.module != nullptr && !gBatchMode) DrawInfoPanel();
  UpdateMainCaption(owner);
  PlayWatchSound(SOUND_WORK_SET);
  RepaintToolDisplay();
  RedrawTool(owner);
}

}  // namespace

void InstallWatchFollow() {
  DefinitionWatchHooks hooks;
  hooks.toolsReloaded = ToolsReloaded;
  hooks.controllerReloaded = ControllerReloaded;
  hooks.machineReloaded = MachineReloaded;
  SetDefinitionWatchHooks(hooks);
}
