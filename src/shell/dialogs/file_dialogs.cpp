/*
 * Builds the requests for the definition, save and NC dialogs and hands back the chosen path and
 * its folder. Each Show function picks texts by kind and language, turns them into a NUL-separated
 * filter list, adds entries for loaded plug-ins where the kind allows them, and runs the request.
 * A cancel returns before the caller's strings or the remembered filter entries are written. While
 * a stock operation is pending, the definition dialog also carries OpenFileHookProc, which
 * relabels its OK button.
 */
#include "shell/dialogs/file_dialogs.h"

#include <cctype>

#include "definitions/plugin_tables.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/file_dialog_requests.h"
#include "shell/plugins/stock_plugins.h"
#include "shell/startup/win_main.h"
#include "stock/dmf_rotary.h"
#include "stock/model_services.h"
#include "stock/stock_edits.h"

// Indexed by open kind. Entry 3 for the stock and basic model kinds is the combined DMF and STL
// pattern of the model lists.
std::array<int, 6> gOpenFilterIndex = {1, 1, 3, 1, 1, 3};
std::array<int, 4> gSaveFilterIndex = {1, 1, 1, 1};
int gNcFilterIndex = 0;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// OFN_NOCHANGEDIR, set in all three flag sets, keeps browsing from moving the process's current
// directory, on which relative paths depend.
constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
constexpr DWORD kSaveFlags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr DWORD kNcFlags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;

// The position of an entry, counted from 1, is the filterIndex that comes back, so both languages
// must list the same formats in the same order.
struct KindTexts {
  Entries english, japanese;
  const char* titleEnglish;
  const char* titleJapanese;
};

const Entries kModelEnglish = {
    {"DMF(*.DMF)", "*.DMF"}, {"STL Format(*.STL)", "*.STL"}, {"MODEL(*.DMF;*.STL)", "*.DMF;*.STL"}};
const Entries kModelJapanese = {{"DMFﾌｧｲﾙ(*.DMF)", "*.DMF"},
                                {"STLﾌｫｰﾏｯﾄ(*.STL)", "*.STL"},
                                {"形状ﾌｧｲﾙ(*.DMF;*.STL)", "*.DMF;*.STL"}};

// The texts are function statics, so the returned pointer stays valid and is not to be freed. Null
// marks a kind without a dialog, such as 3.
const KindTexts* OpenKindTexts(int kind) {
  static const KindTexts kTool{{{"TTL(*.TTL)", "*.TTL"}}, {{"工具設定ﾌｧｲﾙ(*.TTL)", "*.TTL"}}, "TTL", "工具設定ファイル"};
  static const KindTexts kController{
      {{"CTL(*.CTL)", "*.CTL"}}, {{"ｺﾝﾄﾛ-ﾗ定義ﾌｧｲﾙ(*.CTL)", "*.CTL"}}, "CTL", "コントローラ定義ファイル"};
  static const KindTexts kStock{kModelEnglish, kModelJapanese, "DMF", "被切削材定義ファイル"};
  static const KindTexts kMachine{{{"MTL(*.MTL)", "*.MTL"}}, {{"機械定義ﾌｧｲﾙ(*.MTL)", "*.MTL"}}, "MTL", "機械定義ファイル"};
  static const KindTexts kBasic{kModelEnglish, kModelJapanese, "Basis Model", "基準形状ファイル"};
  switch (kind) {
    case OPEN_KIND_TOOL_TABLE: return &kTool;
    case OPEN_KIND_CONTROLLER: return &kController;
    case OPEN_KIND_STOCK: return &kStock;
    case OPEN_KIND_MACHINE: return &kMachine;
    case OPEN_KIND_BASIC_MODEL: return &kBasic;
    default: return nullptr;
  }
}

