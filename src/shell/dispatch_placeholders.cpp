// Stand-ins for the services of units that are not built yet. Each body goes
// when its owner's code lands; nothing here is behaviour to keep.
#include "shell/dispatch_placeholders.h"

#include "run/run_hold_state.h"
#include "shell/dispatch_services.h"
#include "shell/main_window.h"
#include "stock/difference_state.h"
#include "view/color_dialogs.h"

DispatchPlaceholderHooks gDispatchHooks;
std::vector<std::string> gDispatchPlaceholderCalls;

// Colour dialogs.
int ShowColorDialog(HWND) { return 0; }

// Panel cells.
void DrawRaisedPanelCell(const std::string&) {}

void ResetDispatchPlaceholders() {
  gDispatchHooks = DispatchPlaceholderHooks{};
  gDispatchPlaceholderCalls.clear();
  gWaitingForRelease = 0;
  gWaitedMCode = 0;
}
