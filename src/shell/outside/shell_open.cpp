#include "shell/outside/shell_open.h"

#include "platform/os/processes.h"
#include "run/program_modes.h"

std::vector<std::string> gShellOpenRequests;
int gShellOpenLaunches = 0;

// Every request is recorded; on the desktop it also opens the file with the
// program the desktop associates with it. Unattended work opens nothing.
int ShellOpenFile(HWND /*owner*/, const std::string& path) {
  gShellOpenRequests.push_back(path);
  if (gShellOpenLaunches && !gBatchMode) return OpenWithAssociatedProgram(path);
  return 1;
}

void ResetShellOpenRequests() { gShellOpenRequests.clear(); }
