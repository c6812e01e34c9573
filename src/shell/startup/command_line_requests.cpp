#include "shell/startup/command_line_requests.h"
#include "run/program_modes.h"

std::string gIniFileName = "veskal.ini";
int gIniFileGiven = 0;
std::string gColorFileName;
int gColorFileGiven = 0;
int gToolTableGiven = 0;
int gControllerTableGiven = 0;
int gMachineTableGiven = 0;
int gInitialTool = 0;
std::string gStockFilePath;
int gCommandLineStock = 0;
int gCommandLineBox = 0;
std::string gBasicModelPath;
std::string gMergeFilePath;
std::string gStockSaveName;
int gCommandLineSaveKind = 0;
int gCommandLineNcFile = 0;
int gCommandLineReport = 0;
int gReportAfterRun = 0;
int gCommandLineFastEngine = 0;
int gCommandLineSimulatorSlot = 0;
BatchEditRequests gBatchEdit;
int gStartupActionsPending = 0;
int gWindowRectGiven = 0;
int gCommandLineControlPoint = 0;
std::vector<CommandLineRefusal> gCommandLineRefusals;

void ResetCommandLineRequests() {
  gIniFileName = "veskal.ini";
  gIniFileGiven = 0;
  gColorFileName.clear();
  gColorFileGiven = 0;
  gToolTableGiven = 0;
  gControllerTableGiven = 0;
  gMachineTableGiven = 0;
  gInitialTool = 0;
  gStockFilePath.clear();
  gCommandLineStock = 0;
  gCommandLineBox = 0;
  gBasicModelPath.clear();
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
  gBatchEdit = BatchEditRequests{};
  gStartupActionsPending = 0;
  gWindowRectGiven = 0;
  gCommandLineControlPoint = 0;
  gCommandLineRefusals.clear();
}