// The three STL entries share one pattern, so only their position tells the formats apart. That
// position ends up in gStockSaveKind, and reordering the list would change which number stands for
// which format.
const KindTexts* SaveKindTexts(int kind) {
  static const KindTexts kStock{{{"DMF(*.DMF)", "*.DMF"},
                                 {"STL Format/Text(*.STL)", "*.STL"},
                                 {"STL Format/Binary/Intel(*.STL)", "*.STL"},
                                 {"STL Format/Binary/Motolora系(*.STL)", "*.STL"},
                                 {"VRML2.0/Facet(*.WRL)", "*.WRL"},
                                 {"VRML2.0/Points(*.WRL)", "*.WRL"}},
                                {{"被切削材定義ﾌｧｲﾙ(*.DMF)", "*.DMF"},
                                 {"STLﾌｫｰﾏｯﾄ/ﾃｷｽﾄ(*.STL)", "*.STL"},
                                 {"STLﾌｫｰﾏｯﾄ/ﾊﾞｲﾅﾘ/ｲﾝﾃﾙ系(*.STL)", "*.STL"},
                                 {"STLﾌｫｰﾏｯﾄ/ﾊﾞｲﾅﾘ/ﾓﾄﾛｰﾗ系(*.STL)", "*.STL"},
                                 {"VRML2.0/多面体出力(*.WRL)", "*.WRL"},
                                 {"VRML2.0/格子点出力(*.WRL)", "*.WRL"}},
                                "Save Work",
                                "形状データを保存"};
  static const KindTexts kNc{
      {{"NC-data File(*.NC)", "*.NC"}}, {{"出力NCﾃﾞ-ﾀﾌｧｲﾙ(*.NC)", "*.NC"}}, "Save NC-data", "NCデータを保存"};
  static const KindTexts kImage{{{"Image File(*.PNG)", "*.PNG"}}, {{"画像ﾌｧｲﾙ(*.PNG)", "*.PNG"}}, "Save Image", "画像保存"};
  switch (kind) {
    case SAVE_DIALOG_STOCK: return &kStock;
    case SAVE_DIALOG_NC: return &kNc;
    case SAVE_DIALOG_IMAGE: return &kImage;
    default: return nullptr;
  }
}

// The list up to the last character of its last pattern, as AppendPluginFilters takes it.
std::string Unclosed(const std::string& list) { return list.size() < 2 ? std::string() : list.substr(0, list.size() - 2); }

// Copies the slots into the plain arrays AppendPluginFilters takes. With no module loaded the list
// is returned as it came; otherwise its two closing NULs are cut off first, since
// AppendPluginFilters writes its own separators and ending.
template <typename Plugin>
std::string WithPluginFilters(const std::string& list, const std::array<Plugin, PLUGIN_SLOTS>& plugins) {
  std::array<void*, 3> modules{};
  std::array<std::string, 3> names, suffixes;
  bool any = false;
  for (int k = 0; k < PLUGIN_SLOTS; ++k) {
    modules[k] = plugins[k].module;
    names[k] = plugins[k].displayName;
    suffixes[k] = plugins[k].suffixes;
    any = any || modules[k] != nullptr;
  }
  return any ? AppendPluginFilters(Unclosed(list), PLUGIN_SLOTS, modules, names, suffixes) : list;
}

// Tests the same four states as OpenFileHookProc; a new pending operation has to be added in both
// places to get its own label.
bool StockOperationPending() {
  return gRotaryLoad.pending || gReverse.pending || gBasicModelDialogPending || gMergeModel.pending;
}

}  // namespace

// One entry ("A", "*.NC") becomes A, NUL, *.NC, NUL, NUL: the first NULs end the two texts, the
// last one ends the list.
std::string BuildFilterList(const Entries& entries) {
  std::string list;
  for (const auto& [description, pattern] : entries) {
    list += description;
    list += '\0';
    list += pattern;
    list += '\0';
  }
  list += '\0';
  return list;
}

