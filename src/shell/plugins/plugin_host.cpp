/*
 * Loads the plug-in modules from one folder and fills the tables through which the rest of the
 * program calls them. LoadPluginKinds drives the work: each chosen kind is unloaded, its module
 * names are tried, a probe export decides whether the file is used, and Fill copies the entry
 * addresses into the table. Refused files collect in gPluginRefusals on the way. INIT entries are
 * not run here but in InitPluginsAndMenus, which expects the tables to be filled already. At the
 * end CallPluginFree has to come before UnloadPlugins, because the FREE pointers lead into the
 * modules and are gone once the tables are emptied.
 */
#include "shell/plugins/plugin_host.h"

#include <algorithm>

#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/settings_reader.h"
#include "platform/os/file_system.h"
#include "platform/os/modules.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/plugins/plugin_menu_items.h"

// The loader's own state, besides the tables it fills.
std::string gPluginFolder;
// Indexed by the number in the module's name, not by slot: with vkmod absent and vkmod1 accepted
// first, it holds {0, 1, 0, 0}.
int gModifierSlotByModule[4] = {};
// Set per slot only after the module's INIT has accepted, so a module that is loaded but not yet
// initialised still counts as 0 here.
std::array<int, PLUGIN_SLOTS> gModifierPluginLoaded{};
std::array<int, PLUGIN_SLOTS> gSimulatorPluginLoaded{};
std::vector<PluginRefusal> gPluginRefusals;

void ResetPluginHostGlobals() {
  ResetPluginTables();
  gPluginRefusals.clear();
  gPluginFolder.clear();
  for (int &slot : gModifierSlotByModule) slot = 0;
  gModifierPluginLoaded = {};
  gSimulatorPluginLoaded = {};
}

namespace {

// Why the module at path is not used, in both languages.
PluginRefusal RefusalText(const std::string &path, const ModuleLoadReport &r) {
  const std::string head = "The plug-in " + path + " is not loaded: ";
  const std::string headJ = "プラグイン" + path + "は読み込みません: ";
  const std::string owner = std::to_string(r.owner);
  const std::string seconds = std::to_string(MODULE_TRIAL_SECONDS);
  switch (r.refusal) {
    case MODULE_WRITABLE_BY_OTHERS:
      // The fault may lie with the folder instead of the module file; then r.place names that
      // folder, so the user knows which of the two to change.
      if (r.placeIsFolder)
        return {head + "others than its owner may write its folder " + r.place + ".",
                headJ + "フォルダ" + r.place + "に所有者以外も書き込めます。"};
      return {head + "others than its owner may write it.", headJ + "所有者以外も書き込めるファイルです。"};
    case MODULE_FOREIGN_OWNER:
      if (r.placeIsFolder)
        return {head + "its folder " + r.place + " belongs to user " + owner +
                    ", neither root nor the user running the program.",
                headJ + "フォルダ" + r.place + "の所有者(ユーザー" + owner + ")がrootでも実行中のユーザーでもありません。"};
      return {head + "it belongs to user " + owner + ", neither root nor the user running the program.",
              headJ + "所有者(ユーザー" + owner + ")がrootでも実行中のユーザーでもありません。"};
    case MODULE_INCOMPLETE:
      return {head + "it is not a complete shared object of this machine.",
              headJ + "このマシンの完全な共有オブジェクトではありません。"};
    case MODULE_CRASHED_IN_TRIAL:
      return {head + "loading it in a separate process ended with signal " + std::to_string(r.signal) + ".",
              headJ + "別プロセスでの試し読み込みがシグナル" + std::to_string(r.signal) + "で異常終了しました。"};
    case MODULE_HUNG_IN_TRIAL:
      return {head + "loading it in a separate process did not end within " + seconds + " seconds.",
              headJ + "別プロセスでの試し読み込みが" + seconds + "秒以内に終わりませんでした。"};
    default:
      // The detail comes from the module loader as a single text, so both languages carry the same
      // words after their own heading.
      return {head + r.detail, headJ + r.detail};
  }
}

// The module at path, or nullptr; a file that is there but refused is told.
ModuleHandle LoadPluginModule(const std::string &path) {
  ModuleLoadReport report;
  ModuleHandle module = LoadModule(path, &report);
  // A missing file is the normal case, since up to four names are tried for a kind, so it leaves
  // no refusal behind.
  if (!module && report.refusal != MODULE_MISSING) gPluginRefusals.push_back(RefusalText(path, report));
  return module;
}

// Entries are looked up in the spelling the probe was found in: plain or with a
// leading underscore. A name the module exports as anything but a function
// counts as missing: calling it would jump into its data.
struct Lookup {
  ModuleHandle module;
  std::string prefix;

