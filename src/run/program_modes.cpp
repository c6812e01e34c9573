#include "run/program_modes.h"

int gRunMode = RUN_MODE_IDLE;
int gFastEngine = 0;
int gBatchMode = 0;
int gRunLogMode = 0;
int gLanguageEnglish = 0;
int gOptimisingRun = 0;
int gRunPaused = 0;
int gStopRequest = 0;
int gStopMode = STOP_MODE_NONSTOP;
int gRunEndCode = 0;
int gStepCutState = STEP_CUT_NONE;
int gCutHighlight = CUT_HIGHLIGHT_NONE;
int gPureZMove = 0;
int gToolUsedSinceLine = 0;
int gProcessorCount = 1;
int gOsCode = OS_CODE_LINUX;
std::string gNcFilePath;
int gMessagePumpOn = 0;
int gCommandLineRun = 0;
int gSuppressResultOpen = 0;
int gSuppressLogOpen = 0;
int gExitCodeOnStop = 0;
int gExitCode = 0;
RequirementFile gRequirementFile;

void ResetProgramModes() {
  gRunMode = RUN_MODE_IDLE;
  gFastEngine = 0;
  gBatchMode = 0;
  gRunLogMode = 0;
  gLanguageEnglish = 0;
  gOptimisingRun = 0;
  gRunPaused = 0;
  gStopRequest = 0;
  gStopMode = STOP_MODE_NONSTOP;
  gRunEndCode = 0;
  gStepCutState = STEP_CUT_NONE;
  gCutHighlight = CUT_HIGHLIGHT_NONE;
  gPureZMove = 0;
  gToolUsedSinceLine = 0;
  gProcessorCount = 1;
  gOsCode = OS_CODE_LINUX;
  gNcFilePath.clear();
  gMessagePumpOn = 0;
  gCommandLineRun = 0;
  gSuppressResultOpen = 0;
  gSuppressLogOpen = 0;
  gExitCodeOnStop = 0;
  gExitCode = 0;
  gRequirementFile.reset();
}
