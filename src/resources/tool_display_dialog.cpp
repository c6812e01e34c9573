/*
 * Builds the template of the tool display window during static initialisation and registers it on
 * request.
 */
#include "resources/tool_display_dialog.h"


namespace {
// The buttons share one row and size; x steps of 33 leave gaps of 5.
ControlItem Button(int id, const char* ja, const char* en, int x) {
  ControlItem c;
  c.kind = CONTROL_BUTTON;
  c.id = id;
  c.textJa = ja;
  c.textEn = en;
  c.x = x;
  c.y = 41;
  c.width = 28;
  c.height = 12;
  return c;
}

DialogTemplate Make() {
  DialogTemplate d;
  d.resourceId = IDD_TOOL_DISPLAY;
  d.titleJa = "工具表示";
  d.width = 362;
  d.height = 94;
  d.controls = {
      Button(IDC_TOOL_FIRST, "先頭", "1-st", 262),
      Button(IDC_TOOL_EDITOR, "編集", "Editor", 295),
      Button(IDC_TOOL_CHANGE, "変更", "Change", 328),
  };
  return d;
}
}  // namespace

const DialogTemplate kToolDisplayDialog = Make();

// Registers an address, which stays valid because the template lives until the program ends.
void RegisterToolDisplayDialog() { RegisterDialogTemplate(&kToolDisplayDialog); }