  template <class Fn>
  void operator()(const char *name, Fn &out) const {
    // The cast takes its type from the table field, so nothing checks the module's real signature:
    // name and field must be paired correctly in the Fill functions. An entry that is not found
    // leaves a null pointer, which callers test for.
    out = reinterpret_cast<Fn>(GetModuleFunction(module, (prefix + name).c_str()));
  }
  bool Has(const char *name) const { return GetModuleFunction(module, (prefix + name).c_str()); }
};

// The first probe found plain decides, then the first found with the underscore.
bool Probe(ModuleHandle module, std::initializer_list<const char *> probes, Lookup &lookup) {
  // The prefix is the outer loop, so all plain probes are tried before any underscored one, and
  // lookup keeps the spelling that matched. One spelling then serves the whole module: if it
  // exports _VKNCCOMTOOL and VKNCCOMTOOLF, the plain spelling wins, toolF is filled and tool stays
  // null.
  for (const char *prefix : {"", "_"}) {
    lookup = Lookup{module, prefix};
    for (const char *probe : probes)
      if (lookup.Has(probe)) return true;
  }
  return false;
}

// The overloads of Fill and Accepted are chosen by table type, which lets LoadKind and LoadSingle
// be written once. A new kind of table needs its own Fill, and its own Accepted if it goes through
// LoadKind.
void Fill(ReaderPlugin &t, const Lookup &at) {
  at("VKREADSUFFIX", t.suffix);
  at("VKREADINIT", t.init);
  at("VKREADKIND", t.kind);
  at("VKREADPATHCOLOR", t.pathColor);
  at("VKREADTOTALBLOCK", t.totalBlock);
  at("VKREADOPEN", t.open);
  at("VKREADTOOL", t.tool);
  at("VKREADTOOLLEN", t.toolLen);
  at("VKREADARBOR", t.arbor);
  at("VKREADSTARTPOINT", t.startPoint);
  at("VKREADPATH", t.path);
  at("VKREADCLOSE", t.close);
  at("VKREADFREE", t.free);
}
// The least a reader must export besides its probe VKREADSUFFIX. The remaining entries may be null
// in an accepted table and have to be tested before a call.
bool Accepted(const ReaderPlugin &t) { return t.kind && t.path; }

void Fill(SimulatorPlugin &t, const Lookup &at) {
  at("VKSIMMENUITEM", t.menuItem);
  at("VKSIMINIT", t.init);
  at("VKSIMPARAMETER", t.parameter);
  at("VKSIMPATHTYPE", t.pathType);
  at("VKSIMGETWORK", t.getWork);
  at("VKSIMSTART", t.start);
  at("VKSIMGETTOOL", t.getTool);
  at("VKSIMGETTOOLLEN", t.getToolLen);
  at("VKSIMGETARBOR", t.getArbor);
  at("VKSIMCUTWORK", t.cutWork);
  at("VKSIMEND", t.end);
  at("VKSIMFREE", t.free);
}
bool Accepted(const SimulatorPlugin &t) { return t.getWork && t.cutWork; }

void Fill(LoaderPlugin &t, const Lookup &at) {
  at("VKLOADSUFFIX", t.suffix);
  at("VKLOADINIT", t.init);
  at("VKLOADKIND", t.kind);
  at("VKLOADPARAMETER", t.parameter);
  at("VKLOADSTARTPOINT", t.startPoint);
  at("VKLOADGETWORKSIZE", t.getWorkSize);
  at("VKLOADLOADWORK", t.loadWork);
  at("VKLOADFREE", t.free);
}
// The work size and the loading itself are separate entries, and a loader lacking either one is
// turned away along with one that cannot give its name.
bool Accepted(const LoaderPlugin &t) { return t.kind && t.getWorkSize && t.loadWork; }

void Fill(ModifierPlugin &t, const Lookup &at) {
  at("VKMODMENUITEM", t.menuItem);
  at("VKMODINIT", t.init);
  at("VKMODPARAMETER", t.parameter);
  at("VKMODGETBASICMODEL", t.getBasicModel);
  at("VKMODMODWORK", t.modWork);
  at("VKMODFREE", t.free);
}
bool Accepted(const ModifierPlugin &t) { return t.modWork != nullptr; }

void Fill(SaverPlugin &t, const Lookup &at) {
  at("VKSAVESUFFIX", t.suffix);
  at("VKSAVEINIT", t.init);
  at("VKSAVEKIND", t.kind);
  at("VKSAVEPARAMETER", t.parameter);
  at("VKSAVEGETBASICMODEL", t.getBasicModel);
  at("VKSAVEGETSAVELEVEL", t.getSaveLevel);
  at("VKSAVESAVEWORK", t.saveWork);
  at("VKSAVEFREE", t.free);
}
bool Accepted(const SaverPlugin &t) { return t.kind && t.saveWork; }

// Tries base, base1, base2, base3 into dense slots; stops once every slot is taken,
// so a later name is tried only when an earlier module was not accepted. A module
// that is not accepted is released at once.
template <class Table>
void LoadKind(const char *base, const char *probe, std::array<Table, PLUGIN_SLOTS> &slots, int &count,
              int *slotByModule = nullptr) {
  static const char *const kNumbers[] = {"", "1", "2", "3"};
  // This drops the old handles without freeing them, so the caller runs Unload on the slots first.
  slots = {};
  count = 0;
  // n numbers the file name and count the slot, and they drift apart when a name is skipped. With
  // vkread missing and vkread1 to vkread3 accepted, those three fill slots 0, 1 and 2; with
  // vkread, vkread1 and vkread2 accepted, vkread3 is not tried.
  for (int n = 0; n < 4 && count < PLUGIN_SLOTS; ++n) {
    ModuleHandle module = LoadPluginModule(PluginModulePath(std::string(base) + kNumbers[n]));
    if (!module) continue;
    Lookup lookup{module, ""};
    Table table;
    if (Probe(module, {probe}, lookup)) {
      // The handle is stored only when the probe was found, so a null table.module below means
      // that the probe failed.
      table.module = module;
      Fill(table, lookup);
    }
    if (!table.module || !Accepted(table)) {
      FreeModule(module);
      continue;
    }
    slots[count] = table;
    // Stored as slot + 1 so that 0 can mean not loaded: vkmod2 landing in slot 0 sets element 2 to
    // 1.
    if (slotByModule) slotByModule[n] = count + 1;
    ++count;
  }
}

void Fill(NcComPlugin &t, const Lookup &at) {
  at("VKNCCOMTOOL", t.tool);
  at("VKNCCOMTOOLF", t.toolF);
  at("VKNCCOMINIT", t.init);
  at("VKNCCOMTOOLLEN", t.toolLen);
  at("VKNCCOMTOOLLENF", t.toolLenF);
  at("VKNCCOMARBOR", t.arbor);
  at("VKNCCOMARBORF", t.arborF);
  at("VKNCCOMFREE", t.free);
}

void Fill(EditorPlugin &t, const Lookup &at) {
  at("VKEDITORFINDWINDOW", t.findWindow);
  at("VKEDITOREXECPROGRAM", t.execProgram);
  at("VKEDITOREXECOPTION", t.execOption);
  at("VKEDITORTOP", t.top);
  at("VKEDITORDOWN", t.down);
  at("VKEDITORDOWN2", t.down2);
  at("VKEDITORJUMP", t.jump);
  at("VKEDITORJUMP2", t.jump2);
  at("VKEDITOREXIT", t.exit);
}

void Fill(SyncPlugin &t, const Lookup &at) {
  at("VKSYNCINIT", t.init);
  at("VKSYNCGETNAME", t.getName);
  at("VKSYNCGET", t.get);
  at("VKSYNCPUT", t.put);
  at("VKSYNCFREE", t.free);
}

// A single-instance kind: the module is used when one of its probes is exported.
template <class Table>
void LoadSingle(const char *name, std::initializer_list<const char *> probes, Table &table) {
  // Overwrites the handle held so far, so the caller must free the old module before calling this.
  table = Table{};
  ModuleHandle module = LoadPluginModule(PluginModulePath(name));
  if (!module) return;
  Lookup lookup{module, ""};
  if (!Probe(module, probes, lookup)) {
    FreeModule(module);
    return;
  }
  table.module = module;
  // There is no Accepted test for these kinds: one probe is enough, and any other entry may be
  // null.
  Fill(table, lookup);
}

// A suffix list from a module: at most PLUGIN_SUFFIX_MAX characters, whatever the
// module left in the buffer.
template <class Table>
void AskSuffixes(Table &t) {
  // The buffer starts zeroed, so a module without the entry, or one that writes nothing, ends up
  // with an empty list.
  char buffer[PLUGIN_SUFFIX_MAX + 1] = {};
  if (t.suffix) t.suffix(buffer);
  buffer[PLUGIN_SUFFIX_MAX] = '\0';
  t.suffixes = buffer;
}

void AskPathColours(ReaderPlugin &t) {
  if (!t.pathColor) return;
  int count = 0;
  std::array<COLORREF, READER_PATH_COLOURS> colours{};
  t.pathColor(&count, colours.data());
  // The count is the module's own answer, and later loops may rely on its range: 12 becomes 10 and
  // -1 becomes 0.
  t.pathColorCount = std::clamp(count, 0, READER_PATH_COLOURS);
  t.pathColors = colours;
}

template <class Table>
void CallFree(const std::array<Table, PLUGIN_SLOTS> &slots, int count) {
  // A slot whose INIT refused is emptied but still lies below count, so each module pointer is
  // tested instead of trusting the count.
  for (int i = 0; i < count && i < PLUGIN_SLOTS; ++i)
    if (slots[i].module && slots[i].free) slots[i].free();
}

template <class Table>
void Unload(std::array<Table, PLUGIN_SLOTS> &slots, int &count) {
  for (int i = 0; i < count && i < PLUGIN_SLOTS; ++i) FreeModule(slots[i].module);
  // Clearing the slots also removes the entry pointers, which would otherwise point into unloaded
  // code.
  slots = {};
  count = 0;
}

}  // namespace

