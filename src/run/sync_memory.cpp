/*
 * Maps one shared memory block and hands out byte pointers into it. OpenSyncSharedMemory takes the
 * block's size from the sync mode; the two accessors test mode and size again on each call, so a
 * caller gets null unless the block matches the record it asks for.
 */
#include "run/sync_memory.h"

#include <cstring>
#include <string>

#include "definitions/settings.h"
#include "kernel/program_flags.h"
#include "nc/run_logs.h"
#include "platform/window/message_box.h"

SharedMemory gSyncSharedMemory;

uint8_t* SyncStateMap() {
  if (gSyncSettings.syncMode != SYNC_MODE_SYNC || gSyncSharedMemory.size != SYNC_STATE_BYTES) return nullptr;
  return static_cast<uint8_t*>(gSyncSharedMemory.data);
}

uint8_t* SyncPositionMap() {
  if (gSyncSettings.syncMode != SYNC_MODE_MAPFILE || gSyncSharedMemory.size != SYNC_POSITION_BYTES) return nullptr;
  return static_cast<uint8_t*>(gSyncSharedMemory.data);
}

int OpenSyncSharedMemory() {
  const uint8_t mode = gSyncSettings.syncMode;
  // Without a sync mode there is nothing to map, which counts as success, so 0 is left to mean a
  // failed mapping.
  if (mode != SYNC_MODE_SYNC && mode != SYNC_MODE_MAPFILE) return 1;
  const std::size_t size = mode == SYNC_MODE_SYNC ? SYNC_STATE_BYTES : SYNC_POSITION_BYTES;
  if (OpenSharedMemory(gSyncSettings.shareName, size, &gSyncSharedMemory)) {
    // Lock-step starts from all slots running and no request; the hand-over
    // record belongs to the partner as much as to us and is left as found.
    if (mode == SYNC_MODE_SYNC) std::memset(gSyncSharedMemory.data, 0, size);
    return 1;
  }
  const std::string name = mode == SYNC_MODE_SYNC ? "SYNC" : "MAPFILE";
  const std::string share = "\"" + gSyncSettings.shareName + "\"";
  const std::string text =
      gLanguageEnglish || gBatchMode
          ? "The shared memory " + share + " of SYNC MODE " + name + " cannot be created. SYNC MODE is off."
          : "SYNC MODE " + name + " の共有メモリ " + share + " を作成できません。SYNC MODE なしで動作します。";
  ShowBoxOrLog(nullptr, text, "VESKAL2000", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  // From here both accessors return null whatever the mapping object holds, since each tests the
  // mode first.
  gSyncSettings.syncMode = SYNC_MODE_NONE;
  return 0;
}

void CloseSyncSharedMemory() { CloseSharedMemory(&gSyncSharedMemory); }
