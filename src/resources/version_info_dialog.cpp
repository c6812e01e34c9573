/*
 * Builds the template of the version dialog during static initialisation. One helper makes every
 * control as a static text; the group box and the button are such texts with their kind changed
 * afterwards.
 */
#include "resources/version_info_dialog.h"

#include "platform/window/message_box.h"
#include "resources/main_resources.h"

namespace {
// Sets textJa only and leaves textEn at its default, so the captions are given once and not per
// language.
ControlItem Label(int id, const char* text, int x, int y, int w, int h = 10) {
  ControlItem c;
  c.kind = CONTROL_STATIC;
  c.id = id;
  c.textJa = text;
  c.x = x;
  c.y = y;
  c.width = w;
  c.height = h;
  return c;
}

DialogTemplate Make() {
  DialogTemplate d;
  d.resourceId = IDD_VERSION_INFO;
  d.titleJa = "バージョン/環境情報";
  d.titleEn = "Version/Environment";
  d.width = 220;
  d.height = 150;
  ControlItem icon = Label(-1, "", 8, 8, 20, 20);  // icon 209
  // Texts that code has to replace carry an IDC_VI identifier; fixed captions use -1.
  d.controls = {
      icon,
      Label(IDC_VI_PRODUCT, "", 36, 8, 176),
      Label(-1, "", 36, 20, 176),
      Label(-1, "", 36, 32, 176),
      Label(IDC_VI_WHEEL, "（No Wheel）", 36, 44, 176),
      Label(IDC_VI_OS, "Windows", 36, 56, 176),
      Label(-1, "Work Size", 8, 70, 60),
      Label(IDC_VI_WORK_SIZE, "Static", 70, 70, 80),
      Label(-1, "(KB)", 152, 70, 30),
      Label(-1, "Total(KB)", 70, 94, 60),
      Label(-1, "Free(KB)", 134, 94, 60),
      Label(-1, "Physical", 16, 106, 50),
      Label(IDC_VI_PHYS_TOTAL, "Static", 70, 106, 60),
      Label(IDC_VI_PHYS_FREE, "Static", 134, 106, 60),
      Label(-1, "Virtual", 16, 118, 50),
      Label(IDC_VI_SWAP_TOTAL, "Static", 70, 118, 60),
      Label(IDC_VI_SWAP_FREE, "Static", 134, 118, 60),
      Label(-1, "Top Level Windows", 8, 134, 80),
      Label(IDC_VI_WINDOWS, "Static", 90, 134, 40),
  };
  // The frame covers y 84 to 130 and so encloses the heading at 94 and both memory rows, the last
  // ending at 128.
  ControlItem memory = Label(-1, "Memory", 8, 84, 204, 46);
  memory.kind = CONTROL_GROUPBOX;
  d.controls.push_back(memory);
  ControlItem ok = Label(IDOK, "OK", 162, 132, 50, 14);
  ok.kind = CONTROL_BUTTON;
  ok.defaultButton = true;
  d.controls.push_back(ok);
  return d;
}
}  // namespace

const DialogTemplate kVersionInfoDialog = Make();
