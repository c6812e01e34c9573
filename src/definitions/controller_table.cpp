// Controller definition reader.
#include "definitions/controller_table.h"

ControllerSettings gController;
std::vector<ReplacePair> gReplaceTable;
std::vector<std::string> gStopStrings;
std::vector<WaitMCode> gWaitMCodes;

void FreeReplaceTable() { gReplaceTable.clear(); }

void ResetControllerGlobals() {
  gController = ControllerSettings{};
  FreeReplaceTable();
  gStopStrings.clear();
  gWaitMCodes.clear();
}
