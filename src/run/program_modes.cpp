/*
 * Keeps the run's end state and command-line requests in shared globals, and resets them together
 * with flags that other units own.
 */
#include "run/program_modes.h"

int gRunEndCode = 0;
int gCommandLineRun = 0;
int gSuppressResultOpen = 0;
int gExitCodeOnStop = 0;
int gExitCode = 0;
int gMainWindowClosing = 0;

void RequestMainWindowClose() {
  gMainWindowClosing = 1;
  gSuppressResultOpen = 1;
  gSuppressLogOpen = 1;
}

int UnattendedExitCode() {
  // Tested first, so work with both marks ends with 2, not 1.
  if (UnattendedWorkFailed()) return EXIT_CODE_FAILED;
  return ProgramFaultFound() ? EXIT_CODE_FAULTY : 0;
}

void ResetProgramModes() {
  ResetProgramFlags();
  gRunLogMode = 0;
  gRunEndCode = 0;
  gStepCutState = STEP_CUT_NONE;
  gCutHighlight = CUT_HIGHLIGHT_NONE;
  gPureZMove = 0;
  gToolUsedSinceLine = 0;
  ResetNcFilePath();
  gCommandLineRun = 0;
  gSuppressResultOpen = 0;
  gSuppressLogOpen = 0;
  gExitCodeOnStop = 0;
  gExitCode = 0;
  // Left at 1, this would end the next run at its first step.
  gMainWindowClosing = 0;
  gRequirementFile.Discard();
}
