// Holding a run at a stop condition, continuing it and ending it: the hold
// returns from the run's handler with the line kept; timer 5 blinks the GO
// cell and polls an outside release; the GO cell and the G key continue, the
// ESC cell and the escape key end a held run; the end sequence closes a run
// with its end code, messages and result files.
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

// The id of timer 5 while it runs, 0 when no hold timer is set.
extern uintptr_t gHoldTimerId;

// Holds the run before the line just read (gRunPaused is already 1).
void HoldRun(HWND hwnd);
// Timer 5: blink and poll of a held run.
void OnHeldRunTimer(HWND hwnd);
// GO cell and G key: continues a held run that waits for no outside release.
void ContinueHeldRun(HWND hwnd);
// ESC cell (byEscapeKey 0) and the escape key (1) on a held run.
void EndHeldRun(HWND hwnd, int byEscapeKey);
// True while the run is held for another party that timer 5 polls: the
// partner of the hand-over, or the other instances of the lock-step. Such a
// hold needs no user, only the messages delivered until it is let go.
bool RunHeldForOtherParties();
// The end of a run inside its handler (both engines).
void RunEndSequence(HWND hwnd);

// The command that continues the held run: 32773 + gRunMode, or for the fast
// engine 32879 + gRunMode.
UINT HeldRunContinueCommand();

void ResetRunHoldGlobals();