std::string PluginModulePath(const std::string &moduleName) {
  std::string folder = gPluginFolder.empty() ? GetProgramDirectory() : gPluginFolder;
  // A folder of "/plug" or "/plug/" gives "/plug/vkread1.so" for vkread1. An empty folder gets no
  // slash, which would turn the name into a path from the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + moduleName + ".so";
}

void LoadPlugins() {
  UnloadPlugins();  // a second load does not leave the first one's modules open
  // Cleared here and not in LoadPluginKinds, so refusals from several partial loads add up until
  // the start-up tells them.
  gPluginRefusals.clear();
  LoadPluginKinds(PLUGIN_KINDS_ALL);
}

void LoadPluginKinds(unsigned kinds) {
  if (kinds & PLUGIN_KIND_READER) {
    Unload(gReaderPlugins, gReaderPluginCount);
    // The index refers to the slots just emptied; -1 falls back to the built-in reader until a
    // file is selected again.
    gReaderPluginIndex = -1;
    LoadKind("vkread", "VKREADSUFFIX", gReaderPlugins, gReaderPluginCount);
  }
  if (kinds & PLUGIN_KIND_SIMULATOR) {
    Unload(gSimulatorPlugins, gSimulatorPluginCount);
    gSimulatorPluginLoaded = {};
    LoadKind("vksim", "VKSIMMENUITEM", gSimulatorPlugins, gSimulatorPluginCount);
  }
  if (kinds & PLUGIN_KIND_LOADER) {
    Unload(gLoaderPlugins, gLoaderPluginCount);
    LoadKind("vkload", "VKLOADSUFFIX", gLoaderPlugins, gLoaderPluginCount);
  }
  if (kinds & PLUGIN_KIND_MODIFIER) {
    Unload(gModifierPlugins, gModifierPluginCount);
    // LoadKind writes only the elements of accepted modules, so the old entries have to be zeroed
    // beforehand.
    for (int &slot : gModifierSlotByModule) slot = 0;
    gModifierPluginLoaded = {};
    LoadKind("vkmod", "VKMODMENUITEM", gModifierPlugins, gModifierPluginCount, gModifierSlotByModule);
  }
  if (kinds & PLUGIN_KIND_SAVER) {
    Unload(gSaverPlugins, gSaverPluginCount);
    LoadKind("vksave", "VKSAVESUFFIX", gSaverPlugins, gSaverPluginCount);
  }
  if (kinds & PLUGIN_KIND_NCCOM) {
    // Has to precede LoadSingle, which clears the table and with it the only handle to the old
    // module.
    FreeModule(gNcComPlugin.module);
    LoadSingle("vknccom", {"VKNCCOMTOOL", "VKNCCOMTOOLF"}, gNcComPlugin);
  }
  if (kinds & PLUGIN_KIND_EDITOR) {
    FreeModule(gEditorPlugin.module);
    LoadSingle("vkeditor", {"VKEDITORFINDWINDOW"}, gEditorPlugin);
  }
  if (kinds & PLUGIN_KIND_SYNC) {
    FreeModule(gSyncPlugin.module);
    LoadSingle("vksync", {"VKSYNCGET", "VKSYNCPUT"}, gSyncPlugin);
  }
  // The suffix lists are asked as soon as the modules are loaded, ahead of their INIT, so file
  // names can be matched before there is a window. Testing the kind in the loop condition leaves
  // kinds outside this call unasked.
  for (int i = 0; (kinds & PLUGIN_KIND_READER) && i < gReaderPluginCount; ++i) {
    AskSuffixes(gReaderPlugins[i]);
    AskPathColours(gReaderPlugins[i]);
  }
  for (int i = 0; (kinds & PLUGIN_KIND_LOADER) && i < gLoaderPluginCount; ++i) AskSuffixes(gLoaderPlugins[i]);
  for (int i = 0; (kinds & PLUGIN_KIND_SAVER) && i < gSaverPluginCount; ++i) AskSuffixes(gSaverPlugins[i]);
}