Entries SplitFilterList(const std::string& list) {
  Entries entries;
  std::size_t at = 0;
  // An empty description means the closing NUL has been reached, so the scan ends there.
  while (at < list.size() && list[at] != '\0') {
    const std::size_t descriptionEnd = list.find('\0', at);
    if (descriptionEnd == std::string::npos) break;
    std::size_t patternEnd = list.find('\0', descriptionEnd + 1);
    // A last pattern without its NUL runs to the end of the string, which lets an unclosed list be
    // split as well.
    if (patternEnd == std::string::npos) patternEnd = list.size();
    entries.emplace_back(list.substr(at, descriptionEnd - at),
                         list.substr(descriptionEnd + 1, patternEnd - descriptionEnd - 1));
    at = patternEnd + 1;
  }
  return entries;
}

std::string SuffixListToPattern(const std::string& suffixList) {
  // A single suffix gets one star in front, whatever it looks like. In a list with semicolons the
  // star goes before each point instead, so a part without a point gets none.
  if (suffixList.find(';') == std::string::npos) return "*" + suffixList;
  std::string pattern;
  for (char c : suffixList) {
    if (c == '.') pattern += '*';
    pattern += c;
  }
  return pattern;
}

std::string AppendPluginFilters(const std::string& base, int slotCount, const std::array<void*, 3>& modules,
                                const std::array<std::string, 3>& names,
                                const std::array<std::string, 3>& suffixLists) {
  std::string list = base;
  for (int k = 0; k < slotCount && k < 3; ++k) {
    // Empty slots add nothing, so the entries of loaded plug-ins move up: with only slot 2 loaded,
    // its entry directly follows the built-in ones.
    if (!modules[k]) continue;
    // This NUL ends the pattern before it, which base leaves open. Base A, NUL, *.NC with the
    // plug-in P for .TAP gives A, NUL, *.NC, NUL, P, NUL, *.TAP and the two closing NULs.
    list += '\0';
    list += names[k];
    list += '\0';
    list += SuffixListToPattern(suffixLists[k]);
  }
  list += '\0';
  list += '\0';
  return list;
}

// "C:/work/a.dmf" gives "C:/work"; a path without "/" gives an empty folder.
std::string CopyFolderPart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int ShowOpenDefinitionDialog(HWND owner, int kind, std::string& folder, std::string& path) {
  const KindTexts* texts = OpenKindTexts(kind);
  if (!texts) return 0;
  OPENFILENAME request;
  request.owner = owner;
  request.instance = gInstance;
  request.filter = BuildFilterList(gLanguageEnglish ? texts->english : texts->japanese);
  if (kind == OPEN_KIND_STOCK || kind == OPEN_KIND_BASIC_MODEL)
    request.filter = WithPluginFilters(request.filter, gLoaderPlugins);
  // The index is in range because OpenKindTexts has already turned away every kind but 0, 1, 2, 4
  // and 5.
  request.filterIndex = gOpenFilterIndex[kind];
  request.initialDir = folder;
  request.title = gLanguageEnglish ? texts->titleEnglish : texts->titleJapanese;
  request.defaultExtension = "";
  request.flags = kOpenFlags;
  // This depends on the pending operation alone, not on the kind, so any definition dialog opened
  // meanwhile gets the hook.
  if (StockOperationPending()) {
    request.flags |= OFN_ENABLEHOOK | OFN_ENABLESIZING;
    request.hook = OpenFileHookProc;
  }
  if (GetOpenFileName(&request) != 1) return 0;
  path = request.file;
  folder = CopyFolderPart(path);
  if (kind == OPEN_KIND_STOCK) {
    // With three built-in entries, an index from 4 up stands for a loaded plug-in, counted without
    // the empty slots.
    gOpenFilterIndex[kind] = request.filterIndex;
    // Entries 1 and 2 are the DMF and STL kinds; the rotation and reversal
    // dialogs read it before the load decides the kind from the name.
    gStockFileKind = request.filterIndex;
  } else if (kind == OPEN_KIND_BASIC_MODEL) {
    // The basic model keeps its entry apart from the stock's and leaves gStockFileKind alone.
    gOpenFilterIndex[kind] = request.filterIndex;
  }
  return 1;
}

