/*
 * Defines the request variables that start-up code shares as plain globals, all zero or empty
 * until something is asked for, together with the one function that brings them back to that
 * state.
 */
#include "shell/startup/command_line_requests.h"
#include "run/program_modes.h"

std::string gStockFilePath;
int gCommandLineStock = 0;
std::string gMergeFilePath;
std::string gStockSaveName;
int gCommandLineSaveKind = 0;
int gCommandLineNcFile = 0;
int gCommandLineReport = 0;
int gReportAfterRun = 0;
int gCommandLineFastEngine = 0;
int gCommandLineSimulatorSlot = 0;
int gStartupActionsPending = 0;
std::vector<CommandLineRefusal> gCommandLineRefusals;

// Also clears run, suppress and exit-code variables that are not defined above. A request variable
// added here needs its own line below, or its value outlives a reset.
void ResetCommandLineRequests() {
  ResetSettingsRequests();
  gStockFilePath.clear();
  gCommandLineStock = 0;
  gMergeFilePath.clear();
  gStockSaveName.clear();
  gCommandLineSaveKind = 0;
  gCommandLineNcFile = 0;
  gCommandLineRun = 0;
  gCommandLineReport = 0;
  gReportAfterRun = 0;
  gCommandLineFastEngine = 0;
  gCommandLineSimulatorSlot = 0;
  gSuppressResultOpen = 0;
  gSuppressLogOpen = 0;
  gExitCodeOnStop = 0;
  gStartupActionsPending = 0;
  gCommandLineRefusals.clear();
}
