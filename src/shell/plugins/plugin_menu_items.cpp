// Starting the loaded modules at window creation: their INIT entries, display
// names and menu items.
#include "shell/plugins/plugin_menu_items.h"

#include "platform/os/modules.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "resources/command_ids.h"
#include "resources/main_menu.h"
#include "shell/plugins/plugin_host.h"

namespace {

// INIT answers 1 when the module has none; 0 unloads the module and empties its
// slot, so it is offered nowhere and never called again.
template <class Table>
bool InitOrUnload(Table &t) {
  // True means the module may be used. An emptied slot is not closed up and the kind's count
  // stays: if slot 1 of three refuses, slots 0 and 2 keep their numbers, and loops up to the count
  // must skip the null module.
  if (!t.module) return false;
  int ok = 1;
  if (t.init) t.init(&ok);
  if (ok != 0) return true;
  // The handle is freed first because the next line erases it.
  FreeModule(t.module);
  t = Table{};
  return false;
}

// A name from a module's fixed 50-byte buffer, cut at the buffer's end whatever
// the module wrote.
template <class Fn>
std::string AskName(Fn entry, int english) {
  // Without the entry the name stays empty. The module gets the address of a local copy of
  // english, so writing to it does not change the caller's value.
  char name[PLUGIN_NAME_MAX + 1] = {};
  if (entry) entry(&english, name);
  name[PLUGIN_NAME_MAX] = '\0';
  return name;
}

void InsertGreyed(HMENU menu, int popup, int position, UINT id, const std::string &text) {
  // With no menu or no such popup nothing is inserted, while the module itself stays usable.
  HMENU sub = menu ? GetSubMenu(menu, popup) : nullptr;
  if (sub) InsertMenu(sub, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | MF_GRAYED, id, text);
}

std::string KeyHint(int slot, int english) {
  // The hint follows the slot, not the place in the menu: slot 0 shows F8, slot 1 F9 and slot 2
  // nothing, even when slot 0 was refused and slot 1 comes first.
  if (slot > 1) return "";
  const std::string key = slot == 0 ? " or F8" : " or F9";
  return english ? key : key + "キー";
}

}  // namespace

// Needs the tables filled by the loader. The editor bridge is not started here, as its table has
// no INIT entry.
void InitPluginsAndMenus(HWND mainWindow, HMENU menu, int english) {
  if (mainWindow) SetFocus(mainWindow);
  for (int i = 0; i < gReaderPluginCount; ++i) {
    ReaderPlugin &t = gReaderPlugins[i];
    if (InitOrUnload(t)) t.displayName = AskName(t.kind, english);
  }
  int inserted = 0;
  for (int i = 0; i < gSimulatorPluginCount; ++i) {
    SimulatorPlugin &t = gSimulatorPlugins[i];
    if (!InitOrUnload(t)) continue;
    t.menuName = AskName(t.menuItem, english) + KeyHint(i, english);
    // The position counts inserted items while the command id counts slots. If slot 0 refuses,
    // slot 1 takes the first position but keeps IDM_SIMULATOR_PLUGIN_1 + 1, so the command still
    // leads to the right table.
    InsertGreyed(menu, MENU_POPUP_RUN, RUN_SIMULATOR_INSERT_POSITION + inserted++, IDM_SIMULATOR_PLUGIN_1 + static_cast<UINT>(i),
                 t.menuName);
    gSimulatorPluginLoaded[i] = 1;
  }
  for (int i = 0; i < gLoaderPluginCount; ++i) {
    LoaderPlugin &t = gLoaderPlugins[i];
    if (InitOrUnload(t)) t.displayName = AskName(t.kind, english);
  }
  inserted = 0;
  for (int i = 0; i < gModifierPluginCount; ++i) {
    ModifierPlugin &t = gModifierPlugins[i];
    if (!InitOrUnload(t)) {
      // The map was filled at load time, before INIT could refuse, so the module's entry goes back
      // to 0. With {1, 2, 0, 0} and slot 1 refused, it becomes {1, 0, 0, 0}.
      for (int &slot : gModifierSlotByModule)
        if (slot == i + 1) slot = 0;
      continue;
    }
    t.menuName = AskName(t.menuItem, english);
    InsertGreyed(menu, MENU_POPUP_STOCK, STOCK_MODIFIER_INSERT_POSITION + inserted++, IDM_MODIFIER_PLUGIN_1 + static_cast<UINT>(i),
                 t.menuName);
    gModifierPluginLoaded[i] = 1;
  }
  for (int i = 0; i < gSaverPluginCount; ++i) {
    SaverPlugin &t = gSaverPlugins[i];
    if (InitOrUnload(t)) t.displayName = AskName(t.kind, english);
  }
  if (InitOrUnload(gNcComPlugin)) {
    HMENU sub = menu ? GetSubMenu(menu, MENU_POPUP_SETTINGS_FILES) : nullptr;
    if (sub)
      InsertMenu(sub, 0, MF_BYPOSITION | MF_STRING, IDM_NCCOM_TOGGLE,
                 english ? "Disable vknccom.dll(&N)" : "vknccom.dllの無効化(&N)");
  }
  // The result is not needed: a refusal leaves gSyncPlugin empty, which its users see from the
  // null pointers.
  InitOrUnload(gSyncPlugin);
}

// Counts modules whose INIT accepted, unlike gModifierPluginCount, which still includes emptied
// slots: flags of {1, 0, 1} give 2.
int LoadedModifierPluginCount() {
  int n = 0;
  for (int loaded : gModifierPluginLoaded) n += loaded ? 1 : 0;
  return n;
}

int LoadedSimulatorPluginCount() {
  int n = 0;
  for (int loaded : gSimulatorPluginLoaded) n += loaded ? 1 : 0;
  return n;
}
