/*
 * Holds what the command line requested as plain globals and puts them all back to their start
 * values. Each start value stands both in its definition and in the reset, so change the two
 * together.
 */
#include "definitions/settings_requests.h"

std::string gIniFileName = "veskal.ini";
int gIniFileGiven = 0;
std::string gColorFileName;
int gColorFileGiven = 0;
int gToolTableGiven = 0;
int gControllerTableGiven = 0;
int gMachineTableGiven = 0;
int gInitialTool = 0;
int gCommandLineBox = 0;
std::string gBasicModelPath;
int gWindowRectGiven = 0;
int gCommandLineControlPoint = 0;
BatchEditRequests gBatchEdit;

void ResetSettingsRequests() {
  gIniFileName = "veskal.ini";
  gIniFileGiven = 0;
  gColorFileName.clear();
  gColorFileGiven = 0;
  gToolTableGiven = 0;
  gControllerTableGiven = 0;
  gMachineTableGiven = 0;
  gInitialTool = 0;
  gCommandLineBox = 0;
  gBasicModelPath.clear();
  gWindowRectGiven = 0;
  gCommandLineControlPoint = 0;
  // A fresh object takes the struct's member initialisers.
  gBatchEdit = BatchEditRequests{};
}
