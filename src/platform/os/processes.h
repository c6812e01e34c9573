// Starting other programs: an argument vector handed to the program directly (never
// through a shell, so no file name can turn into a command), and opening a file with
// the program the desktop associates with it. Tests and batch mode switch on
// recording: the requests are kept and nothing is started.
#pragma once
#include <string>
#include <vector>

// Starts argv[0] (searched on PATH when it holds no "/") with the arguments and does
// not wait for it. 1 when it was started (or recorded), 0 when it could not be.
int StartProgram(const std::vector<std::string>& argv);

// The same, then waits up to waitMs for it to end: exitCode is its exit code
// when it ended by then (128 + the signal when one ended it), else -1 (also when
// only recorded).
int StartProgramAndWatch(const std::vector<std::string>& argv, int waitMs, int* exitCode);

// Opens the file with its associated program (xdg-open path). 1 started or recorded.
int OpenWithAssociatedProgram(const std::string& path);

// An opener that finds no program for a file ends within a fraction of a
// second; one that found it either returns as soon (a desktop's own opener) or
// runs the program itself until it is closed, so the watch stops here.
constexpr int kOpenerWatchMs = 1500;
// OpenWithAssociatedProgram, watched as StartProgramAndWatch for kOpenerWatchMs.
int OpenWithAssociatedProgramAndWatch(const std::string& path, int* exitCode);

// While recording is on, StartProgram and OpenWithAssociatedProgram only record.
void SetLaunchRecording(int on);
int IsLaunchRecording();
std::vector<std::vector<std::string>> RecordedLaunches();
void ResetRecordedLaunches();
