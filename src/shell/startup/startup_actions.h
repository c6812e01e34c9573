// The replay of the command line: the files it named and the unattended work it
// asked for, sent as WM_COMMAND messages to the main window once it exists.
#pragma once
#include "platform/window/window_types.h"

// The actions the command line asked for; run once from the main window's
// start-up timer. Every command is sent (not posted), so each has run to its
// end, or to its first hold, before the next.
void RunStartupActions(HWND mainWindow);
// The report after a run: command 32773 unless the NC program has an error,
// lParam 1 (the report is not opened) for level 5 or more or when the
// command line kept results from being opened.
void SendReportCommand(int level);
