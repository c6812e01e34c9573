#include "run/instance_sync.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "definitions/settings.h"
#include "nc/nc_state.h"
#include "platform/os/clock.h"
#include "platform/window/key_state.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "run/sync_memory.h"

int gSyncBarrierPending = 0;

namespace {

// The other parties poll the record while we write it: every byte and the
// flag word go in whole.
uint8_t Load(uint8_t* map, int index) {
  return std::atomic_ref<uint8_t>(map[index]).load(std::memory_order_acquire);
}
void Store(uint8_t* map, int index, uint8_t value) {
  std::atomic_ref<uint8_t>(map[index]).store(value, std::memory_order_release);
}

int32_t* PositionFlag(uint8_t* map) { return reinterpret_cast<int32_t*>(map); }

bool KeyDownInFront(HWND hwnd, int vk) {
  if (hwnd == nullptr || gBatchMode) return false;
  return (GetAsyncKeyState(vk) & 0x8000) != 0 && GetForegroundWindow() == hwnd;
}

// The leader lets every present instance go and goes on itself.
int Release(uint8_t* map, int own) {
  const int n = SyncInstanceCount();
  for (int k = 0; k < n; ++k)
    if (Load(map, k) != SYNC_SLOT_ABSENT) Store(map, k, SYNC_SLOT_RELEASED);
  Store(map, own, SYNC_SLOT_RUNNING);
  return SYNC_GO_ON;
}

// One pass of the barrier: a result, or -1 to wait.
int BarrierPass(uint8_t* map, int own) {
  const int n = SyncInstanceCount();
  const uint8_t control = Load(map, n);
  switch (Load(map, own)) {
    case SYNC_SLOT_RUNNING:
      Store(map, own, SYNC_SLOT_ARRIVED);
      return -1;
    case SYNC_SLOT_RELEASED:
      Store(map, own, SYNC_SLOT_RUNNING);
      return SYNC_GO_ON;
    case SYNC_SLOT_ARRIVED:
      if (!AllOthersArrived(own)) return -1;
      if (control == SYNC_CONTROL_HOLD) {
        Store(map, own, SYNC_SLOT_HELD);
        return -1;
      }
      if (control == SYNC_CONTROL_END) return SYNC_END;
      return FindSyncLeader() == own ? Release(map, own) : -1;
    case SYNC_SLOT_HELD:
      if (!AllOthersHeld(own)) return -1;
      if (control == SYNC_CONTROL_HOLD) return SYNC_HOLD;
      return FindSyncLeader() == own ? Release(map, own) : -1;
    default:
      return -1;
  }
}

}  // namespace

int SyncInstanceCount() { return std::min<int>(gSyncSettings.syncTotal, SYNC_MAX_INSTANCES); }

int OwnSyncSlot() { return gSyncSettings.syncNo; }

int FindSyncLeader() {
  uint8_t* map = SyncStateMap();
  if (map == nullptr) return 0;
  const int n = SyncInstanceCount();
  for (int k = 0; k < n; ++k)
    if (Load(map, k) != SYNC_SLOT_ABSENT) return k;
  return 0;
}

namespace {

// 1 when every other slot is absent, held, or (when that counts) arrived.
int AllOthersAtLeast(int own, bool arrivedCounts) {
  uint8_t* map = SyncStateMap();
  if (map == nullptr) return 0;
  const int n = SyncInstanceCount();
  for (int k = 0; k < n; ++k) {
    if (k == own) continue;
    const uint8_t s = Load(map, k);
    if (s != SYNC_SLOT_ABSENT && s != SYNC_SLOT_HELD && !(arrivedCounts && s == SYNC_SLOT_ARRIVED)) return 0;
  }
  return 1;
}

}  // namespace

int AllOthersArrived(int own) { return AllOthersAtLeast(own, true); }

int AllOthersHeld(int own) { return AllOthersAtLeast(own, false); }

int SyncBarrier(HWND hwnd) {
  uint8_t* map = SyncStateMap();
  const int own = OwnSyncSlot();
  // A slot past the record's instances would write outside it.
  if (map == nullptr || own >= SyncInstanceCount()) return SYNC_GO_ON;
  gSyncBarrierPending = 0;
  const uint32_t start = GetTickCount();
  // Yield at first, as the others are usually a block away; then sleep a
  // millisecond a pass so that a long wait costs no processor.
  for (unsigned pass = 0;; ++pass) {
    const int result = BarrierPass(map, own);
    if (result >= 0) return result;
    if (KeyDownInFront(hwnd, gDefineSettings.escapeKey)) return SYNC_END;
    if (KeyDownInFront(hwnd, gDefineSettings.stopKey) || GetTickCount() - start >= SYNC_BARRIER_WAIT_MS) {
      gSyncBarrierPending = 1;
      return SYNC_HOLD;
    }
    Sleep(pass < 1000 ? 0 : 1);
  }
}

