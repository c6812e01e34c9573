/*
 * Exchanges tool and work offsets with a loaded module. Both directions make the same call: the
 * tool memories are handed over in place, while work offsets travel through a float stage refilled
 * just before each call. Only GET copies the stage back, and it does so before any write to the
 * controller definition, so that the write sees the new values.
 */
#include "shell/plugins/plugin_offset_exchange.h"

#include "definitions/offset_memory.h"
#include "definitions/offset_write_back.h"
#include "definitions/plugin_tables.h"

namespace {

// Entry 0 exists in both arrays but is not exchanged; the loops run from 1 to SYNC_WORK_OFFSETS.
static_assert(WORK_OFFSET_COUNT == SYNC_WORK_OFFSETS + 1, "the stage mirrors the work-offset table");

bool Shown(VkSyncOffsetsFn entry) {
  return gSyncPlugin.module != nullptr && entry != nullptr && gSyncCellsEnabled == 1;
}

void CopyWorkOffsetsToStage() {
  for (int n = 1; n <= SYNC_WORK_OFFSETS; ++n)
    for (int k = 0; k < 3; ++k) gSyncWorkOffsetStage[n][k] = static_cast<float>(gWorkOffsets.entries[n][k]);
}

// The module's arguments: each D/H memory from offset number 1, the stage from entry 1.
int CallExchange(VkSyncOffsetsFn entry) {
  // Starts at 0, so a module that never sets it causes no write-back.
  int result = 0;
  entry(&gToolOffsets.dRadius[1], &gToolOffsets.dWear[1], &gToolOffsets.hLength[1], &gToolOffsets.hWear[1],
        &gSyncWorkOffsetStage[1], &result);
  return result;
}

}  // namespace

int IsOffsetGetShown() { return Shown(gSyncPlugin.get) ? 1 : 0; }
int IsOffsetPutShown() { return Shown(gSyncPlugin.put) ? 1 : 0; }

int GetOffsetsFromPlugin() {
  if (!IsOffsetGetShown()) return 0;
  // Entries the module leaves alone keep their values rather than a stale stage.
  CopyWorkOffsetsToStage();
  const int result = CallExchange(gSyncPlugin.get);
  for (int n = 1; n <= SYNC_WORK_OFFSETS; ++n)
    for (int k = 0; k < 3; ++k) gWorkOffsets.entries[n][k] = gSyncWorkOffsetStage[n][k];
  if (result != 0) {
    WriteToolOffsetsToCtl(OFFSET_WRITE_D);
    WriteToolOffsetsToCtl(OFFSET_WRITE_H);
    WriteWorkOffsetsToCtl();
  }
  return 1;
}

int PutOffsetsToPlugin() {
  if (!IsOffsetPutShown()) return 0;
  CopyWorkOffsetsToStage();
  // The result is dropped and the stage is not copied back.
  CallExchange(gSyncPlugin.put);
  return 1;
}
