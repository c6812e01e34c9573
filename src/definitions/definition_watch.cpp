#include "definitions/definition_watch.h"
#include "definitions/tool_selection.h"

#include <string>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/notify_services.h"
#include "platform/os/file_system.h"
#include "platform/os/text_file.h"

namespace {

DefinitionWatchHooks gWatchHooks;

struct WatchNotice {
  const char* changedEnglish;
  const char* changedJapanese;
  const char* missingEnglish;   // null: the file has no not-found notice
  const char* missingJapanese;
};

const WatchNotice kNotices[DEF_FILE_COUNT] = {
    {"Because the TTL-file has been update, it reads.", "工具設定ファイルが更新されているので読み込みます。",
     "The TTL-file is not found.", "工具設定ファイルが見つかりません。"},
    {"Because the ATL-file has been update, it reads.", "アーバー定義ファイルが更新されているので読み込みます。",
     nullptr, nullptr},
    {"Because the CTL-file has been update, it reads.",
     "コントローラー定義ファイルが更新されているので読み込みます。", "The CTL-file is not found.",
     "コントローラー定義ファイルが見つかりません。"},
    {"Because the MTL-file has been update, it reads.", "機械定義ファイルが更新されているので読み込みます。",
     "The MTL-file is not found.", "機械定義ファイルが見つかりません。"},
};

void ShowNotice(HWND owner, const char* english, const char* japanese) {
  NotifyUser(owner, gLanguageEnglish ? english : japanese, "VESKAL2000", MB_OK | MB_TOPMOST);
}

std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// The watched paths are full paths, but a file dialog that moved the current
// folder means the user is busy elsewhere: the files are left alone then.
bool InStartDirectory() {
  return AsciiEqualNoCase(WithoutTrailingSeparator(GetCurrentFolder()), WithoutTrailingSeparator(gStartDirectory));
}

// 1 when the entry's file is watched and its time no longer matches the stamp
// (a file whose time cannot be read counts as changed).
bool HasChanged(const DefinitionFile& entry) {
  uint64_t now = 0;
  if (!ReadDefinitionFileTime(entry.path, &now)) return true;
  return now != entry.lastWrite;
}

// A file not found at its last read gets its one notice and is no longer
// watched; true when it did.
bool NoticeMissingEntry(HWND owner, int index) {
  DefinitionFile& entry = gDefinitionFiles[index];
  const WatchNotice& notice = kNotices[index];
  if (entry.status != DEF_FILE_STATUS_NOT_FOUND || notice.missingEnglish == nullptr) return false;
  ShowNotice(owner, notice.missingEnglish, notice.missingJapanese);
  entry.status = DEF_FILE_STATUS_NONE;
  return true;
}

// 1 when the caller is to reload the file: it changed.
bool CheckEntry(HWND owner, int index) {
  if (NoticeMissingEntry(owner, index)) return false;
  const DefinitionFile& entry = gDefinitionFiles[index];
  const WatchNotice& notice = kNotices[index];
  if (entry.status != DEF_FILE_STATUS_LOADED || !HasChanged(entry)) return false;
  ShowNotice(owner, notice.changedEnglish, notice.changedJapanese);
  return true;
}

}  // namespace

void ReloadChangedDefinitionFiles(HWND owner) {
  if (gDefinitionWatchGuard != 1) return;
  if (gRunMode != RUN_MODE_IDLE || gRunPaused || gOptimisingRun) return;
  if (!InStartDirectory()) return;
  gDefinitionWatchGuard = 2;

  const DefinitionWatchHooks& follow = gWatchHooks;
  if (CheckEntry(owner, DEF_FILE_TTL)) {
    ReadToolTable();
    if (follow.toolsReloaded) follow.toolsReloaded(owner, 1);
  }
  if (CheckEntry(owner, DEF_FILE_ATL)) {
    ReadToolTable();
    if (follow.toolsReloaded) follow.toolsReloaded(owner, 0);
  }
  if (CheckEntry(owner, DEF_FILE_CTL)) {
    ReadControllerTable();
    if (follow.controllerReloaded) follow.controllerReloaded(owner);
  }
  if (CheckEntry(owner, DEF_FILE_MTL)) {
    ReadMachineTable();
    SelectTool(gCurrentToolNo, 1, 0.0);
    SelectTool(gCurrentToolNo, 0, gStockGrid.pitch);
    if (follow.machineReloaded) follow.machineReloaded(owner);
  }
  gDefinitionWatchGuard = 1;
}

int NoticeMissingDefinitionFiles(HWND owner) {
  int told = 0;
  for (int index = 0; index < DEF_FILE_COUNT; ++index)
    if (NoticeMissingEntry(owner, index)) told |= 1 << index;
  return told;
}

void SetDefinitionWatchHooks(const DefinitionWatchHooks& hooks) { gWatchHooks = hooks; }
