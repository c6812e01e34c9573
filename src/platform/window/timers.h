// Timers by window and id on the monotonic millisecond clock (GetTickCount), so a
// test that drives the clock drives them. Setting a timer that exists re-arms it
// with the new period; a period of 0 is due at once, then every millisecond.
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, uintptr_t id);
// Test view: the period of a timer, or -1 when it does not exist.
int64_t TimerPeriod(HWND hwnd, uintptr_t id);

// Used by the message queue: the earliest due timer of hwnd (null: any window) as a
// WM_TIMER message; remove re-arms it from now.
bool TakeDueTimer(HWND hwnd, bool remove, MSG* msg);
// Milliseconds until the next timer of hwnd (null: any window) is due (0 when one
// is due), -1 when none exists.
int64_t MillisecondsToNextTimer(HWND hwnd = nullptr);
void KillWindowTimers(HWND hwnd);
void ResetTimers();
