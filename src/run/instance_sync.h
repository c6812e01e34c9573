// Coupling a run to other programs through the shared record of [Sync]
// SYNC MODE: lock-step with other instances at every block (SYNC), or handing
// each block's line and position to a partner program (MAPFILE).
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

// Slot values of the lock-step record.
enum SyncSlotState : uint8_t {
  SYNC_SLOT_RUNNING = 0,
  SYNC_SLOT_RELEASED = 1,
  SYNC_SLOT_ARRIVED = 2,
  SYNC_SLOT_HELD = 3,
  SYNC_SLOT_ABSENT = 9,
};
// Values of the control byte.
enum SyncControl : uint8_t { SYNC_CONTROL_GO = 0, SYNC_CONTROL_HOLD = 1, SYNC_CONTROL_END = 2 };
// Results of SyncBarrier.
enum SyncBarrierResult : int { SYNC_GO_ON = 0, SYNC_HOLD = 3, SYNC_END = 4 };
// Flag word of the hand-over record.
enum SyncPositionFlag : int32_t { SYNC_POSITION_TAKEN = 0, SYNC_POSITION_POSTED = 1, SYNC_POSITION_RUN_ENDED = 2 };

// The most instances the 9-byte record holds; SYNC TOTAL above is taken as this.
constexpr int SYNC_MAX_INSTANCES = 8;
// How long one barrier call waits for the others before it hands the run back
// to the message loop as a hold that re-enters the barrier on continue.
constexpr uint32_t SYNC_BARRIER_WAIT_MS = 200;

// Instances in lock-step (SYNC TOTAL, at most 8) and this one's slot.
int SyncInstanceCount();
int OwnSyncSlot();

// Over the slots of the lock-step record; 0 when it is not mapped.
int FindSyncLeader();
int AllOthersArrived(int own);
int AllOthersHeld(int own);

// The lock-step meeting at every block: SYNC_GO_ON, SYNC_HOLD or SYNC_END.
// It never waits longer than SYNC_BARRIER_WAIT_MS: then, or when the STOP KEY
// is down with hwnd in front, it answers SYNC_HOLD and marks itself pending,
// so the continue meets the others before it runs a block; the ESCAPE KEY
// answers SYNC_END. An instance outside the record goes on at once.
int SyncBarrier(HWND hwnd = nullptr);
extern int gSyncBarrierPending;

// A fresh start of a run: the whole lock-step record to 0.
void ClearSyncState();
// Loop head of a run: the barrier (SYNC) or the hand-over post (MAPFILE).
// Returns SYNC_END when the run is to end; sets gStopRequest for a hold.
int SyncAtBlock(HWND hwnd);
// Continue of a held run that left the barrier pending: 0 go on, SYNC_HOLD
// hold again, SYNC_END end the run.
int SyncAtContinue(HWND hwnd);
// End of a run: the end request to all instances (SYNC), the end mark (MAPFILE).
void MarkSyncRunEnd();

// The hold timer's tests: MAPFILE 1 when the partner took the record; SYNC 1
// when no hold is requested on the control byte, or the barrier is pending.
int SyncPositionTaken();
int SyncHoldLifted();
// GO cell / G key and ESC cell / ESCAPE KEY on a held SYNC run: 1 when the
// request went to the control byte and the caller does nothing more. An end
// asked while the barrier is pending also ends this run at once (0).
int SyncRequestContinue();
int SyncRequestEnd();

void ResetInstanceSyncGlobals();
