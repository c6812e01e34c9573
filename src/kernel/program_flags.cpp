#include "kernel/program_flags.h"

int gBatchMode = 0;
int gLanguageEnglish = 0;
int gRunMode = RUN_MODE_IDLE;
int gRunPaused = 0;
int gStopRequest = 0;
int gStopMode = STOP_MODE_NONSTOP;

void ResetProgramFlags() {
  gBatchMode = 0;
  gLanguageEnglish = 0;
  gRunMode = RUN_MODE_IDLE;
  gRunPaused = 0;
  gStopRequest = 0;
  gStopMode = STOP_MODE_NONSTOP;
}
