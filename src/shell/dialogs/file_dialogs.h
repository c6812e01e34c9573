// The three file dialogs (definition and model open, save, NC open): their
// filter lists and titles in both languages, the entries the loaded plug-ins
// add, the filter entry remembered per dialog kind for the run, the folder
// handed back, and the hook that relabels the OK button while a stock
// operation waits for its file. Also the suffix-list matching by which a file
// name picks its plug-in.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "definitions/plugin_tables.h"
#include "platform/window/window_types.h"

// Open-definition kinds.
enum OpenDefinitionKind : int {
  OPEN_KIND_TOOL_TABLE = 0,
  OPEN_KIND_CONTROLLER = 1,
  OPEN_KIND_STOCK = 2,
  OPEN_KIND_MACHINE = 4,
  OPEN_KIND_BASIC_MODEL = 5,
};
// Save kinds.
enum SaveDialogKind : int { SAVE_DIALOG_STOCK = 1, SAVE_DIALOG_NC = 2, SAVE_DIALOG_IMAGE = 3 };

// Remembered filter entries (from 1), for the run only.
extern std::array<int, 6> gOpenFilterIndex;  // by open kind
extern std::array<int, 4> gSaveFilterIndex;  // by save kind 1..3
extern int gNcFilterIndex;                   // 0: the user's pattern

// 1 when the user chose a file: path the full path, folder its folder, the
// kind's entry remembered (stock: also gStockFileKind). Else nothing changes.
int ShowOpenDefinitionDialog(HWND owner, int kind, std::string& folder, std::string& path);
// name in: the proposed name; on 1 the full path (stock: the entry becomes gStockSaveKind).
int ShowSaveFileDialog(HWND owner, int kind, std::string& folder, std::string& name);
// pattern: the user's NC pattern ([NCdata] Target_NCfile); on 1 path holds the
// chosen file and folder its folder.
int ShowOpenNcDialog(HWND owner, std::string& folder, const std::string& pattern, std::string& path);

// MatchesSuffixList is in definitions/plugin_tables.h.
// ".NC;.TAP" gives "*.NC;*.TAP", ".NC" gives "*.NC", "" gives "*".
std::string SuffixListToPattern(const std::string& suffixList);

// One filter entry per loaded slot added to base, which holds its entries up
// to the last character of its last pattern; the result is closed by two NULs.
std::string AppendPluginFilters(const std::string& base, int slotCount, const std::array<void*, 3>& modules,
                                const std::array<std::string, 3>& names,
                                const std::array<std::string, 3>& suffixLists);
// A filter list of (description, pattern) entries, closed by its NUL.
std::string BuildFilterList(const std::vector<std::pair<std::string, std::string>>& entries);
// The entries of a filter list, for display and tests.
std::vector<std::pair<std::string, std::string>> SplitFilterList(const std::string& list);

// Everything before the last "/" of a full path (no trailing separator).
std::string CopyFolderPart(const std::string& path);

// WM_INITDIALOG: the OK label of the pending stock operation; then the
// kept proposed name, when one waits. 1 after WM_INITDIALOG, else 0.
intptr_t OpenFileHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void ResetFileDialogGlobals();
