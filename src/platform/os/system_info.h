// What the machine offers: the number of processors the program may run on (the
// size of the worker pools "ON") and the memory figures of the system-information
// dialog.
#pragma once
#include <cstdint>

// Processors this process may use; at least 1.
int GetProcessorCount();

struct MemoryStatus {
  int memoryLoad = 0;             // percent of physical memory in use
  uint64_t totalPhysical = 0;     // bytes
  uint64_t availablePhysical = 0;
  uint64_t totalSwap = 0;
  uint64_t availableSwap = 0;
};

// 1 and the figures; 0 and zeros when the system does not tell.
int GetMemoryStatus(MemoryStatus& status);
