// The plug-in host: finds the modules by their fixed names in the program's own
// folder, resolves their entry points into the tables of plugin_tables.h, starts
// them and names them in the menus, and releases them at the end.
#pragma once
#include <string>
#include <vector>

#include "definitions/plugin_tables.h"
#include "platform/window/window_types.h"

// The kinds of module, to load some of them.
enum PluginKind : unsigned {
  PLUGIN_KIND_READER = 1u << 0,
  PLUGIN_KIND_SIMULATOR = 1u << 1,
  PLUGIN_KIND_LOADER = 1u << 2,
  PLUGIN_KIND_MODIFIER = 1u << 3,
  PLUGIN_KIND_SAVER = 1u << 4,
  PLUGIN_KIND_NCCOM = 1u << 5,
  PLUGIN_KIND_EDITOR = 1u << 6,
  PLUGIN_KIND_SYNC = 1u << 7,
  PLUGIN_KINDS_ALL = (1u << 8) - 1,
};
// The kinds the command line consults: a stock or save name is told by a
// loader's or saver's suffix, a batch edit names a modifier.
constexpr unsigned PLUGIN_KINDS_FOR_COMMAND_LINE = PLUGIN_KIND_LOADER | PLUGIN_KIND_MODIFIER | PLUGIN_KIND_SAVER;

// Loads every kind (what was loaded before is unloaded first) and asks the
// readers, loaders and savers for their suffix lists, the readers for their
// path colours.
void LoadPlugins();
// Loads the kinds given, each replacing what that kind held, and asks them as
// LoadPlugins does. Start-up loads the command line's kinds before it and the
// rest after it, so that unattended work loads only what it may use.
void LoadPluginKinds(unsigned kinds);

// A module file that is there but not used: others may change it, it is
// damaged, or it failed when tried in a child process. The start-up tells
// each, in the log in unattended work (a module that is simply missing, or
// lacks an entry, is passed over without a word).
struct PluginRefusal {
  std::string english;
  std::string japanese;
};
extern std::vector<PluginRefusal> gPluginRefusals;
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
