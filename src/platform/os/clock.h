// Monotonic millisecond clock. Tests can take it over ("drive" it) so that
// timers, blinking and the message pump's three-second rule run without waiting.
#pragma once
#include <cstdint>

// Milliseconds since an arbitrary start, monotonic, wrapping like a 32-bit tick count.
uint32_t GetTickCount();

// Sleeps for ms milliseconds (0: yields). While the clock is driven it only advances it.
void Sleep(uint32_t ms);

// Test control: while driven, GetTickCount returns the driven time and only
// SetDrivenClock / AdvanceDrivenClock / Sleep change it.
void SetDrivenClock(uint32_t nowMs);
void AdvanceDrivenClock(uint32_t ms);
void ReleaseDrivenClock();
bool IsClockDriven();
