#include "platform/window/timers.h"

#include <cstddef>
#include <vector>

#include "platform/os/clock.h"
#include "platform/window/messages.h"

namespace {
struct Timer {
  HWND hwnd;
  uintptr_t id;
  uint32_t period;
  uint32_t armedAt;  // due at armedAt + period
  bool fresh;        // set, and not yet delivered
};
std::vector<Timer> gTimers;

// Signed distance on the wrapping 32-bit clock. A period of 0 fires at once when
// set and then once per millisecond, so a loop on a clock that stands still
// cannot be flooded with it.
int64_t Remaining(const Timer& t, uint32_t now) {
  uint32_t period = (t.period == 0 && !t.fresh) ? 1 : t.period;
  return static_cast<int32_t>(t.armedAt + period - now);
}
}  // namespace

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC) {
  uint32_t now = GetTickCount();
  for (Timer& t : gTimers)
    if (t.hwnd == hwnd && t.id == id) {
      t.period = elapseMs;
      t.armedAt = now;
      t.fresh = true;
      return id == 0 ? 1 : id;
    }
  gTimers.push_back(Timer{hwnd, id, elapseMs, now, true});
  return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, uintptr_t id) {
  for (size_t i = 0; i < gTimers.size(); ++i)
    if (gTimers[i].hwnd == hwnd && gTimers[i].id == id) {
      gTimers.erase(gTimers.begin() + static_cast<long>(i));
      return 1;
    }
  return 0;
}

int64_t TimerPeriod(HWND hwnd, uintptr_t id) {
  for (const Timer& t : gTimers)
    if (t.hwnd == hwnd && t.id == id) return t.period;
  return -1;
}

bool TakeDueTimer(HWND hwnd, bool remove, MSG* msg) {
  uint32_t now = GetTickCount();
  Timer* best = nullptr;
  for (Timer& t : gTimers) {
    if (hwnd && t.hwnd != hwnd) continue;
    if (Remaining(t, now) > 0) continue;
    if (!best || Remaining(t, now) < Remaining(*best, now)) best = &t;
  }
  if (!best) return false;
  if (msg) *msg = MSG{best->hwnd, WM_TIMER, best->id, 0, now};
  if (remove) {
    best->armedAt = now;
    best->fresh = false;
  }
  return true;
}

int64_t MillisecondsToNextTimer(HWND hwnd) {
  uint32_t now = GetTickCount();
  int64_t best = -1;
  for (const Timer& t : gTimers) {
    if (hwnd && t.hwnd != hwnd) continue;
    int64_t r = Remaining(t, now);
    if (r < 0) r = 0;
    if (best < 0 || r < best) best = r;
  }
  return best;
}

void KillWindowTimers(HWND hwnd) {
  std::erase_if(gTimers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

void ResetTimers() { gTimers.clear(); }
