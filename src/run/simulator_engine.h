// The plug-in run: the NC program read and interpreted as in the normal run,
// every move handed to a simulator module, which cuts the stock it was given.
// Nothing is drawn while it goes on; the result is shown at the end. It never
// holds: it ends with the program, an NC error, or a CUTWORK result of 0 or less.
#pragma once
#include "platform/window/window_types.h"

// Arc flags of the module's VKSIMPATHTYPE: which arcs it takes whole.
struct SimulatorArcTypes {
  int arcWhole = 1, arcOtherPlanes = 1, arcHelical = 1;
};
extern SimulatorArcTypes gSimulatorArcTypes;
// The result word of PARAMETER, GETWORK, START and the last CUTWORK is
// gPluginResult of definitions/plugin_tables.h.

// The handler of 32941 + slot, which the dispatcher calls.
void HandleSimulatorRunCommand(HWND window, int slot);

void ResetSimulatorEngineGlobals();
