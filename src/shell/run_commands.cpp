// The dispatcher's entry to the two run engines.
#include "shell/dispatch_services.h"
#include "shell/run_controller.h"

std::function<void(HWND, UINT)> gBeforeRunCommand;

void HandleRunCommand(HWND window, UINT id) {
  if (gBeforeRunCommand) gBeforeRunCommand(window, id);
  RunNcCommand(window, id);
}

void HandleFastRunCommand(HWND window, UINT id) {
  if (gBeforeRunCommand) gBeforeRunCommand(window, id);
  RunFastCommand(window, id);
}
