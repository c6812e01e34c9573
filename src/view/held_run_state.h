// What a held run waits for: the hold and continue unit of the run sets it
// (run/run_hold.cpp, run/run_controller.cpp), the panel's GO and ESC cells and
// the caption show it. It lives at the panel, its lowest reader.
#pragma once

// 1 while a held run waits for an outside release (a wait M-code's file, the
// instance barrier).
extern int gWaitingForRelease;
// The M number of the wait M-code being waited for.
extern int gWaitedMCode;