int ShowSaveFileDialog(HWND owner, int kind, std::string& folder, std::string& name) {
  const KindTexts* texts = SaveKindTexts(kind);
  if (!texts) return 0;
  OPENFILENAME request;
  request.owner = owner;
  request.instance = gInstance;
  request.file = name;
  request.filter = BuildFilterList(gLanguageEnglish ? texts->english : texts->japanese);
  // Saver plug-ins follow the six built-in formats, so the first loaded one is entry 7.
  if (kind == SAVE_DIALOG_STOCK) request.filter = WithPluginFilters(request.filter, gSaverPlugins);
  request.filterIndex = gSaveFilterIndex[kind];
  request.initialDir = folder;
  request.title = gLanguageEnglish ? texts->titleEnglish : texts->titleJapanese;
  request.defaultExtension = "";
  request.flags = kSaveFlags;
  if (GetSaveFileName(&request) != 1) return 0;
  name = request.file;
  folder = CopyFolderPart(name);
  gSaveFilterIndex[kind] = request.filterIndex;
  if (kind == SAVE_DIALOG_STOCK) gStockSaveKind = request.filterIndex;
  return 1;
}

// The entries are the user's pattern, NC files, all files, and then the loaded reader plug-ins
// from 4 on.
int ShowOpenNcDialog(HWND owner, std::string& folder, const std::string& pattern, std::string& path) {
  const Entries builtIn = gLanguageEnglish
                              ? Entries{{"NC-File(*.NC)", "*.NC"}, {"All(*.*)", "*.*"}}
                              : Entries{{"NCファイル(*.NC)", "*.NC"}, {"すべてのﾌｧｲﾙ(*.*)", "*.*"}};
  // The user's pattern is the first entry, which the system also takes for index 0.
  Entries entries;
  const std::string description = gLanguageEnglish ? "user specified files" : "ユーザー指定";
  entries.emplace_back(description + "(" + pattern + ")", pattern);
  entries.insert(entries.end(), builtIn.begin(), builtIn.end());
  OPENFILENAME request;
  request.owner = owner;
  request.instance = gInstance;
  request.filter = WithPluginFilters(BuildFilterList(entries), gReaderPlugins);
  request.filterIndex = gNcFilterIndex;
  request.initialDir = folder;
  request.title = gLanguageEnglish ? "NC DATA FILE" : "NCデータファイル";
  request.defaultExtension = "";
  request.flags = kNcFlags;
  if (GetOpenFileName(&request) != 1) return 0;
  path = request.file;
  folder = CopyFolderPart(path);
  // The chosen entry is kept for the next call, even if the user's pattern has changed by then.
  gNcFilterIndex = request.filterIndex;
  return 1;
}

intptr_t OpenFileHookProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  const char* label = nullptr;
  if (gRotaryLoad.pending)
    label = gLanguageEnglish ? "&GO" : "これを振る";
  else if (gReverse.pending)
    label = gLanguageEnglish ? "&Reverse" : "これを反転";
  else if (gBasicModelDialogPending)
    label = gLanguageEnglish ? "&OK" : "これを基準に";
  else if (gMergeModel.pending)
    label = gLanguageEnglish ? "&Merge" : "これをマージ";
  // The OK button belongs to the dialog frame, the parent of the window the hook is given, so the
  // message goes there. If several operations are pending, the first in the chain above sets the
  // label.
  if (label) SendMessage(GetParent(dialog), CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<LPARAM>(label));
  return 1;
}

// Restores the starting values given at the definitions above; the two sets must be kept equal.
void ResetFileDialogGlobals() {
  gOpenFilterIndex = {1, 1, 3, 1, 1, 3};
  gSaveFilterIndex = {1, 1, 1, 1};
  gNcFilterIndex = 0;
}
