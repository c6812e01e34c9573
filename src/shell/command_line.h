// The command line: what it names and asks for, and the actions it starts once
// the main window has painted (or, in batch mode, been sized).
#pragma once
#include <string>
#include <vector>

#include "platform/window/window_types.h"

// The program's arguments (without the program name). May name files, set
// gBatchMode, give the window rectangle, the font height, the ideal processor and
// set gStartupActionsPending.
void ParseCommandLine(const std::vector<std::string>& arguments);
// The actions the command line asked for; run once from the main window's timer.
void RunStartupActions(HWND mainWindow);
