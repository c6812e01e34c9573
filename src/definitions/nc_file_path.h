// The path of the NC program chosen to run. The shell chooses it; the reader
// plug-ins, the interpreter, the check pass, the reports and the panel read it,
// so it lives at the lowest of them.
#pragma once
#include <climits>
#include <cstddef>
#include <string>

// The longest NC file path the user and the stored settings see.
constexpr std::size_t NC_FILE_PATH_MAX = PATH_MAX - 1;

extern std::string gNcFilePath;

// Back to no path (reset with the run's modes, ResetProgramModes).
void ResetNcFilePath();
