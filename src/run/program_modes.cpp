#include "run/program_modes.h"

int gFastEngine = 0;
int gRunLogMode = 0;
int gOptimisingRun = 0;
int gRunEndCode = 0;
int gStepCutState = STEP_CUT_NONE;
int gCutHighlight = CUT_HIGHLIGHT_NONE;
int gPureZMove = 0;
int gToolUsedSinceLine = 0;
int gProcessorCount = 1;
int gOsCode = OS_CODE_LINUX;
int gMessagePumpOn = 0;
int gCommandLineRun = 0;
int gSuppressResultOpen = 0;
int gSuppressLogOpen = 0;
int gExitCodeOnStop = 0;
int gExitCode = 0;
RequirementFile gRequirementFile;

void ResetProgramModes() {
  ResetProgramFlags();
  gFastEngine = 0;
  gRunLogMode = 0;
  gOptimisingRun = 0;
  gRunEndCode = 0;
  gStepCutState = STEP_CUT_NONE;
  gCutHighlight = CUT_HIGHLIGHT_NONE;
  gPureZMove = 0;
  gToolUsedSinceLine = 0;
  gProcessorCount = 1;
  gOsCode = OS_CODE_LINUX;
  ResetNcFilePath();
  gMessagePumpOn = 0;
  gCommandLineRun = 0;
  gSuppressResultOpen = 0;
  gSuppressLogOpen = 0;
  gExitCodeOnStop = 0;
  gExitCode = 0;
  gRequirementFile.reset();
}