// Leaves the tables filled and the modules loaded. The editor bridge is absent because its table
// has no FREE entry.
void CallPluginFree() {
  CallFree(gReaderPlugins, gReaderPluginCount);
  CallFree(gSimulatorPlugins, gSimulatorPluginCount);
  CallFree(gLoaderPlugins, gLoaderPluginCount);
  CallFree(gModifierPlugins, gModifierPluginCount);
  CallFree(gSaverPlugins, gSaverPluginCount);
  if (gNcComPlugin.module && gNcComPlugin.free) gNcComPlugin.free();
  if (gSyncPlugin.module && gSyncPlugin.free) gSyncPlugin.free();
}

// Calls no FREE entry itself. Each handle is released before its table is overwritten, and the
// slot maps, loaded flags and reader index are reset with them so that nothing refers to an
// emptied slot.
void UnloadPlugins() {
  Unload(gReaderPlugins, gReaderPluginCount);
  Unload(gSimulatorPlugins, gSimulatorPluginCount);
  Unload(gLoaderPlugins, gLoaderPluginCount);
  Unload(gModifierPlugins, gModifierPluginCount);
  Unload(gSaverPlugins, gSaverPluginCount);
  FreeModule(gNcComPlugin.module);
  gNcComPlugin = NcComPlugin{};
  FreeModule(gEditorPlugin.module);
  gEditorPlugin = EditorPlugin{};
  FreeModule(gSyncPlugin.module);
  gSyncPlugin = SyncPlugin{};
  gReaderPluginIndex = -1;
  for (int &slot : gModifierSlotByModule) slot = 0;
  gModifierPluginLoaded = {};
  gSimulatorPluginLoaded = {};
}

void ResetEditorPlugin() {
  FreeModule(gEditorPlugin.module);
  gEditorPlugin = EditorPlugin{};
  // Only execOption is read again; the other editor settings stay as they are.
  gExecEditorSettings.execOption = IniText("ExecEditor", "EXEC_OPTION", "%1", 256);
}


