// What the command line asked of the settings reader and the definition
// readers: the files it named instead of the settings' own, the tool made
// current after a tool-table read, and the keys it overrides. The command line
// (shell/startup) fills these before the readers run; the readers only read them.
#pragma once
#include <string>

extern std::string gIniFileName;  // "veskal.ini" unless named
extern int gIniFileGiven;
extern std::string gColorFileName;
extern int gColorFileGiven;
extern int gToolTableGiven;  // the paths themselves go to the definition files
extern int gControllerTableGiven;
extern int gMachineTableGiven;
extern int gInitialTool;  // pot made current after every tool-table read, 0 none
extern int gCommandLineBox;  // the command line defined the stock box
extern std::string gBasicModelPath;
extern int gWindowRectGiven;
extern int gCommandLineControlPoint;

// Batch edit requests, 0 = not requested; validated and replayed in this order
// (the move modes are MOVE_SHIFT and MOVE_POSITION of stock/stock_edits.h). The
// settings reader leaves the offset value and the difference keys to a request.
struct BatchEditRequests {
  int offsetCode = 0;
  int mergeMode = 0;
  int moveMode = 0;
  int rotateMode = 0;
  int paintMode = 0;
  int penClear = 0;
  int modifier = 0;
  int difference = 0;
};
extern BatchEditRequests gBatchEdit;

// Back to the start values (with the rest of the command line's requests).
void ResetSettingsRequests();
