// Stand-ins for the services of units that are not built yet. Each body goes
// when its owner's code lands; nothing here is behaviour to keep.
#include "shell/shell_placeholders.h"

#include "definitions/definition_files.h"
#include "platform/window/menu.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "shell/command_dispatcher.h"
#include "shell/commands/print_setup.h"
#include "shell/dialogs/system_info_dialog.h"
#include "shell/input/command_bar.h"
#include "shell/input/main_input.h"
#include "shell/main_window.h"
#include "shell/outside/editor_bridge.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"

PlaceholderHooks gPlaceholderHooks;

void ResetShellPlaceholders() {
  gPlaceholderHooks = PlaceholderHooks{};
}


