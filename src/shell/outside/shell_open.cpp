#include "shell/outside/shell_open.h"

std::vector<std::string> gShellOpenRequests;

// Only recorded until the operating-system layer opens files with their
// program; nothing is started.
int ShellOpenFile(HWND /*owner*/, const std::string& path) {
  gShellOpenRequests.push_back(path);
  return 1;
}

void ResetShellOpenRequests() { gShellOpenRequests.clear(); }
