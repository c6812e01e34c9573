/*
 * Both queries ask the kernel afresh on each call and keep nothing between calls.
 */
#include "platform/os/system_info.h"

#include <sched.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int GetProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask comes first: a process pinned to 2 of 16 processors gets 2, where the online
  // count would say 16.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int GetMemoryStatus(MemoryStatus& status) {
  status = MemoryStatus{};
  struct sysinfo info;
  if (sysinfo(&info) != 0) return 0;
  uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  status.totalPhysical = info.totalram * unit;
  status.availablePhysical = (info.freeram + info.bufferram) * unit;
  status.totalSwap = info.totalswap * unit;
  status.availableSwap = info.freeswap * unit;
  // MemAvailable counts the page cache the kernel can give back, as users expect.
  if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
    char line[256];
    unsigned long long kb;
    while (std::fgets(line, sizeof line, f)) {
      // Without this line the estimate from free and buffer memory stands.
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
        status.availablePhysical = static_cast<uint64_t>(kb) * 1024;
        break;
      }
    }
    std::fclose(f);
  }
  // The two figures come from separate readings; the cap keeps the unsigned subtraction below from
  // wrapping.
  if (status.availablePhysical > status.totalPhysical) status.availablePhysical = status.totalPhysical;
  if (status.totalPhysical > 0) {
    // Half the total is added to round the available share: 333 of 1000 gives 33800 / 1000 = 33,
    // so the load is 67.
    status.memoryLoad = static_cast<int>(
        100 - (status.availablePhysical * 100 + status.totalPhysical / 2) / status.totalPhysical);
  }
  return 1;
}
