// After a cutting step: whether the run goes on, given the check levels of the
// [Define] settings, and the interference logs of the stop-level events.
//
// Each check has a report level (the run ends with its alarm) and a stop level
// (the event is logged and the run holds at the next line):
//   INTERFERENCE 1 / 2, ARBOR CHECK 3 / 4, HEIGHT CHECK 2 / 3,
//   CHIP-W CHECK 2 / 3, SPINDLE CHECK 1 / 2.
#pragma once
#include <cstdint>

#include "definitions/file_helpers.h"

constexpr int INTERFERENCE_REPORT_LEVEL = 1, INTERFERENCE_STOP_LEVEL = 2;
constexpr int ARBOR_REPORT_LEVEL = 3, ARBOR_STOP_LEVEL = 4;
constexpr int HEIGHT_REPORT_LEVEL = 2, HEIGHT_STOP_LEVEL = 3;
constexpr int CHIP_REPORT_LEVEL = 2, CHIP_STOP_LEVEL = 3;
constexpr int SPINDLE_REPORT_LEVEL = 1, SPINDLE_STOP_LEVEL = 2;

// Flags of the current move, in the order the first log form names them.
enum InterferenceFlag : int {
  EVENT_RAPID = 0,
  EVENT_ARBOR = 1,
  EVENT_OVER_LENGTH = 2,
  EVENT_OVER_CHIP = 3,
  EVENT_TAPER = 4,
  EVENT_TOO_FAST = 5,
  EVENT_SPINDLE_STOP = 6,
  EVENT_ATTACHMENT = 7,
  EVENT_FLAG_COUNT = 8,
};

// Classification of the last cutting step (the run sets it, the interference
// line clears it).
constexpr int STEP_CUT_NONE = 0;
constexpr int STEP_CUT_PLAIN = 1;
constexpr int STEP_CUT_EVENT = 4;
extern int gStepCutState;

enum InterferenceStopState : int32_t {
  INTERFERENCE_STOP_NONE = 0,
  INTERFERENCE_STOP_PENDING = 1,  // a stop-level event waits to be logged
  INTERFERENCE_STOP_LOGGED = 2,
};

struct InterferenceEvents {
  uint8_t flags[EVENT_FLAG_COUNT] = {};
  int32_t stopState = INTERFERENCE_STOP_NONE;
  FileStream logFile;          // the log in use; none until the run's first event
  int32_t secondLogMode = 0;   // 1: "interference2.txt"
  int32_t lastLoggedLine = 0;  // last line number written to the second form
};

extern InterferenceEvents gInterferenceEvents;

// 1 when a check at its report level has its event (INTERFERENCE, ARBOR,
// HEIGHT, CHIP-W, SPINDLE), else 0.
int IsInterferenceReportable();

// Sets the flags of the stop-level events of this step. 0: the run goes on
// under the stop handling; 1: it ends with its alarm (also when no check is
// at a stop level, and whenever a report-level event happened in the step).
int CheckInterferenceStop();

// While no log is open: with a stop-level event, takes the second form when a
// file "interference2.txt" exists in the current folder (it is replaced).
void OpenInterference2Log();
// Second form: the NC line once per line, then the kinds of this step and ":".
void LogInterference2Event();
// First form (opening "interference.txt" at the first event) and, in both
// forms, the bookkeeping of a logged event: flags cleared, stopState 2.
void LogInterferenceEvent();
// Run end: flags cleared, the log closed and, outside batch mode and unless
// the command line said not to, shown.
void CloseInterferenceLogs();

// What a run or check pass starts with: no log, stopState 0.
void ResetInterferenceForRun();
// Program start (tests): the record as above and the second form off.
void ResetInterferenceGlobals();
