/*
 * Defines the program-wide flags at their start values and puts the same values back on a reset; a
 * changed default has to be changed in both lists.
 */
#include "kernel/program_flags.h"

int gBatchMode = 0;
int gLanguageEnglish = 0;
int gRunMode = RUN_MODE_IDLE;
int gRunPaused = 0;
int gStopRequest = 0;
int gStopMode = STOP_MODE_NONSTOP;
int gFastEngine = 0;
int gOptimisingRun = 0;
int gMessagePumpOn = 0;
int gProcessorCount = 1;
int gOsCode = OS_CODE_LINUX;

void ResetProgramFlags() {
  gBatchMode = 0;
  gLanguageEnglish = 0;
  gRunMode = RUN_MODE_IDLE;
  gRunPaused = 0;
  gStopRequest = 0;
  gStopMode = STOP_MODE_NONSTOP;
  gFastEngine = 0;
  gOptimisingRun = 0;
  gMessagePumpOn = 0;
  gProcessorCount = 1;
  gOsCode = OS_CODE_LINUX;
}
