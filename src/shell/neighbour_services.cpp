/*
 * Puts the shared state of the program back to its start values by calling the modules' own reset
 * functions in turn. The main window handle and the two values of the release wait are cleared
 * here directly.
 */
#include "shell/neighbour_services.h"

#include "definitions/plugin_tables.h"
#include "definitions/sounds.h"
#include "definitions/system_sounds.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/command_dispatcher.h"
#include "shell/commands/nc_selection.h"
#include "shell/commands/stock_commands.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/message_file.h"
#include "shell/outside/editor_bridge.h"
#include "shell/outside/shell_open.h"
#include "shell/plugins/plugin_host.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/service_install.h"
#include "stock/stock_services.h"
#include "view/held_run_state.h"
#include "view/view_services.h"

void ResetNeighbourServices() {
  ResetProgramModes();
  // Only the handle is forgotten; no window is destroyed here.
  gMainWindow = nullptr;
  ResetRunPositions();
  ResetPluginHostGlobals();
  ResetEditorBridge();
  ResetMainCaptionGlobals();
  ResetMessageFileGlobals();
  ResetNcSelectionGlobals();
  ResetCommandDispatcherGlobals();
  gWaitingForRelease = 0;
  gWaitedMCode = 0;
  ResetShellOpenRequests();
  ResetSoundGlobals();
  ResetSystemSoundGlobals();
  ResetCommandLineRequests();
  ResetViewServices();
  ResetStockServices();
  ResetStockCommandGlobals();
  // Installed last, so that none of the resets above runs after it and undoes what it put in
  // place.
  InstallShellServices();
}
