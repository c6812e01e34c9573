#include "nc/check_pass.h"

#include <cstring>

NcRunStatistics gNcStats;
int gCheckPassActive = 0;

void MarkCheckPassCode(char letter, int code) {
  if (code < 0 || code >= NC_USED_CODE_NUMBERS) return;
  if (letter == 'G' || letter == 'g') gNcStats.gUsed[code] = 1;
  else if (letter == 'M' || letter == 'm') gNcStats.mUsed[code] = 1;
}

void ResetCheckPassGlobals() {
  std::memset(&gNcStats, 0, sizeof gNcStats);
  NcRunStatistics& s = gNcStats;
  for (int a = 0; a < 3; ++a) {
    s.maxAll[a] = s.maxCut[a] = NC_STATS_LOW_START;
    s.minAll[a] = s.minCut[a] = NC_STATS_HIGH_START;
  }
  s.maxFeed = s.maxCutFeed = s.maxSpindle = NC_STATS_LOW_START;
  s.minFeed = NC_STATS_HIGH_START;
  s.useCount = 1;
  gCheckPassActive = 0;
}
