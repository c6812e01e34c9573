// The plug-in host's entries that the frame calls at start-up and shut-down.
#pragma once
#include <string>

#include "platform/window/window_types.h"

// Right after the system detection, before the settings: loads every module.
void LoadPlugins();
// At WM_CREATE after the message file: initialises the modules, inserts their menu items.
void InitPluginsAndMenus(HWND mainWindow, HMENU menu, int english);
// At WM_DESTROY: the FREE entries of every loaded module.
void CallPluginFree();
// The last step of the program.
void UnloadPlugins();
// 1 when loader plug-in instance slot (0..2) is loaded and name ends with one of
// the entries of its suffix list.
int MatchesLoaderSuffix(int slot, const std::string& name);
// 1 when saver plug-in slot (0..2) is loaded and name ends with one of its suffixes.
int MatchesSaverSuffix(int slot, const std::string& name);
// Modifier plug-in slot + 1 (0: not loaded) by module: "vkmod", "vkmod1".."vkmod3".
extern int gModifierSlotByModule[4];
// 1 when simulator plug-in slot (0..2) is loaded.
int IsSimulatorSlotLoaded(int slot);
