// The job a session ends on, for the desktop entry's start script: it names a
// file in VESKAL_JOB_FILE, and its next start without files opens that job
// again. The record is its folder on the first line, then one argument a line:
// the settings file, the definition files the settings do not name, the stock
// (its file, or its box) and the NC program, each by its full path.
#pragma once
#include <string>
#include <vector>

// The environment variable the start script sets.
inline constexpr const char* kDesktopJobVariable = "VESKAL_JOB_FILE";

// The folder, then the arguments, of the job as the session stands.
std::vector<std::string> DesktopJobItems();

// Writes DesktopJobItems to the file VESKAL_JOB_FILE names, through a new file
// renamed over it, so that the script never reads half a job. Nothing when the
// variable is not set, or when an item could not stand on one line or be read
// back from the command line (a line end or a double quote in it).
void WriteDesktopJob();
