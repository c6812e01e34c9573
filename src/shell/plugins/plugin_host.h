// The plug-in host: finds the modules by their fixed names in the program's own
// folder, resolves their entry points into the tables of plugin_tables.h, starts
// them and names them in the menus, and releases them at the end.
#pragma once
#include <string>

#include "definitions/plugin_tables.h"
#include "platform/window/window_types.h"

// Right after the system detection, before the settings: loads every module and
// asks the readers, loaders and savers for their suffix lists, the readers for
// their path colours.
void LoadPlugins();
// At WM_CREATE after the message file: initialises the modules (a module whose INIT
// refuses is unloaded), asks for the display names, inserts the menu items.
void InitPluginsAndMenus(HWND mainWindow, HMENU menu, int english);
// At WM_DESTROY: the FREE entries of every loaded module.
void CallPluginFree();
// The last step of the program: unloads every module and empties the tables.
void UnloadPlugins();
// Empties the plug-in tables and the loader's own state (folder, loaded slots).
void ResetPluginHostGlobals();
// Unloads the editor bridge and reads [ExecEditor] EXEC_OPTION again.
void ResetEditorPlugin();

// The folder the modules are loaded from: empty means the program's own folder.
// Modules are never looked for anywhere else (not in the current folder, not
// through the library search path), so a file beside a data file cannot slip in.
extern std::string gPluginFolder;
// The full file name tried for a module name ("vkread1" -> ".../vkread1.so").
std::string PluginModulePath(const std::string& moduleName);

// The suffix matches of the slots (MatchesReaderSuffix, ...) are in
// definitions/plugin_tables.h.
// Modifier plug-in slot + 1 (0: not loaded) by module: "vkmod", "vkmod1".."vkmod3".
extern int gModifierSlotByModule[4];
