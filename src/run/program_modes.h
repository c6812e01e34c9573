// The run's own modes and state that the run loops and the start-up set, and
// what the command line asked of the run. The program-wide flags that every
// subsystem reads (batch mode, language, run mode, pause and stop) are in
// kernel/program_flags.h, the chosen NC file in definitions/nc_file_path.h.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "definitions/nc_file_path.h"
#include "kernel/program_flags.h"
#include "platform/window/window_types.h"

// Classification of the last cutting step.
constexpr int STEP_CUT_NONE = 0;
constexpr int STEP_CUT_PLAIN = 1;
constexpr int STEP_CUT_EVENT = 4;

// What the run engines highlight in the cells being cut; with ALARM the cut
// cells shade in the alarm band.
enum CutHighlight {
  CUT_HIGHLIGHT_NONE = 0,
  CUT_HIGHLIGHT_CUTTING = 1,
  CUT_HIGHLIGHT_AIR = 2,
  CUT_HIGHLIGHT_ALARM = 4,
};

// Operating-system codes of the version detection; Linux counts as the newest.
constexpr int OS_CODE_WIN32S = 1;
constexpr int OS_CODE_LINUX = 90;

extern int gFastEngine;
extern int gRunLogMode;
extern int gOptimisingRun;
extern int gRunEndCode;       // 0, an alarm 1..9, or 100 + the NC error code
extern int gStepCutState;
extern int gCutHighlight;
extern int gPureZMove;
extern int gToolUsedSinceLine;
extern int gProcessorCount;
extern int gOsCode;
// Outside batch mode the run lets the message pump take a message now and then.
extern int gMessagePumpOn;

// What the command line asked of the run (batch mode).
extern int gCommandLineRun;      // the -X request, 0..7; 0 at every fresh start
extern int gSuppressResultOpen;  // result files are not opened with the shell
extern int gSuppressLogOpen;     // the run's logs are not opened with the shell
extern int gExitCodeOnStop;      // -X5..-X7: the escape key sets the exit code
// -1 when a command-line run that saves and exits was ended by the escape key.
extern int gExitCode;

// The requirement result file of a run; closed when reset or replaced.
struct RequirementFileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using RequirementFile = std::unique_ptr<std::FILE, RequirementFileCloser>;
extern RequirementFile gRequirementFile;

void ResetProgramModes();
