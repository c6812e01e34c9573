// Opening a finished file (a log, a report, a result) with its associated
// program.
#pragma once
#include <string>
#include <vector>

#include "platform/window/window_types.h"

int ShellOpenFile(HWND owner, const std::string& path);

extern std::vector<std::string> gShellOpenRequests;   // paths asked for, in order

void ResetShellOpenRequests();
