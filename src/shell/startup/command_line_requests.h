// What the command line asked for: the files and flags ParseCommandLine leaves
// for the settings reader, the readers and the start-up actions. What the
// settings and definition readers take is in definitions/settings_requests.h.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "definitions/file_helpers.h"
#include "definitions/settings_requests.h"
#include "stock/stock_edits.h"  // MOVE_SHIFT, MOVE_POSITION of the batch move

// The longest path the command line may hand on (the settings file and the
// dialogs keep paths of this length).
constexpr std::size_t COMMAND_LINE_PATH_MAX = MAX_PATH_LENGTH;

constexpr int MERGE_HIGHER = 1;
constexpr int MERGE_LOWER = -1;
constexpr int PEN_ALL = 8;

extern std::string gStockFilePath;
extern int gCommandLineStock;
extern std::string gMergeFilePath;
extern std::string gStockSaveName;
extern int gCommandLineSaveKind;
extern int gCommandLineNcFile;
extern int gCommandLineReport;          // 0, 1, 5 or 6
extern int gReportAfterRun;
extern int gCommandLineFastEngine;
extern int gCommandLineSimulatorSlot;   // slot + 1, 0 none
extern int gStartupActionsPending;
// What the parser refused (a value out of range, a name too long), one message
// each, English and Japanese; the replay tells them (a box, or the log in batch
// mode) once the settings say where the log lies. A refused file name fails
// unattended work: what it named cannot be read or written, so nothing is run
// or saved in its stead.
struct CommandLineRefusal {
  std::string english;
  std::string japanese;
  bool fails = false;
};
extern std::vector<CommandLineRefusal> gCommandLineRefusals;

void ResetCommandLineRequests();
