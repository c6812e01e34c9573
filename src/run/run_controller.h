// The simulation run: the normal engine and the fast engine, the two block
// loops of the main window that feed the interpreter's moves to the cutting
// kernel, and the run flags every other part reads. A run works inside one
// WM_COMMAND handler on the UI thread from its start to its end, or until it
// holds at a stop condition; a held run is continued or ended by the steps of
// run/run_hold.h.
#pragma once
#include <array>
#include <cstdint>

#include "platform/window/window_types.h"
#include "view/held_run_state.h"  // gWaitingForRelease, gWaitedMCode

// Run commands of the normal engine; a held run re-enters through
// CMD_CONTINUE_BASE + gRunMode.
constexpr UINT CMD_RUN_REAL_CUT = 32774;
constexpr UINT CMD_RUN_SKIP_CUT = 32775;
constexpr UINT CMD_RUN_CUT_AND_SHOW = 32776;
constexpr UINT CMD_RUN_TOOL_TIP_PATH = 32777;
constexpr UINT CMD_RUN_COMMAND_POINT_PATH = 32778;
constexpr UINT CMD_RUN_OPTIMISE = 32831;
constexpr UINT CMD_CONTINUE_BASE = 32773;
// The fast engine: 32881 skip cut, 32882 cut and show; continued through
// CMD_FAST_CONTINUE_BASE + gRunMode (the same two ids).
constexpr UINT CMD_FAST_SKIP_CUT = 32881;
constexpr UINT CMD_FAST_CUT_AND_SHOW = 32882;
constexpr UINT CMD_FAST_CONTINUE_BASE = 32879;

// Run flags besides those of run/program_modes.h.
extern int gRunStopped;         // the escape key, an NC error or the barrier ended the run
extern int gWaitEntryIndex;     // the gWaitMCodes entry whose marker file it waits on
extern int gOverloadHit;        // a LIMIT or LIMITS load limit was exceeded in this run
extern int gSyncDisplayCounter;
extern int gSingleAxisMove;     // 1 / 2: only the first / second plane axis moves in a step
extern double gStepLength;      // move length / step count
extern double gRemovalRate;     // volume per length x feed / 60 (LIMITS)
// The control point and work origin the run started from; an alarm, a stop,
// an NC error and the path modes put them back at the end.
extern std::array<double, 3> gRunStartPoint;
extern std::array<double, 3> gRunStartWorkOrigin;

// What the engines did, for tests and the benchmark; never read by the run.
struct RunCounters {
  int64_t cutCalls = 0;    // CutAtToolPosition
  int64_t sweepCalls = 0;  // SweepToolAlongMove
  int64_t holds = 0;
  int64_t blocks = 0;      // blocks that reached block processing
};
extern RunCounters gRunCounters;

// The handler of 32774-32778 and 32831 (fresh start, or continue while a run
// of the normal engine is held). Returns 0.
LRESULT RunNcCommand(HWND hwnd, UINT id);
// The handler of 32881 and 32882 (fresh start or continue of a held fast run).
LRESULT RunFastCommand(HWND hwnd, UINT id);

// 1 while a run works inside its handler (started, not held, not ended). The
// dispatcher then lets only view commands through: anything else would change
// or free the grid under the kernel.
int IsRunWorking();
// 1 when a run command with this id may act now: none while a run works; while
// a run is held only the continue of the held run's own engine (never 32831).
int IsRunCommandAccepted(UINT id);

// The step counts of a stepped move. Normal engine: ceil(length / pitch); fast
// engine: trunc(length / pitch + 0.99). Both with a kegaki tool at least
// trunc(2 x length / diameter + 0.99), and at least 1.
int ComputeStepCount(double length, double pitch, int kegaki, double diameter);
int ComputeFastStepCount(double length, double pitch, int kegaki, double diameter);

// The moving pitch and the shortest move that is cut.
double MovePitch();
double MinMoveLength();

void ResetRunControllerGlobals();
