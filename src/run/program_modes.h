// The run's own modes and state that the run loops and the start-up set, and
// what the command line asked of the run. The flags that lower units read live
// with their readers, and this header gathers them for the run: the program-wide
// flags (batch mode, language, run and stop modes, the engine, the message pump,
// processor count and system code) in kernel/program_flags.h, the chosen NC file
// in definitions/nc_file_path.h, the run-log mode and the log-open switch in
// nc/run_logs.h, the last step's cut in nc/interference_checks.h, the Z-only
// move in nc/alarms.h, the requirement file and the tool-used mark in
// run/tool_requirement_output.h, the cut highlight in view/cut_highlight.h.
#pragma once

#include "definitions/nc_file_path.h"
#include "kernel/program_flags.h"
#include "nc/alarms.h"
#include "nc/interference_checks.h"
#include "nc/run_logs.h"
#include "platform/window/window_types.h"
#include "run/tool_requirement_output.h"
#include "view/cut_highlight.h"

extern int gRunEndCode;  // 0, an alarm 1..9, or 100 + the NC error code

// What the command line asked of the run (batch mode).
extern int gCommandLineRun;      // the -X request, 0..7; 0 at every fresh start
extern int gSuppressResultOpen;  // result files are not opened with the shell
extern int gExitCodeOnStop;      // -X5..-X7: the escape key sets the exit code
// -1 when a command-line run that saves and exits was ended by the escape key.
extern int gExitCode;
// The exit codes of batch mode by the marks of nc/run_logs.h: the work could
// not be done as asked (a file it needs missing or refused, a result, report or
// log line not written), or the verification found the program faulty (an
// alarm, an NC error, a tool the table lacks). A failure outranks a fault; a
// program verified with nothing found, warnings or not, ends with 0.
constexpr int EXIT_CODE_FAULTY = 1;
constexpr int EXIT_CODE_FAILED = 2;
// The exit code batch mode ends with by the marks: EXIT_CODE_FAILED,
// EXIT_CODE_FAULTY, or 0.
int UnattendedExitCode();
// 1 once the main window was asked to close while a run's command was under
// way: the run ends at its next step, and the window closes when the command
// has returned (the shell's run commands).
extern int gMainWindowClosing;
// The close of the main window is asked for: the run ends at its next step and
// opens none of its logs or result files for a user who is leaving.
void RequestMainWindowClose();

void ResetProgramModes();
