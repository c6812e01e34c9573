/*
 * Puts the program's globals back to their start values by calling one reset function per module,
 * gathered into a group for each subsystem. ResetProgramState runs the groups in a fixed order:
 * the start-up hooks are emptied first, the platform layer comes last, and the rest go between
 * from the shell down to the kernel. The groups keep no state of their own; they work on globals
 * shared with the program. A module that gains global state needs its reset called in the group of
 * its layer, or a value left by one test carries over into the next.
 */
#include "program_state_reset.h"

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/definition_watch.h"
#include "definitions/info_panel_layout.h"
#include "definitions/machine_table.h"
#include "definitions/offset_memory.h"
#include "definitions/plugin_tool_records.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "definitions/system_sounds.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_context.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/per_position_cutter.h"
#include "kernel/removed_volume.h"
#include "kernel/stock_grid.h"
#include "nc/alarms.h"
#include "nc/check_pass.h"
#include "nc/editor_services.h"
#include "nc/interference_checks.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/notify_services.h"
#include "nc/nurbs.h"
#include "nc/opt_nc_writer.h"
#include "nc/pending_moves.h"
#include "nc/rapid_split.h"
#include "nc/reader_path.h"
#include "nc/reading_warnings.h"
#include "nc/run_logs.h"
#include "platform/os/clock.h"
#include "platform/os/processes.h"
#include "platform/os/sound.h"
#include "platform/window/color_chooser.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "platform/window/printing.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"
#include "run/frame_services.h"
#include "run/instance_sync.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_hold.h"
#include "run/run_positions.h"
#include "run/simulator_engine.h"
#include "shell/command_dispatcher.h"
#include "shell/commands/nc_selection.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/file_dialog_requests.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/input/main_mouse.h"
#include "shell/input/panel_clicks.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/message_file.h"
#include "shell/outside/editor_bridge.h"
#include "shell/outside/shell_open.h"
#include "shell/plugins/plugin_host.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/os_version.h"
#include "shell/startup/win_main.h"
#include "stock/stock_services.h"
#include "view/held_run_state.h"
#include "view/view_services.h"

namespace {

// The services the shell installs at start-up (InstallShellServices) and a
// test may install itself; a fresh process has none of them. Those installed
// while the program's statics are made (the cutters' inputs, the view's hooks
// of the settings and the tool figure) stay.
void UninstallStartupServices() {
  // The braces pass a whole struct with its members at their defaults, so a hook added to one of
  // these structs later is covered without a change here.
  SetNotifyHandlers(NotifyHandlers{});
  SetLineEditorHooks(LineEditorHooks{});
  SetDefinitionWatchHooks(DefinitionWatchHooks{});
  SetRunFrameServices(RunFrameServices{});
  SetFileDialogHandler(nullptr);
  gDesktopStarter = nullptr;
  gShellOpenLaunches = 0;
}

// A desktop backend's handlers: headless again.
void UninstallBackend() {
  SetMessageBoxHandler(nullptr);
  SetMessageWaitHandler(nullptr);
  SetModalDialogRunner(nullptr);
  SetColorChooserHandler(nullptr);
  SetWindowBackendHooks(WindowBackendHooks{});
  SetPrinterBackend(PrinterBackend{});
  SetSoundPlayer(SoundPlayer{});
}

void ResetShell() {
  ResetWinMainGlobals();
  ResetMainWindowGlobals();
  // Dropped here after ResetMainWindowGlobals has run; the resets below it run with a null main
  // window.
  gMainWindow = nullptr;
  ResetOsVersionGlobals();
  ResetCommandLineRequests();
  ResetMainMouseGlobals();
  ResetPanelClickGlobals();
  ResetSettingsDialogGlobals();
  ResetStockCommandGlobals();
  ResetNcSelectionGlobals();
  ResetCommandDispatcherGlobals();
  ResetPluginHostGlobals();
  ResetEditorBridge();
  ResetShellOpenRequests();
  ResetMainCaptionGlobals();
  ResetMessageFileGlobals();
}

void ResetRun() {
  ResetProgramModes();  // with the program-wide flags of the kernel
  ResetRunPositions();  // with the control point of the definitions
  ResetRunControllerGlobals();
  ResetRunHoldGlobals();
  ResetSimulatorEngineGlobals();
  ResetInstanceSyncGlobals();
  // Plain globals set by hand: a test that ended in the middle of a wait would otherwise hand the
  // wait on to the next one.
  gWaitingForRelease = 0;
  gWaitedMCode = 0;
}

// Runs while the definitions still hold the last test's values, apart from the control point,
// which ResetRun has already put back through ResetRunPositions.
void ResetNc() {
  ResetNcStateGlobals();
  ResetReaderPathGlobals();
  ResetReadingWarningsGlobals();
  ResetLookAheadGlobals();
  ResetPendingMovesGlobals();
  ResetNcProgramStoreGlobals();
  ResetNurbsGlobals();
  ResetOptNcWriterGlobals();
  ResetRapidSplitGlobals();
  ResetCheckPassGlobals();
  ResetInterferenceGlobals();
  ResetAlarmGlobals();
  ResetRunLogGlobals();
}

// The watch hooks were replaced by an empty set in UninstallStartupServices, so a hook that a test
// installed is no longer in place while these values change.
void ResetDefinitions() {
  ResetSettingsGlobals();
  ResetToolTableGlobals();
  ResetControllerGlobals();
  ResetMachineGlobals();
  ResetAxisMappingGlobals();
  ResetOffsetMemoryGlobals();
  ResetDefinitionFileGlobals();
  ResetInfoPanelLayoutGlobals();
  ResetPluginToolRecordGlobals();
  ResetSoundGlobals();
  ResetSystemSoundGlobals();
}

// The pool must stay on the first line: a thread still cutting could touch the stock grid or the
// cut results while they are being put back.
void ResetKernel() {
  ResetCutPoolGlobals();  // stops the pool's threads first
  ResetStockGridGlobals();
  ResetCurrentToolGlobals();
  ResetCutContextGlobals();
  ResetCutResultGlobals();
  ResetPerPositionCutterGlobals();
  ResetRemovedVolumeGlobals();
}

// The clock is released last of all, so the resets before it still run under whatever clock the
// test left.
void ResetPlatform() {
  ResetWindowLayer();
  ResetRecordedLaunches();
  ReleaseDrivenClock();
}

}  // namespace

// Higher subsystems first, as the program shuts down: a window, a DC or a
// thread of a higher record goes before the layer under it is reset.
void ResetProgramState() {
  // Hooks go before the modules: the fixture that installed them is already destroyed when the
  // next test starts, so a hook called during a reset could reach objects that are gone.
  UninstallStartupServices();
  ResetShell();
  ResetRun();
  ResetStockServices();
  ResetViewServices();
  ResetNc();
  ResetDefinitions();
  ResetKernel();
  // The backend's hooks stay installed through the resets above, so a window destroyed there can
  // still reach them. ResetWindowLayer then runs with no backend in place.
  UninstallBackend();
  ResetPlatform();
}
