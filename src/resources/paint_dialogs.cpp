/*
 * Builds the layouts of four dialogs about pens, paint and Z ranges as lists of controls with a
 * Japanese and an English text. Each builder fills in a template from literals and the ids of the
 * header, and the results become constants set up once at start-up. Nothing here reacts to a click
 * or reads a field: the dialog code finds the controls by their ids, so ids and layout must change
 * together.
 */
#include "resources/paint_dialogs.h"

#include <string>

#include "platform/window/message_box.h"
#include "resources/stock_dialogs.h"

namespace {
// The swatches are sunken statics that report clicks.
ControlItem Swatch(int id, int x, int y) { return DialogControl(CONTROL_STATIC, id, "", "", x, y, 20, 12); }

// Seven rows of swatch and push button, 16 apart, then the two wide buttons. The last pen row is
// at y = 8 + 16 * 6 = 104, so an eighth would run into the button at 122.
DialogTemplate MakeClearPenColor() {
  DialogTemplate d{IDD_CLEAR_PEN_COLOR, "はがすペンの色を指定", "Clear Penki", 110, 161, {}};
  for (int k = 0; k < 7; ++k) {
    const std::string n = std::to_string(k + 1);
    // Written out because these digits are full-width characters, which to_string cannot give; n
    // serves the English text only.
    static const char* kJa[7] = {"ペン１(&1)", "ペン２(&2)", "ペン３(&3)", "ペン４(&4)",
                                 "ペン５(&5)", "ペン６(&6)", "ペン７(&7)"};
    // Swatch and button of a pen share the index k, not a fixed distance between ids: k = 3 gives
    // 1040 and 1047.
    d.controls.push_back(Swatch(IDC_PEN_SWATCH[k], 8, 8 + 16 * k));
    d.controls.push_back(
        DialogControl(CONTROL_BUTTON, IDC_PEN_BUTTON[k], kJa[k], "Pen" + n + "(&" + n + ")", 36, 8 + 16 * k, 66, 14));
  }
  d.controls.push_back(DialogControl(CONTROL_BUTTON, IDC_CLEAR_ALL_PENS, "全てはがす(&A)", "Clear All(&A)", 36, 122, 66, 14));
  d.controls.push_back(DialogControl(CONTROL_BUTTON, IDCANCEL, "&CANCEL", "", 36, 140, 66, 14));
  return d;
}

// Uses the pen ids of the clearing dialog again, here on check boxes, so that several pens can be
// chosen together.
DialogTemplate MakeEmphasisColor() {
  DialogTemplate d{IDD_EMPHASIS_COLOR, "ペン/ペンキの強調表示", "Emphasis Pen or Penki Color", 122, 191, {}};
  for (int k = 0; k < 7; ++k) {
    const std::string n = std::to_string(k + 1);
    d.controls.push_back(Swatch(IDC_PEN_SWATCH[k], 8, 8 + 16 * k));
    d.controls.push_back(DialogControl(CONTROL_CHECKBOX, IDC_PEN_BUTTON[k], "ペン" + n + "(&" + n + ")",
                                       "Pen" + n + "(&" + n + ")", 36, 8 + 16 * k, 70, 12));
  }
  // Takes the eighth row: 8 + 16 * 7 = 120.
  d.controls.push_back(Swatch(IDC_PENKI_SWATCH, 8, 120));
  d.controls.push_back(DialogControl(CONTROL_CHECKBOX, IDC_PENKI_BUTTON, "ペンキ(&P)", "Penki(&P)", 36, 120, 70, 12));
  d.controls.push_back(DialogControl(CONTROL_STATIC, 1340, "強調範囲:", "Width : ", 8, 140, 40, 10));
  d.controls.push_back(DialogControl(CONTROL_EDIT, IDC_EMPHASIS_WIDTH, "", "", 50, 138, 60, 12));
  ControlItem ok = DialogControl(CONTROL_BUTTON, IDOK, "&OK", "", 8, 168, 50, 14);
  ok.defaultButton = true;
  d.controls.push_back(ok);
  d.controls.push_back(DialogControl(CONTROL_BUTTON, IDCANCEL, "&CANCEL", "", 64, 168, 50, 14));
  return d;
}

DialogTemplate MakeDiscoloration() {
  DialogTemplate d{IDD_DISCOLORATION_RANGE, "被切削材変色域の指定", "Discoloration Region in Work", 214, 95, {}};
  ControlItem upper = DialogControl(CONTROL_EDIT, IDC_DISCOLOR_UPPER, "", "", 80, 24, 50, 12);
  ControlItem lower = DialogControl(CONTROL_EDIT, IDC_DISCOLOR_LOWER, "", "", 80, 44, 50, 12);
  // Must come before the list below, which takes copies of both items; a later change would not
  // reach the dialog.
  upper.alignRight = lower.alignRight = true;
  // The assignment replaces the whole list, so OK and Cancel can only be added after it.
  d.controls = {
      DialogControl(CONTROL_CHECKBOX, IDC_DISCOLOR_MODE, "変色域を指定する", "Discoloration Mode", 8, 8, 120, 10),
      DialogControl(CONTROL_STATIC, 1204, "変色範囲の上限Ｚ値", "Upper Level", 8, 26, 70, 10),
      upper,
      DialogControl(CONTROL_BUTTON, IDC_DISCOLOR_UPPER_MEASURED, "← 計測値より設定", "from Measured Data", 134, 24, 72, 14),
      DialogControl(CONTROL_STATIC, 1205, "変色範囲の下限Ｚ値", "Lower Level", 8, 46, 70, 10),
      lower,
      DialogControl(CONTROL_BUTTON, IDC_DISCOLOR_LOWER_MEASURED, "← 計測値より設定", "from Measured Data", 134, 44, 72, 14),
  };
  ControlItem ok = DialogControl(CONTROL_BUTTON, IDOK, "&OK", "", 100, 74, 50, 14);
  ok.defaultButton = true;
  d.controls.push_back(ok);
  d.controls.push_back(DialogControl(CONTROL_BUTTON, IDCANCEL, "&CANCEL", "", 156, 74, 50, 14));
  return d;
}

// Three independent choices of two radio buttons each. The group boxes are just frames; it is
// groupStart on the first button of each pair that keeps a choice in one pair from clearing
// another. The bracket texts around the pen number share the id -1, so they cannot be told apart
// by id.
DialogTemplate MakeDifferencePaint() {
  DialogTemplate d{IDD_DIFFERENCE_PAINT, "差分塗り", "Penki of Difference", 147, 205, {}};
  ControlItem plus = DialogControl(CONTROL_RADIO, IDC_DIFF_PLUS, "プラス側", "Plus", 16, 18, 50, 10);
  plus.groupStart = true;
  ControlItem height = DialogControl(CONTROL_RADIO, IDC_DIFF_HEIGHT, "高さ", "Height", 16, 74, 50, 10);
  height.groupStart = true;
  ControlItem penki = DialogControl(CONTROL_RADIO, IDC_DIFF_PENKI, "ペンキ", "Penki", 16, 106, 50, 10);
  penki.groupStart = true;
  d.controls = {
      DialogControl(CONTROL_GROUPBOX, 1327, "塗る場所", "Area", 8, 8, 131, 26),
      plus,
      DialogControl(CONTROL_RADIO, IDC_DIFF_MINUS, "マイナス側", "Minus", 76, 18, 50, 10),
      DialogControl(CONTROL_STATIC, 1328, "指定値を越える差分を対象", "Difference Margin", 8, 40, 100, 10),
      DialogControl(CONTROL_EDIT, IDC_DIFF_MARGIN, "", "", 80, 50, 50, 12),
      DialogControl(CONTROL_GROUPBOX, 1329, "チェック方向", "Check Direction", 8, 64, 131, 26),
      height,
      DialogControl(CONTROL_RADIO, IDC_DIFF_NORMAL, "法線", "Normal", 76, 74, 50, 10),
      DialogControl(CONTROL_GROUPBOX, 1330, "色", "Color", 8, 96, 131, 40),
      penki,
      DialogControl(CONTROL_RADIO, IDC_DIFF_PEN, "ペン", "Pen", 16, 120, 30, 10),
      DialogControl(CONTROL_STATIC, -1, " : No(", "", 48, 120, 24, 10),
      DialogControl(CONTROL_EDIT, IDC_DIFF_PEN_NUMBER, "", "", 74, 118, 20, 12),
      DialogControl(CONTROL_STATIC, -1, ")", "", 96, 120, 8, 10),
      DialogControl(CONTROL_CHECKBOX, IDC_DIFF_KEEP_COLOR, "元の同色部分は維持", "Keep Original Color", 8, 144, 120, 10),
      DialogControl(CONTROL_STATIC, 1340, "強調範囲:", "Width : ", 8, 162, 40, 10),
      DialogControl(CONTROL_EDIT, IDC_DIFF_WIDTH, "", "", 50, 160, 60, 12),
  };
  ControlItem ok = DialogControl(CONTROL_BUTTON, IDOK, "OK(&O)", "", 20, 184, 50, 14);
  ok.defaultButton = true;
  d.controls.push_back(ok);
  d.controls.push_back(DialogControl(CONTROL_BUTTON, IDCANCEL, "CANCEL(&C)", "", 78, 184, 50, 14));
  return d;
}
}  // namespace

// The header's extern declarations give these constants external linkage; without them a const at
// this level would be private to this source file. They are filled in before main, in no fixed
// order relative to other source files, so initialisers elsewhere must not read them.
const DialogTemplate kClearPenColorDialog = MakeClearPenColor();
const DialogTemplate kEmphasisColorDialog = MakeEmphasisColor();
const DialogTemplate kDiscolorationDialog = MakeDiscoloration();
const DialogTemplate kDifferencePaintDialog = MakeDifferencePaint();
