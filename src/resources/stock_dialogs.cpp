/*
 * Builds the dialog templates of the stock commands in memory during static initialisation. Small
 * helpers turn an identifier, a Japanese and an English text and a rectangle into a ControlItem;
 * the Make functions collect these in a DialogTemplate and return it by value into the constants
 * at the end. Identifiers come from the header's constants or stand here as bare numbers, and code
 * that looks up a control has to use the same ones. The order of the controls matters, because a
 * set of radios runs from one item with groupStart to the next.
 */
#include "resources/stock_dialogs.h"

#include "platform/window/message_box.h"

namespace {
// The height is fixed at 10, two less than that of Edit. A label set two units lower than its
// field therefore ends level with it: in the first row of MakeMove the label covers y 24 to 34 and
// the field 22 to 34.
ControlItem Label(int id, const char* ja, const char* en, int x, int y, int w) {
  return DialogControl(CONTROL_STATIC, id, ja, en, x, y, w, 10);
}
// Both texts are empty, so a field shows nothing until a value is put into it.
ControlItem Edit(int id, int x, int y, int w = 50) { return DialogControl(CONTROL_EDIT, id, "", "", x, y, w, 12); }
ControlItem Button(int id, const char* ja, const char* en, int x, int y, int w = 50) {
  return DialogControl(CONTROL_BUTTON, id, ja, en, x, y, w, 14);
}
// Pass first = true for the opening radio of each set and for no other. MakeThin shows why: its X
// pair and its Y pair follow each other in the list, and only the second mark keeps the two
// choices apart.
ControlItem Radio(int id, const char* ja, const char* en, int x, int y, bool first = false, int width = 70) {
  ControlItem c = DialogControl(CONTROL_RADIO, id, ja, en, x, y, width, 10);
  c.groupStart = first;
  return c;
}
ControlItem Check(int id, const char* ja, const char* en, int x, int y, int w = 120) {
  return DialogControl(CONTROL_CHECKBOX, id, ja, en, x, y, w, 10);
}
ControlItem Group(int id, const char* ja, const char* en, int x, int y, int w, int h) {
  return DialogControl(CONTROL_GROUPBOX, id, ja, en, x, y, w, h);
}
ControlItem Spin(int id, int x, int y) { return DialogControl(CONTROL_SPIN, id, "", "", x, y, 10, 14); }

// Both buttons are placed from the right edge, so d.width must be set before the call: a width of
// 200 puts OK at 80 to 130 and Cancel at 140 to 190. Only the caption of OK can be replaced; its
// identifier stays IDOK, so a dialog with a GO button is answered in the same way.
void AddOkCancel(DialogTemplate& d, int y, const char* okJa = "OK", const char* okEn = "OK") {
  ControlItem ok = Button(IDOK, okJa, okEn, d.width - 120, y);
  ok.defaultButton = true;
  d.controls.push_back(ok);
  d.controls.push_back(Button(IDCANCEL, "キャンセル", "Cancel", d.width - 60, y));
}

// The pitch field and the control-point group of both stock definitions.
void AddPitchAndControlPoint(DialogTemplate& d, int y) {
  // The block takes 78 units from y down, as the group box runs from y + 18 to y + 78. Callers
  // must leave that much room above their buttons: 96 gives an end at 174 with OK at 180, and 208
  // gives 286 with OK at 300.
  d.controls.push_back(Label(1236, "被切削材の精度 :", "Pitch :", 8, y, 70));
  d.controls.push_back(Edit(IDC_WORK_PITCH, 80, y));
  d.controls.push_back(Button(IDC_WORK_PITCH_DETAIL, "詳細設定", "Detail", 140, y));
  d.controls.push_back(Group(IDC_CP_GROUP, "初期制御点座標値（保存）", "Initial Control Point(Saved)", 8, y + 18, 220, 60));
  // One set of three radios; only this one carries the mark that opens it.
  d.controls.push_back(Radio(IDC_CP_BOX_TOP, "XY最小Ｚ最大位置", "XY-min,Z-max", 16, y + 30, true));
  d.controls.push_back(Radio(IDC_CP_CURRENT, "現在の位置", "Current Position", 16, y + 42));
  d.controls.push_back(Radio(IDC_CP_SPECIFY, "指定位置", "Specify", 16, y + 54));
  // Empty in both languages, but with an identifier of its own so that a text can be set later. It
  // starts at 90 because the radio beside it ends at 16 + 70 = 86.
  d.controls.push_back(Label(IDC_CP_POINT, "", "", 90, y + 54, 130));
  d.controls.push_back(Button(IDC_CP_SET, "座標値設定と保存", "Control Point", 150, y + 30, 70));
}

// The rows show the maxima before the minima, while the identifiers number the minima first (142
// to 144). The table therefore pairs each caption with its field by name; counting up from the
// first identifier would swap the two corners of the box.
DialogTemplate MakeDefineTwoPoints() {
  DialogTemplate d{IDD_DEFINE_TWO_POINTS, "２点指示による被切削材の定義", "Define Work by 2-Points", 236, 200, {}};
  const struct {
    int label, field;
    const char *ja, *en;
  } rows[6] = {{1183, IDC_BOX_X2, "X座標値の最大値    :", "XMAX :"}, {1184, IDC_BOX_Y2, "Y座標値の最大値    :", "YMAX :"},
               {1185, IDC_BOX_Z2, "Z座標値の最大値    :", "ZMAX :"}, {1186, IDC_BOX_X1, "X座標値の最小値    :", "XMIN :"},
               {1187, IDC_BOX_Y1, "Y座標値の最小値    :", "YMIN :"}, {1188, IDC_BOX_Z1, "Z座標値の最小値    :", "ZMIN :"}};
  // Rows are 14 apart, so the last field covers y 78 to 90 and stays clear of the pitch block at
  // 96.
  for (int k = 0; k < 6; ++k) {
    d.controls.push_back(Label(rows[k].label, rows[k].ja, rows[k].en, 8, 8 + 14 * k, 80));
    d.controls.push_back(Edit(rows[k].field, 90, 8 + 14 * k));
  }
  AddPitchAndControlPoint(d, 96);
  AddOkCancel(d, 180);
  return d;
}

// The three axes share one layout and differ only in the captions of the table and in the
// identifiers, which are taken from the header's arrays with the same index a. A change to the
// layout in the loop thus affects X, Y and Z alike.
DialogTemplate MakeDefineOriginPoint() {
  DialogTemplate d{IDD_DEFINE_ORIGIN_POINT, "ワーク座標原点基準による被切削材定義", "Define Work by Origin Point", 236, 320, {}};
  const struct {
    int group;
    const char *groupJa, *groupEn;
    const char* anchorJa[3];
    const char* anchorEn[3];
    const char *sizeJa, *sizeEn, *minJa, *minEn, *maxJa, *maxEn;
  } axes[3] = {
      {1353, "X軸方向の位置と幅", "X Position and Width", {"左端", "中心", "右端"}, {"Left", "Center", "Right"},
       "幅：", "Width:", "左端マージン：", "Left Margin:", "右端マージン：", "Right Margin:"},
      {1363, "Y軸方向の位置と幅", "Y Position and Width", {"前端", "中心", "後端"}, {"Front", "Center", "Back"},
       "幅：", "Width:", "前端マージン：", "Front Margin:", "後端マージン：", "Back Margin:"},
      {1373, "Z軸方向の位置と高さ", "Z Position and Height", {"底面", "中心", "上面"}, {"Bottom", "Center", "Top"},
       "高さ：", "Height:", "底面マージン：", "Bottom Margin:", "上面マージン：", "Top Margin:"},
  };
  // Bands of 66 hold boxes 60 high: they start at 8, 74 and 140, and the last one ends at 200,
  // just above the pitch block at 208.
  for (int a = 0; a < 3; ++a) {
    const int y = 8 + 66 * a;
    d.controls.push_back(Group(axes[a].group, axes[a].groupJa, axes[a].groupEn, 8, y, 220, 60));
    // k == 0 opens a new set for each axis, so choosing an anchor for Y leaves the choice for X
    // alone.
    for (int k = 0; k < 3; ++k)
      d.controls.push_back(Radio(IDC_ORIGIN_ANCHOR[a][k], axes[a].anchorJa[k], axes[a].anchorEn[k], 16 + 60 * k,
                                 y + 12, k == 0));
    // Captions take the number just below their field: for X the size caption is 1357 and its
    // field 1358, and the margin captions are 1359 and 1361. These numbers must stay free in the
    // header's arrays.
    d.controls.push_back(Label(IDC_ORIGIN_SIZE[a] - 1, axes[a].sizeJa, axes[a].sizeEn, 16, y + 26, 60));
    d.controls.push_back(Edit(IDC_ORIGIN_SIZE[a], 80, y + 24));
    d.controls.push_back(Label(IDC_ORIGIN_MARGIN_MIN[a] - 1, axes[a].minJa, axes[a].minEn, 16, y + 42, 50));
    d.controls.push_back(Edit(IDC_ORIGIN_MARGIN_MIN[a], 66, y + 40, 40));
    d.controls.push_back(Label(IDC_ORIGIN_MARGIN_MAX[a] - 1, axes[a].maxJa, axes[a].maxEn, 116, y + 42, 50));
    d.controls.push_back(Edit(IDC_ORIGIN_MARGIN_MAX[a], 170, y + 40, 40));
  }
  AddPitchAndControlPoint(d, 208);
  AddOkCancel(d, 300);
  return d;
}

// The bare numbers must match IDC_ROTATE_MIRROR in value and order: the three rotations first
// (1040 to 1042), then the mirrors (1038, 1039), although the mirrors have the lower numbers.
DialogTemplate MakeRotateMirror() {
  DialogTemplate d{IDD_ROTATE_MIRROR, "回転／ミラー", "Rotation and Mirror", 150, 100, {}};
  d.controls = {Radio(1040, "９０度回転", "90(Deg)", 8, 8, true), Radio(1041, "１８０度回転", "180(Deg)", 8, 20),
                Radio(1042, "－９０度回転", "-90(Deg)", 8, 32), Radio(1038, "Ｘ方向ミラー", "X-Mirror", 8, 44),
                Radio(1039, "Ｙ方向ミラー", "Y-Mirror", 8, 56)};
  AddOkCancel(d, 80);
  return d;
}

DialogTemplate MakeMove() {
  DialogTemplate d{IDD_MOVE_STOCK, "移動", "Move", 200, 130, {}};
  // The assignment replaces the whole list, so it has to come before the push_back calls. The two
  // radios form one set and head the two columns of fields, the shift on the left and the minimum
  // position on the right.
  d.controls = {Radio(IDC_MOVE_SHIFT, "移動量指定", "Shift", 8, 8, true),
                Radio(IDC_MOVE_POSITION, "最小位置指定", "Position", 104, 8)};
  const char* shiftJa[3] = {"Ｘ軸移動量", "Ｙ軸移動量", "Ｚ軸移動量"};
  const char* shiftEn[3] = {"X-Move", "Y-Move", "Z-Move"};
  const char* positionJa[3] = {"Ｘ軸最小値", "Ｙ軸最小値", "Ｚ軸最小値"};
  const char* positionEn[3] = {"MIN-X", "MIN-Y", "MIN-Z"};
  // Captions use -1 because no code needs to find them; the fields get their identifiers by axis
  // from the header's arrays.
  for (int k = 0; k < 3; ++k) {
    d.controls.push_back(Label(-1, shiftJa[k], shiftEn[k], 8, 24 + 16 * k, 44));
    d.controls.push_back(Edit(IDC_MOVE_SHIFT_XYZ[k], 52, 22 + 16 * k, 44));
    d.controls.push_back(Label(-1, positionJa[k], positionEn[k], 104, 24 + 16 * k, 44));
    d.controls.push_back(Edit(IDC_MOVE_POSITION_XYZ[k], 148, 22 + 16 * k, 44));
  }
  AddOkCancel(d, 110);
  return d;
}

DialogTemplate MakeRotaryAxis() {
  DialogTemplate d{IDD_ROTARY_AXIS, "振り指定", "Rotary Method", 200, 140, {}};
  // An ampersand marks the access key of a caption. Each label stands directly before its field in
  // the list, since Windows passes a label's access key on to the control that follows it; keep
  // the pairs together when adding controls.
  d.controls = {Group(1209, "軸指定(&A)", "Axis(&A)", 8, 8, 60, 54),
                Radio(IDC_ROTARY_AXIS[0], "Ｘ軸", "X", 16, 20, true),
                Radio(IDC_ROTARY_AXIS[1], "Ｙ軸", "Y", 16, 32),
                Radio(IDC_ROTARY_AXIS[2], "Z軸", "Z", 16, 44),
                Group(1210, "軸中心", "Center", 76, 8, 116, 54),
                Label(-1, "Ｘ値(&X)：", "X :", 84, 20, 40),
                Edit(IDC_ROTARY_CENTRE[0], 130, 18),
                Label(-1, "Ｙ値(&Y)：", "Y :", 84, 34, 40),
                Edit(IDC_ROTARY_CENTRE[1], 130, 32),
                Label(-1, "Ｚ値(&Z)：", "Z :", 84, 48, 40),
                Edit(IDC_ROTARY_CENTRE[2], 130, 46),
                Label(-1, "振り角(&D)：", "Angle(&D)", 8, 72, 50),
                Edit(IDC_ROTARY_ANGLE, 60, 70),
                Label(-1, "度", "Deg)", 114, 72, 20)};
  // The access key of this button differs by language: G in Japanese, O in English.
  AddOkCancel(d, 118, "実行(&G)", "GO(&O)");
  return d;
}

DialogTemplate MakeReverse() {
  DialogTemplate d{IDD_REVERSE_STOCK, "反転（プレス）設定", "Reverse Setting", 180, 120, {}};
  // The two directions exclude each other, while the three check boxes below can be ticked in any
  // combination.
  d.controls = {Group(160, "方向", "Direction", 8, 8, 164, 26),
                Radio(IDC_REVERSE_X, "Ｘ方向(&X)", "X(&X)", 16, 18, true),
                Radio(IDC_REVERSE_Y, "Ｙ方向(&Y)", "Y(&Y)", 90, 18),
                Check(IDC_REVERSE_KEEP_PENKI, "ペンキ部を残す", "Keep penki", 8, 42),
                Check(IDC_REVERSE_KEEP_PEN, "ペン番号色を残す", "Keep pen color", 8, 56),
                Check(IDC_REVERSE_KEEP_DIRECTION, "切削方向色を残す", "Keep cut-direction", 8, 70)};
  AddOkCancel(d, 98, "実行(&G)", "GO(&G)");
  return d;
}

DialogTemplate MakeOffset() {
  DialogTemplate d{IDD_OFFSET_STOCK, "ワークのオフセット", "Offset", 200, 130, {}};
  // The radios are 56 wide instead of the default 70. At x 16, 76 and 136 they end at 72, 132 and
  // 192, the last exactly on the edge of the group box; at 70 the third would reach 206, beyond
  // the dialog's width of 200.
  d.controls = {Group(203, "オフセットの方向", "Offset Direction", 8, 8, 184, 26),
                // Three side by side inside the group box and the dialog.
                Radio(IDC_OFFSET_NORMAL, "法線方向(&N)", "Normal(&N)", 16, 18, true, 56),
                Radio(IDC_OFFSET_Z, "Ｚ軸方向(&Z)", "Z-Axis(&Z)", 76, 18, false, 56),
                Radio(IDC_OFFSET_HORIZON, "水平方向(&H)", "Horizon(&H)", 136, 18, false, 56),
                Label(-1, "オフセット値 :", "Offset Value:", 8, 44, 60),
                Edit(IDC_OFFSET_VALUE, 70, 42),
                Check(IDC_OFFSET_ONLY_PAINT, "ペンキ塗装部のみ対象", "Only Paint Part", 8, 62),
                Check(IDC_OFFSET_OBSCURE, "境界部外側にも影響させる", "Obscure on Boundary", 8, 76)};
  AddOkCancel(d, 108, "実行(&G)", "GO(&G)");
  return d;
}

DialogTemplate MakeXyzCut() {
  DialogTemplate d{IDD_XYZ_CUT, "XYZ値カット", "XYZ-Cut", 220, 190, {}};
  d.controls = {Label(-1, "Ｚ値カットレベル", "Z-Cut VALUE", 8, 10, 70),
                Edit(IDC_ZCUT_VALUE, 80, 8, 60),
                Check(IDC_ZCUT_TO_BOTTOM, "カット部を最下点まで下げる", "Cut-Part to Bottom", 8, 24, 200),
                Label(-1, "Ｚ最小値", "Z-Min VALUE", 8, 40, 70),
                Edit(IDC_ZCUT_MIN, 80, 38, 60),
                Check(IDC_ZCUT_BOTTOM_TO_MIN, "下げる場合、底面を追従させる", "Bottom-Part to Minimum", 8, 54, 200)};
  const char* names[4] = {"XMIN", "YMIN", "XMAX", "YMAX"};
  // Turns a row on the screen into an index of the header's arrays, which hold the minima first.
  // Row 0 gives k = 2, so XMAX gets switch 1255, field 1016 and spin 1253. Switch, field and spin
  // must all use k, and only the y position uses row.
  const int order[4] = {2, 3, 0, 1};  // shown as XMAX, YMAX, XMIN, YMIN
  for (int row = 0; row < 4; ++row) {
    const int k = order[row];
    d.controls.push_back(Check(IDC_XY_LIMIT_SWITCH[k], names[k], "", 8, 72 + 18 * row, 50));
    ControlItem field = Edit(IDC_XY_LIMIT_FIELD[k], 60, 70 + 18 * row, 60);
    // Field and spin start disabled while their check box is enabled, so a limit cannot be typed
    // until the two have been enabled; code that handles the switch must treat both alike.
    field.disabled = true;
    d.controls.push_back(field);
    ControlItem spin = Spin(IDC_XY_LIMIT_SPIN[k], 122, 70 + 18 * row);
    spin.disabled = true;
    d.controls.push_back(spin);
  }
  AddOkCancel(d, 170);
  return d;
}

DialogTemplate MakeRemovedVolume() {
  DialogTemplate d{IDD_REMOVED_VOLUME, "除去体積算出", "Cutting Volume", 180, 80, {}};
  d.controls = {Label(1206, "差分：", "Volume:", 8, 10, 30), Label(IDC_VOLUME_VALUE, "", "", 40, 10, 130),
                Label(1207, "※＋値は、増加分", "+ :Increase", 8, 26, 100),
                Label(1208, "※－値は、減少分", "- :Decrease", 8, 38, 100)};
  // Built by hand because AddOkCancel would add a Cancel button too, and this dialog only shows a
  // result. x 120 is the width of 180 less 60, the place where Cancel would stand.
  ControlItem ok = Button(IDOK, "OK", "OK(&O)", 120, 58);
  ok.defaultButton = true;
  d.controls.push_back(ok);
  return d;
}

DialogTemplate MakeMerge() {
  DialogTemplate d{IDD_MERGE_STOCK, "マージ処理", "Merge Work", 150, 70, {}};
  d.controls = {Radio(IDC_MERGE_HIGHER, "高いほう優先", "Higher", 8, 8, true),
                Radio(IDC_MERGE_LOWER, "低いほう優先", "Lower", 8, 22)};
  AddOkCancel(d, 48);
  return d;
}

DialogTemplate MakeThin() {
  DialogTemplate d{IDD_THIN_STOCK, "間引き", "Thin", 200, 150, {}};
  // Two sets of radios share the group box, one for each direction, and each opens with its own
  // mark. The DMF and DME sizes are edit controls with identifiers, whereas their captions and
  // units are plain texts with -1.
  d.controls = {Label(-1, "間引き数：", "Thin Count : ", 8, 10, 50),
                Edit(IDC_THIN_COUNT, 60, 8, 40),
                Spin(IDC_THIN_SPIN, 102, 8),
                Group(1344, "間引き後の終端調整", "End Condition", 8, 26, 184, 44),
                Label(-1, "X方向終端:", "X-End", 16, 38, 50),
                Radio(IDC_THIN_X_ADD, "付加", "Add", 70, 38, true),
                Radio(IDC_THIN_X_CUT, "カット", "Cut", 130, 38),
                Label(-1, "Y方向終端:", "Y-End", 16, 52, 50),
                Radio(IDC_THIN_Y_ADD, "付加", "Add", 70, 52, true),
                Radio(IDC_THIN_Y_CUT, "カット", "Cut", 130, 52),
                Label(-1, "DMFサイズ =", "DMF Size =", 8, 80, 50),
                Edit(IDC_THIN_DMF_SIZE, 60, 78, 80),
                Label(-1, "Bytes", "", 144, 80, 30),
                Label(-1, "DMEサイズ >", "DME Size >", 8, 96, 50),
                Edit(IDC_THIN_DME_SIZE, 60, 94, 80),
                Label(-1, "Bytes", "", 144, 96, 30)};
  AddOkCancel(d, 128);
  return d;
}
}  // namespace

// These constants are filled at run time before main. Their order against static objects of other
// source files is not fixed, so an initialiser elsewhere must not read them; taking their address
// is fine.
const DialogTemplate kDefineTwoPointsDialog = MakeDefineTwoPoints();
const DialogTemplate kDefineOriginPointDialog = MakeDefineOriginPoint();
const DialogTemplate kRotateMirrorDialog = MakeRotateMirror();
const DialogTemplate kMoveStockDialog = MakeMove();
const DialogTemplate kRotaryAxisDialog = MakeRotaryAxis();
const DialogTemplate kReverseStockDialog = MakeReverse();
const DialogTemplate kOffsetStockDialog = MakeOffset();
const DialogTemplate kXyzCutDialog = MakeXyzCut();
const DialogTemplate kRemovedVolumeDialog = MakeRemovedVolume();
const DialogTemplate kMergeStockDialog = MakeMerge();
const DialogTemplate kThinStockDialog = MakeThin();
