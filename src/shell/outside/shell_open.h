// Opening a finished file with its associated program (the call is in
// shell_open_services.h), and what was asked, for tests.
#pragma once
#include <string>
#include <vector>

#include "shell/outside/shell_open_services.h"

extern std::vector<std::string> gShellOpenRequests;
// Set by the desktop start: requests also start the associated program (never in
// batch mode). Off, they are only recorded.
extern int gShellOpenLaunches;   // paths asked for, in order

void ResetShellOpenRequests();
