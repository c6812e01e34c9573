// Opening a finished file (a log, a report, a result) with its associated
// program: the one call the interpreter's outputs and the run's end make of the
// shell's opener.
#pragma once
#include <string>

#include "platform/window/window_types.h"

// Asks for path, a file or an address ("https://..."), to be opened; 1 when
// the request was taken.
int ShellOpenFile(HWND owner, const std::string& path);
