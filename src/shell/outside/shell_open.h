// Opening a finished file (a log, a report, a result) with its associated
// program.
#pragma once
#include <string>
#include <vector>

#include "platform/window/window_types.h"

int ShellOpenFile(HWND owner, const std::string& path);

extern std::vector<std::string> gShellOpenRequests;
// Set by the desktop start: requests also start the associated program (never in
// batch mode). Off, they are only recorded.
extern int gShellOpenLaunches;   // paths asked for, in order

void ResetShellOpenRequests();
