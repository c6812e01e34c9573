// The program-wide modes and flags that every subsystem reads: batch mode,
// the language of the texts, the run mode and whether a run is paused or asked
// to stop, the engine of the run, the message pump, the processor count and the
// system's code. The start-up and the run set them; they live here, at the
// lowest folder that reads them, so no lower unit has to include the run's own state.
#pragma once

#include "kernel/run_mode.h"

enum StopMode {
  STOP_MODE_NONSTOP = 0,
  STOP_MODE_M00 = 1,
  STOP_MODE_M01 = 2,
  STOP_MODE_SINGLE_BLOCK = 3,
  STOP_MODE_DEFINED = 4,
};

extern int gBatchMode;
extern int gLanguageEnglish;
extern int gRunMode;
extern int gRunPaused;
extern int gStopRequest;
extern int gStopMode;
// The run cuts with the fast engine; the run writes the optimised NC program.
extern int gFastEngine;
extern int gOptimisingRun;
// Outside batch mode the run and the long readers let the message pump take a
// message now and then.
extern int gMessagePumpOn;

// Operating-system codes of the version detection; Linux counts as the newest.
constexpr int OS_CODE_WIN32S = 1;
constexpr int OS_CODE_LINUX = 90;
extern int gProcessorCount;
extern int gOsCode;

// Back to the start values (reset with the run's modes, ResetProgramModes).
void ResetProgramFlags();
