/*
 * Keeps the state of the tool display window and answers which tool name and which pots it shows.
 * The strip is computed from gNextToolNo, so stepping that number turns the whole strip. A hook
 * installed at program start lets a logged interference trigger a repaint.
 */
#include "view/tool_display.h"

#include "kernel/program_flags.h"
#include "nc/display_services.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

ToolDisplayState gToolDisplay;
HWND gToolDialogWindow = nullptr;
int gToolDialogRepaint = 0;

// An undefined tool gives "No Tool" even if it has a name; a name of its own is returned unchanged
// in either language.
void FormatToolTypeName(const ToolRecord& tool, std::string& out) {
  const bool en = gLanguageEnglish != 0;
  if (!tool.defined) {
    out = en ? "No Tool" : "工具無し";
    return;
  }
  if (tool.name && !tool.name->empty()) {
    out = *tool.name;
    return;
  }
  switch (tool.type) {
    case TOOL_BALL: out = en ? "Ball End mill" : "ボールエンドミル"; break;
    case TOOL_FLAT: out = en ? "Flat End mill" : "フラットエンドミル"; break;
    case TOOL_BULL: out = en ? "Bull End mill" : "ブルエンドミル"; break;
    case TOOL_TAPER_BALL: out = en ? "Taper Ball End mill" : "テーパーボールエンドミル"; break;
    case TOOL_VERTICAL: out = en ? "Vertical Mill" : "バーティカルミル"; break;
    case TOOL_OVAL:
      // An oval whose corner centre lies beyond the radius is the compound form.
      if (tool.diameter * 0.5f >= tool.cornerOffset)
        out = en ? "Oval Mill" : "オーバルミル";
      else
        out = en ? "Oval-R Mill" : "複合楕円ミル";
      break;
    case TOOL_T_THROW: out = en ? "T-Throw" : "Tスロー"; break;
    case TOOL_RADIUS: out = en ? "Radius Mill" : "ラジアスミル"; break;
    case TOOL_KEGAKI: out = en ? "Kegaki Tool" : "ケガキ工具"; break;
    default: out = en ? "Other Tool" : "その他の工具"; break;
  }
}

// With highestPot 20 and gNextToolNo 2, slot 0 gives -3 and wraps to 17, while slot 5 gives 2. One
// wrap suffices from five pots up.
int ToolStripPot(int slot) {
  const int h = gToolTable.highestPot;
  int p = gNextToolNo + slot - TOOL_SELECT_SLOT;
  if (p < 1) p += h;
  else if (p > h) p -= h;
  return p;
}

void StepNextToolForward() {
  ++gNextToolNo;
  if (gNextToolNo > gToolTable.highestPot) gNextToolNo = 1;
}

void StepNextToolBack() {
  --gNextToolNo;
  if (gNextToolNo < 1) gNextToolNo = gToolTable.highestPot;
}

namespace {

// A logged stop-level interference: the display repaints now (not in batch
// mode) and its next paint draws the figure, the data and the strip.
void ShowLoggedInterferenceInToolDisplay() {
  // SendMessage returns after the paint is handled, so that paint still sees the old
  // gToolDialogRepaint.
  if (!gBatchMode && gToolDialogWindow != nullptr) SendMessage(gToolDialogWindow, WM_PAINT, 0, 0);
  gToolDialogRepaint = TOOL_REPAINT_FIGURE_DATA_STRIP;
}

// The constant exists only so that its initializer installs the hook.
const bool kLoggedInterferenceHookInstalled =
    (SetLoggedInterferenceHook(ShowLoggedInterferenceInToolDisplay), true);

}  // namespace

void ResetToolDisplayGlobals() {
  gToolDisplay = ToolDisplayState{};
  gToolDialogWindow = nullptr;
  gToolDialogRepaint = 0;
}
