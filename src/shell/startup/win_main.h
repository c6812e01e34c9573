// The program as a whole: start-up in its fixed order, the accelerator message
// loop, and shut-down in its fixed order. Also the process-wide values the frame
// fills at start-up (the shared memory of the [Sync] modes is run/sync_memory.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/desktop_composition.h"
#include "platform/window/window_types.h"

enum WheelSupport { WHEEL_NONE = 0, WHEEL_LEGACY = 1, WHEEL_SYSTEM = 2 };

extern HINSTANCE gInstance;
extern std::string gWindowClassName;   // string resource 109, at most 10 characters
extern int gProgramBitness;
extern int gIdealProcessor;            // processor of the UI thread from the command line, -1 none
extern int gWheelSupport;
extern int gWheelScrollLines;          // lines per wheel notch, 0 without wheel
extern UINT gLegacyWheelMessage;       // registered message of the legacy wheel driver
// gVistaOrLater and gDesktopComposition: platform/window/desktop_composition.h.

// The process entry: the command line without the program name, as one text
// (JoinCommandLine of shell/startup/command_line.h makes it from the arguments).
// Returns the exit code: -1 by gExitCode; in batch mode EXIT_CODE_FAILED when
// the work failed, EXIT_CODE_FAULTY when it found the program faulty
// (UnattendedExitCode, run/program_modes.h); else the quit message's code.
// Set by the program's entry: starts the desktop once the command line has shown
// that this start is not unattended. It answers false when no desktop can be
// opened (it has said why); WinMain then ends with code 1. Null: headless only.
using DesktopStarter = bool (*)();
extern DesktopStarter gDesktopStarter;

int WinMain(HINSTANCE instance, HINSTANCE previous, const std::string& commandLine, int showState);

int GetProgramBitness();
void SetUiIdealProcessor();
void ProbeDesktopComposition(int* vistaOrLater, int* composition);

// The start-up, window-creation and shut-down steps in the order they ran.
extern std::vector<std::string> gLifecycleTrace;
void TraceLifecycle(const char* step);

void ResetWinMainGlobals();
