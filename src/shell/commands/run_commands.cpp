// The dispatcher's entry to the two run engines.
#include "run/run_controller.h"
#include "shell/dispatch_services.h"

std::function<void(HWND, UINT)> gBeforeRunCommand;

void HandleRunCommand(HWND window, UINT id) {
  if (gBeforeRunCommand) gBeforeRunCommand(window, id);
  RunNcCommand(window, id);
}

void HandleFastRunCommand(HWND window, UINT id) {
  if (gBeforeRunCommand) gBeforeRunCommand(window, id);
  RunFastCommand(window, id);
}
