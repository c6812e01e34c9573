/*
 * Serves time from the steady clock or, while a flag is set, from a stored counter that sleeping
 * advances instead of blocking. Both values are atomics, so threads share them without a lock.
 */
#include "platform/os/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<bool> gDriven{false};
std::atomic<uint32_t> gDrivenNow{0};
}  // namespace

uint32_t GetTickCount() {
  if (gDriven.load(std::memory_order_acquire)) return gDrivenNow.load(std::memory_order_acquire);
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void Sleep(uint32_t ms) {
  if (gDriven.load(std::memory_order_acquire)) {
    gDrivenNow.fetch_add(ms, std::memory_order_acq_rel);
    return;
  }
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetDrivenClock(uint32_t nowMs) {
  // The time goes in before the flag, so a thread that sees the flag set here cannot read an older
  // time.
  gDrivenNow.store(nowMs, std::memory_order_release);
  gDriven.store(true, std::memory_order_release);
}

void AdvanceDrivenClock(uint32_t ms) { gDrivenNow.fetch_add(ms, std::memory_order_acq_rel); }

void ReleaseDrivenClock() { gDriven.store(false, std::memory_order_release); }

bool IsClockDriven() { return gDriven.load(std::memory_order_acquire); }
