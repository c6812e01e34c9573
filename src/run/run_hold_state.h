// What a held run waits for, as the hold and continue unit keeps it.
#pragma once

// 1 while a held run waits for an outside release (a wait M-code's file, the
// instance barrier).
extern int gWaitingForRelease;
// The M number of the wait M-code being waited for.
extern int gWaitedMCode;
