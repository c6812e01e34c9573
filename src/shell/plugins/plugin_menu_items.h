// Which plug-in instances the plug-in host has loaded and given a menu item:
// modifier instances in the stock popup (from position 13, commands 32911 + i),
// simulator instances in the run popup (from position 6, commands 32941 + i).
#pragma once
#include <array>

#include "definitions/plugin_tables.h"

extern std::array<int, PLUGIN_SLOTS> gModifierPluginLoaded;
extern std::array<int, PLUGIN_SLOTS> gSimulatorPluginLoaded;

int LoadedModifierPluginCount();
int LoadedSimulatorPluginCount();
// IsNcComPluginLoaded is in definitions/plugin_tables.h.