void ClearSyncState() {
  uint8_t* map = SyncStateMap();
  if (map == nullptr) return;
  for (int k = 0; k < static_cast<int>(SYNC_STATE_BYTES); ++k) Store(map, k, 0);
  gSyncBarrierPending = 0;
}

namespace {

int AnswerBarrier(int result) {
  if (result == SYNC_HOLD) gStopRequest = 1;
  if (result == SYNC_END) gRunStopped = 1;
  return result;
}

}  // namespace

int SyncAtBlock(HWND hwnd) {
  if (gSyncSettings.syncMode == SYNC_MODE_SYNC) return AnswerBarrier(SyncBarrier(hwnd));
  uint8_t* map = SyncPositionMap();
  if (gSyncSettings.syncMode != SYNC_MODE_MAPFILE || gOptimisingRun || map == nullptr) return SYNC_GO_ON;
  // The flag goes last, so the partner never takes a half-written record.
  const int32_t line = gNcReader.lineNo;
  std::memcpy(map + 4, &line, sizeof line);
  for (int a = 0; a < 3; ++a) std::memcpy(map + 8 + 8 * a, &gControlPoint[a], sizeof(double));
  std::atomic_ref<int32_t>(*PositionFlag(map)).store(SYNC_POSITION_POSTED, std::memory_order_release);
  gWaitingForRelease = 1;
  gStopRequest = 1;
  return SYNC_GO_ON;
}

int SyncAtContinue(HWND hwnd) {
  if (!gSyncBarrierPending || gSyncSettings.syncMode != SYNC_MODE_SYNC) return SYNC_GO_ON;
  // The held line is held again directly: no stop request is left over to
  // hold the line after it.
  const int result = SyncBarrier(hwnd);
  if (result == SYNC_END) gRunStopped = 1;
  return result;
}

void MarkSyncRunEnd() {
  gSyncBarrierPending = 0;
  if (uint8_t* map = SyncStateMap()) {
    const int own = OwnSyncSlot();
    const int n = SyncInstanceCount();
    if (own < n) Store(map, own, SYNC_SLOT_ARRIVED);
    Store(map, n, SYNC_CONTROL_END);
  }
  if (uint8_t* map = SyncPositionMap(); map != nullptr && !gOptimisingRun)
    std::atomic_ref<int32_t>(*PositionFlag(map)).store(SYNC_POSITION_RUN_ENDED, std::memory_order_release);
}

int SyncPositionTaken() {
  uint8_t* map = SyncPositionMap();
  // Without the record nobody could ever take it: the hold lets go.
  if (map == nullptr) return 1;
  return std::atomic_ref<int32_t>(*PositionFlag(map)).load(std::memory_order_acquire) == SYNC_POSITION_TAKEN;
}

int SyncHoldLifted() {
  uint8_t* map = SyncStateMap();
  // A run held by the barrier's time limit has not met the others yet: it
  // goes back to the barrier, which holds it properly when a hold is asked.
  if (map == nullptr || gSyncBarrierPending) return 1;
  return Load(map, SyncInstanceCount()) != SYNC_CONTROL_HOLD;
}

int SyncRequestContinue() {
  uint8_t* map = SyncStateMap();
  const int own = OwnSyncSlot();
  if (map == nullptr || own >= SyncInstanceCount() || Load(map, own) != SYNC_SLOT_HELD) return 0;
  Store(map, SyncInstanceCount(), SYNC_CONTROL_GO);
  return 1;
}

int SyncRequestEnd() {
  uint8_t* map = SyncStateMap();
  if (map == nullptr) return 0;
  Store(map, SyncInstanceCount(), SYNC_CONTROL_END);
  // Held because the others never came: they may be gone for good, so this
  // run ends here instead of waiting for a barrier that may never open.
  return gSyncBarrierPending ? 0 : 1;
}

void ResetInstanceSyncGlobals() { gSyncBarrierPending = 0; }
