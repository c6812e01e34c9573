/*
 * Describes the colour dialog from one table, so the controls on screen and the rows given to
 * other code carry the same ids. The template builder walks the table to place a swatch and a
 * button per entry, then adds the check box and the closing buttons. The exported row list copies
 * only the slot and ids of the same entries, in the same order. Both are built during static
 * initialization, after the table they read, which is defined above them.
 */
#include "resources/color_dialog.h"

#include "platform/window/message_box.h"
#include "resources/stock_dialogs.h"

namespace {
// Only the row part is exported; the position and captions serve the template alone.
struct RowText {
  ColorDialogRow row;
  int x;  // the swatch's column
  int y;
  const char* ja;
  const char* en;
};

// A swatch and its button span 105 units, so the left column ends at 117 and the right one runs
// from 129 to 234, inside the width of 247.
constexpr int kLeft = 12, kRight = 129;
// The Japanese texts of six buttons end in a full-width space, as the dialog has always shown them.
const RowText kRows[kColorDialogRowCount] = {
    {{0, 1023, 1027}, kLeft, 7, "← 被切削材(&W)", "<- Work(&W)"},
    {{1, 1020, 1030}, kLeft, 23, "← ペン１(&1)", "<- Pen1(&1)"},
    {{2, 1021, 1031}, kLeft, 39, "← ペン２(&2)", "<- Pen2(&2)"},
    {{3, 1022, 1032}, kLeft, 55, "← ペン３(&3)", "<- Pen3(&3)"},
    {{4, 1047, 1040}, kLeft, 71, "← ペン４(&4)", "<- Pen4(&4)"},
    {{5, 1044, 1041}, kLeft, 87, "← ペン５(&5)", "<- Pen5(&5)"},
    {{6, 1045, 1042}, kLeft, 103, "← ペン６(&6)", "<- Pen6(&6)"},
    {{7, 1046, 1043}, kLeft, 119, "← ペン７(&7)", "<- Pen7(&7)"},
    {{11, 1038, 1035}, kLeft, 151, "← ｱｯﾌﾟｶｯﾄ部(&U)　", "<- Up-Cut(&U)"},
    {{12, 1039, 1036}, kLeft, 167, "← ﾀﾞｳﾝｶｯﾄ部(&D)　", "<- Down-Cut(&D)"},
    {{10, 1037, 1034}, kLeft, 183, "← 垂直加工部(&V)　", "<- Vertical-Cut(&V)"},
    {{9, 1025, 1029}, kLeft, 199, "← ペンキ(&P)", "<- Penki(&P)"},
    {{8, 1024, 1028}, kLeft, 215, "← 変色域(&Q)", "<- Changing(&C)"},
    {{13, 1049, 1048}, kRight, 7, "← 工具有効刃(&T)", "<- Tool-Top(&T)"},
    {{14, 1053, 1052}, kRight, 23, "← 工具無効部(&S)", "<- Tool-Side(&S)"},
    {{15, 1051, 1050}, kRight, 39, "← 工具保持具(&H)", "<- Arbor(&H)"},
    {{16, 1055, 1054}, kRight, 55, "← アタッチメント(&A)", "<- Attachment(&A)"},
    {{17, 1061, 1059}, kRight, 87, "← 先端パス(&I)", "<- Top Path(&I)"},
    {{18, 1063, 1062}, kRight, 103, "← 制御点パス(&J)", "<- Control Path(&J)"},
    {{19, 1065, 1064}, kRight, 119, "← 加工時パス(&K)", "<- Cut Path(&K)"},
    {{20, 1067, 1066}, kRight, 135, "← パス構成点(&C)", "<- Construction(&C)"},
    {{21, 1058, 1056}, kRight, 151, "← 差分+側(&+)　", "<- PLUS(&+)"},
    {{22, 1060, 1057}, kRight, 167, "← 差分-側(&-)　", "<- MINUS(&-)"},
    {{23, 1026, 1033}, kRight, 200, "← 背景(&B)　", "<- Background(&B)"},
};

DialogTemplate MakeColorSettings() {
  DialogTemplate d{IDD_COLOR_SETTINGS, "色の設定", "Setting of Color", 247, 285, {}};
  for (const RowText& r : kRows) {
    // Sunken swatches that report clicks, each left of its button.
    d.controls.push_back(DialogControl(CONTROL_STATIC, r.row.swatchId, "", "", r.x, r.y, 44, 13));
    d.controls.push_back(DialogControl(CONTROL_BUTTON, r.row.buttonId, r.ja, r.en, r.x + 45, r.y, 60, 13));
  }
  d.controls.push_back(DialogControl(CONTROL_CHECKBOX, IDC_TOOL_TOP_PEN_COLOR, "工具有効刃をペン番号色で表示",
                                     "Tool-Top is painted in Pen-color", 64, 237, 117, 11));
  // The default flag is set before the push, because the list stores a copy of the item.
  ControlItem ok = DialogControl(CONTROL_BUTTON, IDOK, "&OK", "", 81, 256, 39, 14);
  ok.defaultButton = true;
  d.controls.push_back(ok);
  d.controls.push_back(DialogControl(CONTROL_BUTTON, IDCANCEL, "&CANCEL", "", 128, 256, 39, 14));
  return d;
}
}  // namespace

// Entries follow screen order, not slot order: index 8 holds slot 11 and index 12 holds slot 8, so
// a slot must be found by its field. A row added to the table must be added here too, since an
// entry left out would be filled with zeros without a compile error.
const ColorDialogRow kColorDialogRows[kColorDialogRowCount] = {
    kRows[0].row,  kRows[1].row,  kRows[2].row,  kRows[3].row,  kRows[4].row,  kRows[5].row,
    kRows[6].row,  kRows[7].row,  kRows[8].row,  kRows[9].row,  kRows[10].row, kRows[11].row,
    kRows[12].row, kRows[13].row, kRows[14].row, kRows[15].row, kRows[16].row, kRows[17].row,
    kRows[18].row, kRows[19].row, kRows[20].row, kRows[21].row, kRows[22].row, kRows[23].row,
};

const DialogTemplate kColorSettingsDialog = MakeColorSettings();
