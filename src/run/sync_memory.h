// The shared memory of the [Sync] modes: 9 bytes of lock-step slots and control
// byte (SYNC), or the 120-byte hand-over record of a partner program (MAPFILE).
// Start-up maps it, the instance barrier (run/instance_sync.h) works in it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/os/shared_memory.h"

constexpr std::size_t SYNC_STATE_BYTES = 9;
constexpr std::size_t SYNC_POSITION_BYTES = 120;
extern SharedMemory gSyncSharedMemory;
// The mapped record of the mode in force; null when the mode is off or not mapped.
uint8_t* SyncStateMap();
uint8_t* SyncPositionMap();
// Maps the record of [Sync] SYNC MODE (SYNC: zeroed; MAPFILE: kept as found). When
// it cannot be had, says so (a box, or stderr in batch mode) and turns the mode off
// for this run, so nothing writes through a missing map. 1 mapped or nothing to
// map, 0 failed.
int OpenSyncSharedMemory();
void CloseSyncSharedMemory();
