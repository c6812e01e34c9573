/*
 * Builds the layouts of ten settings dialogs as lists of controls with Japanese and English texts.
 * Short helpers fix the usual height of each kind of control, the builders place them by literal
 * coordinates or by a loop over rows, and AddOkCancel closes each list with the two buttons. The
 * finished templates are constants made at start-up. Values, blank labels and tab names are not
 * filled in here, so the dialog code depends on the ids, and above all on the way the loops count
 * them up.
 */
#include "resources/settings_dialogs.h"

#include <string>

#include "platform/window/message_box.h"
#include "resources/stock_dialogs.h"

namespace {
// Labels are 10 high and edit fields 12, so a label beside a field is placed 2 lower to line up
// their bottom edges: 10 against 8 in the first row of many dialogs.
ControlItem Label(int id, const char* ja, const char* en, int x, int y, int w) {
  return DialogControl(CONTROL_STATIC, id, ja, en, x, y, w, 10);
}
ControlItem Edit(int id, int x, int y, int w = 50) { return DialogControl(CONTROL_EDIT, id, "", "", x, y, w, 12); }
// Pass first = true for the first button of each set. It opens a new group, and the buttons after
// it belong to that group until the next one opened; leaving it out would join two sets into one
// choice.
ControlItem Radio(int id, const char* ja, const char* en, int x, int y, bool first = false) {
  ControlItem c = DialogControl(CONTROL_RADIO, id, ja, en, x, y, 90, 10);
  c.groupStart = first;
  return c;
}
ControlItem Check(int id, const char* ja, const char* en, int x, int y, int w = 120) {
  return DialogControl(CONTROL_CHECKBOX, id, ja, en, x, y, w, 10);
}
ControlItem Group(int id, const char* ja, const char* en, int x, int y, int w, int h) {
  return DialogControl(CONTROL_GROUPBOX, id, ja, en, x, y, w, h);
}

// OK and Cancel read the same in both languages; only 227 names its OK button.
void AddOkCancel(DialogTemplate& d, int y, const char* okJa = "&OK", const char* okEn = "&OK") {
  // Placed from the right edge, so d.width must already be set: a width of 200 puts OK at 80 to
  // 130 and Cancel at 140 to 190.
  ControlItem ok = DialogControl(CONTROL_BUTTON, IDOK, okJa, okEn, d.width - 120, y, 50, 14);
  ok.defaultButton = true;
  d.controls.push_back(ok);
  d.controls.push_back(DialogControl(CONTROL_BUTTON, IDCANCEL, "&CANCEL", "&CANCEL", d.width - 60, y, 50, 14));
}

// Five boxes to a row, with ids counting up from IDC_SKIP_FIRST. Box 7 reads "/7" and sits in
// column 2 of row 1, at x = 80, y = 24. There is room for three rows: a sixteenth box would land
// at y = 56, level with OK and Cancel.
DialogTemplate MakeOptionalSkip() {
  DialogTemplate d{IDD_OPTIONAL_SKIP, "オプショナルブロックスキップ", "Optional Block Skip", 200, 80, {}};
  for (int k = 0; k < SKIP_BOX_COUNT; ++k) {
    // Box 0 is the plain slash without a number.
    const std::string text = k == 0 ? "/" : "/" + std::to_string(k);
    d.controls.push_back(Check(IDC_SKIP_FIRST + k, text.c_str(), text.c_str(), 8 + 36 * (k % 5), 8 + 16 * (k / 5), 30));
  }
  AddOkCancel(d, 56);
  return d;
}

// Both automatic settings have their own fields indented below the check box. The two provisional
// labels start blank and have named ids, unlike the fixed texts, which carry bare numbers.
DialogTemplate MakePitch() {
  DialogTemplate d{IDD_PITCH, "ピッチの設定", "Setting of Pitch", 300, 150, {}};
  d.controls = {
      Label(1236, "被切削材の精度   [PITCH(WORK)] (&D)：", "Work Pitch(&D) :", 8, 10, 150),
      Edit(IDC_PITCH_WORK, 160, 8),
      Label(IDC_PITCH_PROVISIONAL, "", "", 214, 10, 30),
      Check(IDC_PITCH_AUTO, "精度の自動設定(&W)", "Auto Setting(&W)", 16, 26),
      Label(1238, "（　全格子点数(&N)：", "( Maximum(&N) :", 24, 42, 80),
      Edit(IDC_PITCH_MAX_POINTS, 106, 40, 60),
      Label(1240, "以下　、", "Under ,", 170, 42, 40),
      Label(1241, "最小精度[MINIMUM PITCH(WORK)] (&E)：", "Minimum Pitch(&E) :", 24, 58, 134),
      Edit(IDC_PITCH_MINIMUM, 160, 56),
      Label(1237, "工具の移動ピッチ[PITCH(MOVE)] (&T)：", "Moving Pitch(&T) :", 8, 78, 150),
      Edit(IDC_PITCH_MOVE, 160, 76),
      Label(IDC_PITCH_MOVE_PROVISIONAL, "", "", 214, 78, 30),
      Check(IDC_PITCH_MOVE_AUTO, "移動ピッチの自動設定(&M)", "Auto Setting(&M)", 16, 94),
      Label(1239, "（　被切削材精度との比率(&R)：", "( Rate per Work Pitch(&R) :", 24, 110, 134),
      Edit(IDC_PITCH_MOVE_RATE, 160, 108),
  };
  AddOkCancel(d, 130);
  return d;
}

// Four separate choices, of 3, 4, 5 and 3 radio buttons. The frames do not separate them; the true
// on the first button of each does, so keep it there when adding or reordering options. The index
// into each id array is the option's place from top to bottom.
DialogTemplate MakeOptimizeNc() {
  DialogTemplate d{IDD_OPTIMIZE_NC, "NCデータ最適化", "Optimize NC-Data", 320, 220, {}};
  d.controls = {
      Group(1231, "切削部", "Cut Path", 8, 8, 150, 56),
      Radio(IDC_OPT_CUT[0], "そのまま", "Not Change", 16, 20, true),
      Radio(IDC_OPT_CUT[1], "送り速度（Ｆ値）を最適化", "Optimize F", 16, 32),
      Radio(IDC_OPT_CUT[2], "逃げ動作に変換(特殊用途)", "Escape(Special usage)", 16, 44),
      Group(1232, "空転部", "Aircut Path", 8, 68, 150, 84),
      Radio(IDC_OPT_AIRCUT[0], "そのまま", "Not Change", 16, 80, true),
      Radio(IDC_OPT_AIRCUT[1], "逃げ動作に変換", "Escape", 16, 92),
      Radio(IDC_OPT_AIRCUT[2], "最適化最高速で", "Max Optimize F", 16, 104),
      Radio(IDC_OPT_AIRCUT[3], "マシン最高速で", "Max Machine F", 16, 116),
      Label(IDC_ESCAPE_LABEL, "回避高さ", "Escape-H", 16, 134, 40),
      Edit(IDC_ESCAPE_HEIGHT, 60, 132),
      Group(1233, "切削モニタリングデータ", "Cut-Data", 164, 8, 150, 96),
      Label(IDC_CUT_DATA_NAME, "", "", 172, 20, 136),
      Check(IDC_CUT_DATA_AUTO_NAME, "自動ネーミング", "Auto Naming", 172, 32),
      Radio(IDC_CUT_DATA[0], "出力しない", "No", 172, 44, true),
      Radio(IDC_CUT_DATA[1], "出力する", "Output", 172, 56),
      Radio(IDC_CUT_DATA[2], "出力して開く", "Output+Open", 172, 68),
      Radio(IDC_CUT_DATA[3], "バイナリ出力", "Binary File", 172, 80),
      Radio(IDC_CUT_DATA[4], "バイナリ出力して開く", "Binary+Open", 172, 92),
      Group(1234, "最適化ＮＣデータ", "Optimized NC-Data", 164, 108, 150, 72),
      Label(IDC_OPT_NC_NAME, "", "", 172, 120, 136),
      Check(IDC_OPT_NC_AUTO_NAME, "自動ネーミング", "Auto Naming", 172, 132),
      Radio(IDC_OPT_NC[0], "出力しない", "No", 172, 144, true),
      Radio(IDC_OPT_NC[1], "出力する", "Output", 172, 156),
      Radio(IDC_OPT_NC[2], "出力して開く", "Output+Open", 172, 168),
  };
  // Only the text differs: the button still has the id IDOK and is still the default button.
  AddOkCancel(d, 196, "実行(&G)", "GO(&G)");
  return d;
}

// Label and field of an axis share the index k, with X as 0 and rows 16 apart.
DialogTemplate MakePoint() {
  DialogTemplate d{IDD_POINT, "制御点座標値の設定", "Control Point", 160, 90, {}};
  const char* const kAxis[3] = {"X :", "Y :", "Z :"};
  for (int k = 0; k < 3; ++k) {
    d.controls.push_back(Label(IDC_AXIS_LABEL[k], kAxis[k], kAxis[k], 8, 10 + 16 * k, 20));
    d.controls.push_back(Edit(IDC_POINT_FIELD[k], 30, 8 + 16 * k, 70));
  }
  AddOkCancel(d, 66);
  return d;
}

DialogTemplate MakeAutoResize() {
  DialogTemplate d{IDD_AUTO_RESIZE, "画面サイズ変更時のサイズ調整", "Resize Work by Resizing Window", 180, 80, {}};
  d.controls = {Group(123, "自動サイズ調整", "Auto Resize Work", 8, 8, 164, 40),
                Radio(IDC_RESIZE_NO, "しない(&N)", "No(&N)", 16, 22, true),
                Radio(IDC_RESIZE_YES, "する(&Y)", "Yes(&Y)", 16, 34)};
  AddOkCancel(d, 56);
  return d;
}

DialogTemplate MakeZoomRate() {
  DialogTemplate d{IDD_ZOOM_RATE, "拡大／縮小率の設定", "Expand Rate", 200, 60, {}};
  d.controls = {Label(1198, "拡大／縮小率  EXPAND RATE (&R)：", "Expand Rate :", 8, 10, 130),
                Edit(IDC_EXPAND_RATE, 140, 8)};
  AddOkCancel(d, 36);
  return d;
}

// Row k takes its texts from kTexts[k], its label id from 1216 + k and its field id from
// IDC_HAND_TOOL_FIRST + k, so the order of the table decides which value a field stands for.
DialogTemplate MakeHandTool() {
  DialogTemplate d{IDD_HAND_TOOL, "各パラメータの設定", "Tool Parameter", 240, 170, {}};
  // Raising the count without adding texts still compiles but leaves null pointers in the new
  // rows; lowering it below the rows listed does not compile.
  static const char* const kTexts[HAND_TOOL_FIELD_COUNT][2] = {
      {"溶接盛り高さ    [WELDING(HEIGHT)] (&Y)：", "Welding Height(&Y):"},
      {"溶接盛り幅       [WELDING(DEPTH)] (&U)：", "Welding Depth(&U):"},
      {"グラインダー深さ[GRINDER(DEPTH)] (&G)：", "Grinder Depth(&G):"},
      {"グラインダー幅   [GRINDER(WIDTH)] (&I)：", "Grinder Width(&I):"},
      {"ペーパー深さ          [PAPER(DEPTH)] (&F)：", "Sander Depth(&F):"},
      {"ペーパー幅            [PAPER(WIDTH)] (&E)：", "Sander Width(&E):"},
      {"ペンキ幅             [BRUSH(WIDTH)] (&K)：", "Brush Width(&K):"},
      {"へら幅                  [HERA(WIDTH)] (&R)：", "Hera Width(&R):"},
  };
  for (int k = 0; k < HAND_TOOL_FIELD_COUNT; ++k) {
    d.controls.push_back(Label(1216 + k, kTexts[k][0], kTexts[k][1], 8, 10 + 16 * k, 160));
    d.controls.push_back(Edit(IDC_HAND_TOOL_FIRST + k, 170, 8 + 16 * k, 50));
  }
  AddOkCancel(d, 146);
  return d;
}

// Entries 0 to 2 of IDC_STARTUP_BOX are the window choices and 3 to 6 the colours. They are check
// boxes, each set on its own, so no group start is needed.
DialogTemplate MakeStartupState() {
  DialogTemplate d{IDD_STARTUP_STATE, "起動時の状態設定", "Initial Condition", 200, 170, {}};
  d.controls = {Group(1200, "起動時のウィンドウの状態", "Window", 8, 8, 184, 54),
                Check(IDC_STARTUP_BOX[0], "前回のウィンドウ位置とサイズを反映", "Position and Size", 16, 20, 170),
                Check(IDC_STARTUP_BOX[1], "コマンドメニューを表示", "Command Menu", 16, 32, 170),
                Check(IDC_STARTUP_BOX[2], "工具表示ダイアログを表示", "Tool Dialog", 16, 44, 170),
                Group(1201, "色設定の保存", "Save Color", 8, 66, 184, 66),
                Check(IDC_STARTUP_BOX[3], "被切削材関連色", "Work Color", 16, 78),
                Check(IDC_STARTUP_BOX[4], "工具関連色", "Tool Color", 16, 90),
                Check(IDC_STARTUP_BOX[5], "線表示関連色", "Line Color", 16, 102),
                Check(IDC_STARTUP_BOX[6], "背景色", "Background", 16, 114)};
  AddOkCancel(d, 146);
  return d;
}

// One set of rows lies on top of the tab control, not one set per tab, and the row labels start
// blank. The two halves have their own headings, with ids 1194 and 1195 on the left and 1196 and
// 1197 on the right.
DialogTemplate MakeOffsetTable() {
  DialogTemplate d{IDD_OFFSET_TABLE, "工具径補正値(D-CODE)設定", "Setting of D-CODE", 330, 230, {}};
  d.controls.push_back(DialogControl(CONTROL_TAB, IDC_TABLE_TABS, "", "", 4, 4, 322, 200));
  for (int column = 0; column < 2; ++column) {
    const int x = 10 + 160 * column;
    d.controls.push_back(Label(1194 + 2 * column, "補正値", "Offset", x + 40, 24, 60));
    d.controls.push_back(Label(1195 + 2 * column, "磨耗値", "Wear", x + 100, 24, 60));
  }
  // Rows count from 1, so the id of row r is the base plus r and the base itself belongs to no
  // row. Ten rows go in each half: row 10 is at x = 10, y = 173 and row 11 at x = 170, y = 38. A
  // row 21 would start at x = 330, the full width of the dialog, and be out of sight.
  for (int r = 1; r <= OFFSET_ROWS; ++r) {
    const int x = 10 + 160 * ((r - 1) / 10), y = 38 + 15 * ((r - 1) % 10);
    d.controls.push_back(Label(IDC_OFFSET_LABEL0 + r, "", "", x, y + 2, 36));
    d.controls.push_back(Edit(IDC_OFFSET_VALUE0 + r, x + 40, y, 56));
    d.controls.push_back(Edit(IDC_OFFSET_WEAR0 + r, x + 100, y, 56));
  }
  d.controls.push_back(Check(IDC_MODIFY_CTL, "コントローラー定義ファイルに反映", "Modify CTL-File", 8, 210, 150));
  AddOkCancel(d, 208);
  return d;
}

// Like the offset table, one set of rows for all tabs, but with three fields to a row. The axis
// labels use the ids of the control point dialog again, which is fine as the two are separate
// dialogs.
DialogTemplate MakeWorkCoordinates() {
  DialogTemplate d{IDD_WORK_COORDINATES, "ワーク座標系の設定", "Setting of Workpiece Coordinate", 300, 230, {}};
  d.controls.push_back(DialogControl(CONTROL_TAB, IDC_TABLE_TABS, "", "", 4, 4, 292, 200));
  d.controls.push_back(Label(1320, "ワーク座標系", "Workpiece Coordnate", 10, 24, 60));
  d.controls.push_back(Label(1321, "番号", "No", 10, 36, 40));
  const char* const kAxis[3] = {"X ", "Y ", "Z "};
  for (int k = 0; k < 3; ++k) d.controls.push_back(Label(IDC_AXIS_LABEL[k], kAxis[k], kAxis[k], 80 + 66 * k, 36, 60));
  // Labels count from 1 but fields from 0: row 1 has the label id IDC_WORK_LABEL0 + 1, while its X
  // field is IDC_WORK_FIELD0 itself. Row 2, Y is field 3 * 1 + 1 = 4, at x = 146, y = 65. An
  // eleventh row would reach y = 212, past the lower edge of the tab control at 204.
  for (int r = 1; r <= WORK_ROWS; ++r) {
    const int y = 50 + 15 * (r - 1);
    d.controls.push_back(Label(IDC_WORK_LABEL0 + r, "", "", 10, y + 2, 66));
    for (int k = 0; k < 3; ++k) d.controls.push_back(Edit(IDC_WORK_FIELD0 + 3 * (r - 1) + k, 80 + 66 * k, y, 62));
  }
  d.controls.push_back(Check(IDC_MODIFY_CTL, "コントローラー定義ファイルに反映", "Modify CTL-File", 8, 210, 150));
  AddOkCancel(d, 208);
  return d;
}
}  // namespace

// Filled in before main from literals and ids. The order relative to other source files is not
// fixed, so another global's initialiser must not read these templates.
const DialogTemplate kOptionalSkipDialog = MakeOptionalSkip();
const DialogTemplate kPitchDialog = MakePitch();
const DialogTemplate kOptimizeNcDialog = MakeOptimizeNc();
const DialogTemplate kPointDialog = MakePoint();
const DialogTemplate kAutoResizeDialog = MakeAutoResize();
const DialogTemplate kZoomRateDialog = MakeZoomRate();
const DialogTemplate kHandToolDialog = MakeHandTool();
const DialogTemplate kStartupStateDialog = MakeStartupState();
const DialogTemplate kOffsetTableDialog = MakeOffsetTable();
const DialogTemplate kWorkCoordinatesDialog = MakeWorkCoordinates();
