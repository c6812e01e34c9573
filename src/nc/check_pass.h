// The check pass: the whole NC program through the interpreter without
// cutting, gathering the run statistics (gNcStats) that the panel and the
// verification report show. "Check Data" (CHECK_MODE_DATA) gathers lengths,
// times per tool use, extents, feeds and the codes used; "Check Min-Max"
// (CHECK_MODE_MIN_MAX) only the extents of the cutting moves.
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

constexpr int NC_STATS_MAX_USES = 200;         // tool uses the per-use sums hold
constexpr int NC_USED_OFFSET_NUMBERS = 1000;   // D and H numbers 0..999
constexpr int NC_USED_CODE_NUMBERS = 200;      // G and M numbers 0..199
constexpr double NC_STATS_LOW_START = -9999999.0;   // start of every maximum
constexpr double NC_STATS_HIGH_START = 9999999.0;   // start of every minimum

// Lengths in millimetres, times in seconds, feeds in the program's unit (mm/min).
struct NcRunStatistics {
  double rapidLength;  // G00 moves and merged motions at or above RAPID FEEDRATE
  double feedLength;   // merged motions below RAPID FEEDRATE
  double rapidTime;    // G00, tool changes, dwells under G00, motions at or above RAPID FEEDRATE
  double feedTime;     // motions below RAPID FEEDRATE, other dwells, cycle bottom dwells
  double g00Length;
  double moveLength;   // every merged feed motion, whatever its feed
  double g00Time;      // G00, tool changes, dwells under G00
  double moveTime;     // every merged feed motion, other dwells, cycle bottom dwells
  int32_t useCount;    // 1-based; a use is a stretch worked with one tool
  int32_t useTool[NC_STATS_MAX_USES];
  double useFeedLength[NC_STATS_MAX_USES];
  double useLength[NC_STATS_MAX_USES];
  double useTime[NC_STATS_MAX_USES];  // without tool-change times
  double maxAll[3], minAll[3];        // every move, machine coordinates
  double maxCut[3], minCut[3];        // cutting moves only
  double maxFeed;
  double maxCutFeed;                  // below RAPID FEEDRATE
  double minFeed;
  double maxSpindle;
  uint8_t dUsed[NC_USED_OFFSET_NUMBERS];
  uint8_t hUsed[NC_USED_OFFSET_NUMBERS];
  uint8_t gUsed[NC_USED_CODE_NUMBERS];
  uint8_t mUsed[NC_USED_CODE_NUMBERS];
};

extern NcRunStatistics gNcStats;
// 1 while a check pass runs: the block driver and the look-ahead leave out
// what only a cutting run needs.
extern int gCheckPassActive;

// One pass in the check mode the caller has set in gNcReader.checkMode.
void CheckNcData(HWND window);

// The start of a pass: extents always, the rest in Check Data.
void BeginCheckStatistics();
// What the pass does with the block just fetched into gNcBlock (tool change,
// transforms, statistics, extents). 0 when an NC error ends the pass, else 1.
int ProcessCheckBlock();

// Index of the tool use that times and lengths go to now (useCount - 1).
int CurrentToolUse();

// The block interpreter marks each G and M number it reads during a pass
// with MarkUsedNcCode (nc/interpreter_services.h).

// The statistics at their start values, no pass active.
void ResetCheckPassGlobals();
