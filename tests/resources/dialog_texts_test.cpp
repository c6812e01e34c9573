// Every dialog template carries the texts its dialog is known by, as they stand:
// the Japanese resource text and the English one that replaces it (a control with
// no English text keeps its Japanese one), full-width letters and digits, blanks
// and misspellings included. One table of texts per template, as the dialogs are
// described; the texts not given there are not checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/dialog.h"
#include "resources/basis_point_dialog.h"
#include "resources/color_dialog.h"
#include "resources/command_bar_dialog.h"
#include "resources/paint_dialogs.h"
#include "resources/settings_dialogs.h"
#include "resources/stock_dialogs.h"
#include "resources/tool_display_dialog.h"
#include "resources/version_info_dialog.h"

namespace {
// The test tells this value from a real id before it looks anything up, so it must stay different
// from every id that a row asks for by number. Rows use it where the id is not given or cannot
// single out one control.
constexpr int kAny = -2;          // some control of the template, whatever its id
// Matches recognises this marker by its address, not by its characters. A row has to name kKeeps
// itself: another literal with the same contents is not guaranteed to share the address, and would
// then be compared as an ordinary English text.
const char* const kKeeps = "";    // no English text: the Japanese one stays

// One expected control. The two texts are checked independently, so a row can pin down only the
// language that is known: {1184, nullptr, "YMAX :"} checks the English text alone, and {1365,
// "中心", nullptr} the Japanese alone. With both null, a row with a real id would check no more than
// that the id occurs once.
struct Text {
  int id;
  const char* ja;  // nullptr: not given
  const char* en;  // nullptr: not given; kKeeps: the Japanese text stays
};

// One template with what is expected of it. The pointer does not own the template, which has to
// outlive the table. titleJa is compared without a null test, so every row must give one, while a
// null titleEn leaves the English title unchecked. Controls that no row mentions are not reported,
// so a template may hold more than is listed here.
struct Expected {
  const DialogTemplate* dialog;
  const char* titleJa;
  const char* titleEn;
  std::vector<Text> texts;
};

// Gives the text a control ends up with in English. An empty textEn counts as no translation and
// falls back to the Japanese text, so a control holding "&OK" with an empty textEn reads "&OK" in
// both languages.
std::string English(const ControlItem& c) { return c.textEn.empty() ? c.textJa : c.textEn; }

// Tells whether one control satisfies one row. Both given texts must hold for the same control,
// which matters for kAny rows: a Japanese text found on one control and an English text on another
// do not add up to a match.
bool Matches(const ControlItem& c, const Text& t) {
  // The whole string is compared, with no trimming or folding of widths. Control 1020 reads
  // "ペン１(&1)" with a full-width digit in the clear-pen dialog but "ペン1(&1)" with an ordinary one
  // in the emphasis dialog, and swapping the two would fail.
  if (t.ja && c.textJa != t.ja) return false;
  // The fallback is applied before comparing, so a kKeeps row passes when textEn is empty or
  // repeats textJa, and fails when it holds anything else: for "&OK" a textEn of "OK" is a
  // mismatch. Comparing with the control's own textJa rather than t.ja lets kKeeps work even in a
  // row whose Japanese text is null. A row that names an English text fails on an untranslated
  // control, because English then returns the Japanese one.
  if (t.en && English(c) != (t.en == kKeeps ? c.textJa : std::string(t.en))) return false;
  return true;
}

// Used for failure messages. It prints the stored textEn, not the result of English, so a missing
// translation can be told from one that repeats the Japanese text.
std::string Shown(const ControlItem& c) { return "\"" + c.textJa + "\" / \"" + c.textEn + "\""; }

// The button pair for templates that use these exact captions. Dialogs whose buttons read
// differently, such as "OK(&O)" or "実行(&G)", list their own rows instead of adding this one, since
// each id may be described in only one way.
const std::vector<Text> kOkCancel = {{1, "&OK", kKeeps}, {2, "&CANCEL", kKeeps}};

// Joins a dialog's own rows with a shared set. The first list is taken by value, so the append
// works on a private copy and the shared constant stays unchanged for the next dialog. Nothing is
// merged: if an id stands in both lists, both rows are checked against the control. The order of
// the rows does not affect the outcome.
std::vector<Text> With(std::vector<Text> texts, const std::vector<Text>& more) {
  texts.insert(texts.end(), more.begin(), more.end());
  return texts;
}

// The pitch field and the control-point group both stock definitions share.
const std::vector<Text> kPitchAndControlPoint = {
    {1236, "被切削材の精度 :", "Pitch :"},
    {1350, "詳細設定", "Detail"},
    {1241, "初期制御点座標値（保存）", "Initial Control Point(Saved)"},
    {1242, "XY最小Ｚ最大位置", "XY-min,Z-max"},
    {1243, "現在の位置", "Current Position"},
    {1244, "指定位置", "Specify"},
    {1245, "座標値設定と保存", "Control Point"},
};

// Ids have a meaning only within their own template: 1169 is "← 計測値より設定" in the discoloration
// dialog and "/1" in the block skip dialog. A row copied to another dialog therefore needs its id
// checked. Odd spellings such as "Workpiece Coordnate" are the expected values, so correcting one
// here without the template makes the test fail.
const std::vector<Expected>& Tables() {
  // Built once, at the first call, which comes from the test body. By then the shared row lists
  // above, which are initialised at program start, are ready to be copied in. Only the addresses
  // of the templates are stored, so their contents are read when the test compares them. The
  // returned reference stays valid until the program ends.
  static const std::vector<Expected> tables = {
      {&kClearPenColorDialog, "はがすペンの色を指定", "Clear Penki",
       {{1020, "ペン１(&1)", "Pen1(&1)"},
        {1021, "ペン２(&2)", "Pen2(&2)"},
        {1022, "ペン３(&3)", "Pen3(&3)"},
        {1047, "ペン４(&4)", "Pen4(&4)"},
        {1044, "ペン５(&5)", "Pen5(&5)"},
        {1045, "ペン６(&6)", "Pen6(&6)"},
        {1046, "ペン７(&7)", "Pen7(&7)"},
        {1024, "全てはがす(&A)", "Clear All(&A)"},
        {2, "&CANCEL", kKeeps}}},
      {&kEmphasisColorDialog, "ペン/ペンキの強調表示", "Emphasis Pen or Penki Color",
       With({{1020, "ペン1(&1)", "Pen1(&1)"},
             {1021, "ペン2(&2)", "Pen2(&2)"},
             {1022, "ペン3(&3)", "Pen3(&3)"},
             {1047, "ペン4(&4)", "Pen4(&4)"},
             {1044, "ペン5(&5)", "Pen5(&5)"},
             {1045, "ペン6(&6)", "Pen6(&6)"},
             {1046, "ペン7(&7)", "Pen7(&7)"},
             {1025, "ペンキ(&P)", "Penki(&P)"},
             {1340, "強調範囲:", "Width : "}},
            kOkCancel)},
      {&kDiscolorationDialog, "被切削材変色域の指定", "Discoloration Region in Work",
       With({{1017, "変色域を指定する", "Discoloration Mode"},
             {1204, "変色範囲の上限Ｚ値", "Upper Level"},
             {1169, "← 計測値より設定", "from Measured Data"},
             {1205, "変色範囲の下限Ｚ値", "Lower Level"},
             {1170, "← 計測値より設定", "from Measured Data"}},
            kOkCancel)},
      {&kDifferencePaintDialog, "差分塗り", "Penki of Difference",
       {{1327, "塗る場所", "Area"},
        {1322, "プラス側", "Plus"},
        {1323, "マイナス側", "Minus"},
        {1328, "指定値を越える差分を対象", "Difference Margin"},
        {1329, "チェック方向", "Check Direction"},
        {1325, "高さ", "Height"},
        {1326, "法線", "Normal"},
        {1330, "色", "Color"},
        {1336, "ペンキ", "Penki"},
        {1337, "ペン", "Pen"},
        {kAny, " : No(", kKeeps},
        {kAny, ")", kKeeps},
        {1352, "元の同色部分は維持", "Keep Original Color"},
        {1340, "強調範囲:", "Width : "},
        {1, "OK(&O)", kKeeps},
        {2, "CANCEL(&C)", kKeeps}}},
      {&kColorSettingsDialog, "色の設定", "Setting of Color",
       With({{1023, "← 被切削材(&W)", "<- Work(&W)"},
             {1020, "← ペン１(&1)", "<- Pen1(&1)"},
             {1021, "← ペン２(&2)", "<- Pen2(&2)"},
             {1022, "← ペン３(&3)", "<- Pen3(&3)"},
             {1047, "← ペン４(&4)", "<- Pen4(&4)"},
             {1044, "← ペン５(&5)", "<- Pen5(&5)"},
             {1045, "← ペン６(&6)", "<- Pen6(&6)"},
             {1046, "← ペン７(&7)", "<- Pen7(&7)"},
             {1038, "← ｱｯﾌﾟｶｯﾄ部(&U)　", "<- Up-Cut(&U)"},
             {1039, "← ﾀﾞｳﾝｶｯﾄ部(&D)　", "<- Down-Cut(&D)"},
             {1037, "← 垂直加工部(&V)　", "<- Vertical-Cut(&V)"},
             {1025, "← ペンキ(&P)", "<- Penki(&P)"},
             {1024, "← 変色域(&Q)", "<- Changing(&C)"},
             {1049, "← 工具有効刃(&T)", "<- Tool-Top(&T)"},
             {1053, "← 工具無効部(&S)", "<- Tool-Side(&S)"},
             {1051, "← 工具保持具(&H)", "<- Arbor(&H)"},
             {1055, "← アタッチメント(&A)", "<- Attachment(&A)"},
             {1061, "← 先端パス(&I)", "<- Top Path(&I)"},
             {1063, "← 制御点パス(&J)", "<- Control Path(&J)"},
             {1065, "← 加工時パス(&K)", "<- Cut Path(&K)"},
             {1067, "← パス構成点(&C)", "<- Construction(&C)"},
             {1058, "← 差分+側(&+)　", "<- PLUS(&+)"},
             {1060, "← 差分-側(&-)　", "<- MINUS(&-)"},
             {1026, "← 背景(&B)　", "<- Background(&B)"},
             {1351, "工具有効刃をペン番号色で表示", "Tool-Top is painted in Pen-color"}},
            kOkCancel)},
      {&kToolDisplayDialog, "工具表示", nullptr,
       {{1016, "先頭", "1-st"}, {1015, "編集", "Editor"}, {1017, "変更", "Change"}}},
      {&kVersionInfoDialog, "バージョン/環境情報", "Version/Environment",
       {{1088, "", nullptr},
        {1087, "（No Wheel）", nullptr},
        {1089, "Windows", nullptr},
        {1279, "Static", nullptr},
        {1274, "Static", nullptr},
        {1275, "Static", nullptr},
        {1276, "Static", nullptr},
        {1277, "Static", nullptr},
        {1278, "Static", nullptr},
        {kAny, "Work Size", nullptr},
        {kAny, "(KB)", nullptr},
        {kAny, "Physical", nullptr},
        {kAny, "Total(KB)", nullptr},
        {kAny, "Free(KB)", nullptr},
        {kAny, "Virtual", nullptr},
        {kAny, "Top Level Windows", nullptr},
        {kAny, "Memory", nullptr}}},
      {&kCommandBarDialog, "メニュー", nullptr,
       {{165, "初期(&R)", kKeeps},  {184, "最大(&F)", kKeeps},  {223, "ｽﾞｰﾑ(&Z)", kKeeps}, {218, "拡大(&W)", kKeeps},
        {222, "縮小(&S)", kKeeps},  {175, "第１(&1)", kKeeps},  {176, "第２(&2)", kKeeps},  {177, "第３(&3)", kKeeps},
        {178, "第４(&4)", kKeeps},  {217, "-15 (&5)", kKeeps},  {214, "+15 (&6)", kKeeps},  {215, "後ろ(&7)", kKeeps},
        {216, " XZ (&8)", kKeeps},  {219, " YZ (&9)", kKeeps},  {224, " XY (&0)", kKeeps},  {182, "上側(&U)", kKeeps},
        {183, "下側(&D)", kKeeps},  {185, "描画(&P)", kKeeps},  {221, "戻す(&C)", kKeeps},  {220, "保存(&B)", kKeeps}}},
      {&kBasisPointDialog, "", nullptr,
       {{1192, "現在の制御座標系の原点位置は、", "Control Basis Point is"},
        {1049, "機械座標系と同一です。", "same as Machine Basis Point."},
        {1189, "Ｘ値＝", "X :"},
        {1190, "Ｙ値＝", "Y :"},
        {1191, "Ｚ値＝", "Z :"},
        {1193, "※機械座標系での位置", "in Machine Coordinate."}}},
      {&kOptionalSkipDialog, "オプショナルブロックスキップ", "Optional Block Skip",
       With({{1168, "/", kKeeps},
             {1169, "/1", kKeeps},
             {1170, "/2", kKeeps},
             {1171, "/3", kKeeps},
             {1172, "/4", kKeeps},
             {1173, "/5", kKeeps},
             {1174, "/6", kKeeps},
             {1175, "/7", kKeeps},
             {1176, "/8", kKeeps},
             {1177, "/9", kKeeps}},
            kOkCancel)},
      {&kPitchDialog, "ピッチの設定", "Setting of Pitch",
       With({{1236, "被切削材の精度   [PITCH(WORK)] (&D)：", "Work Pitch(&D) :"},
             {1171, "精度の自動設定(&W)", "Auto Setting(&W)"},
             {1238, "（　全格子点数(&N)：", "( Maximum(&N) :"},
             {1240, "以下　、", "Under ,"},
             {1241, "最小精度[MINIMUM PITCH(WORK)] (&E)：", "Minimum Pitch(&E) :"},
             {1237, "工具の移動ピッチ[PITCH(MOVE)] (&T)：", "Moving Pitch(&T) :"},
             {1173, "移動ピッチの自動設定(&M)", "Auto Setting(&M)"},
             {1239, "（　被切削材精度との比率(&R)：", "( Rate per Work Pitch(&R) :"},
             {1175, "", kKeeps},
             {1176, "", kKeeps}},
            kOkCancel)},
      {&kOptimizeNcDialog, "NCデータ最適化", "Optimize NC-Data",
       {{1231, "切削部", "Cut Path"},
        {1060, "そのまま", "Not Change"},
        {1061, "送り速度（Ｆ値）を最適化", "Optimize F"},
        {1062, "逃げ動作に変換(特殊用途)", "Escape(Special usage)"},
        {1232, "空転部", "Aircut Path"},
        {1055, "そのまま", "Not Change"},
        {1054, "逃げ動作に変換", "Escape"},
        {1057, "最適化最高速で", "Max Optimize F"},
        {1056, "マシン最高速で", "Max Machine F"},
        {1262, "回避高さ", "Escape-H"},
        {1233, "切削モニタリングデータ", "Cut-Data"},
        {1259, "自動ネーミング", "Auto Naming"},
        {1067, "出力しない", "No"},
        {1068, "出力する", "Output"},
        {1069, "出力して開く", "Output+Open"},
        {1073, "バイナリ出力", "Binary File"},
        {1074, "バイナリ出力して開く", "Binary+Open"},
        {1234, "最適化ＮＣデータ", "Optimized NC-Data"},
        {1260, "自動ネーミング", "Auto Naming"},
        {1070, "出力しない", "No"},
        {1071, "出力する", "Output"},
        {1072, "出力して開く", "Output+Open"},
        {1, "実行(&G)", "GO(&G)"},
        {2, "&CANCEL", kKeeps}}},
      {&kPointDialog, "制御点座標値の設定", "Control Point", kOkCancel},
      {&kAutoResizeDialog, "画面サイズ変更時のサイズ調整", "Resize Work by Resizing Window",
       With({{123, "自動サイズ調整", "Auto Resize Work"}, {124, "しない(&N)", "No(&N)"}, {126, "する(&Y)", "Yes(&Y)"}},
            kOkCancel)},
      {&kZoomRateDialog, "拡大／縮小率の設定", "Expand Rate",
       With({{1198, "拡大／縮小率  EXPAND RATE (&R)：", "Expand Rate :"}}, kOkCancel)},
      {&kHandToolDialog, "各パラメータの設定", "Tool Parameter",
       With({{1216, "溶接盛り高さ    [WELDING(HEIGHT)] (&Y)：", "Welding Height(&Y):"},
             {1217, "溶接盛り幅       [WELDING(DEPTH)] (&U)：", "Welding Depth(&U):"},
             {1218, "グラインダー深さ[GRINDER(DEPTH)] (&G)：", "Grinder Depth(&G):"},
             {1219, "グラインダー幅   [GRINDER(WIDTH)] (&I)：", "Grinder Width(&I):"},
             {1220, "ペーパー深さ          [PAPER(DEPTH)] (&F)：", "Sander Depth(&F):"},
             {1221, "ペーパー幅            [PAPER(WIDTH)] (&E)：", "Sander Width(&E):"},
             {1222, "ペンキ幅             [BRUSH(WIDTH)] (&K)：", "Brush Width(&K):"},
             {1223, "へら幅                  [HERA(WIDTH)] (&R)：", "Hera Width(&R):"}},
            kOkCancel)},
      {&kStartupStateDialog, "起動時の状態設定", "Initial Condition",
       With({{1200, "起動時のウィンドウの状態", "Window"},
             {209, "前回のウィンドウ位置とサイズを反映", "Position and Size"},
             {210, "コマンドメニューを表示", "Command Menu"},
             {213, "工具表示ダイアログを表示", "Tool Dialog"},
             {1201, "色設定の保存", "Save Color"},
             {211, "被切削材関連色", "Work Color"},
             {214, "工具関連色", "Tool Color"},
             {215, "線表示関連色", "Line Color"},
             {212, "背景色", "Background"}},
            kOkCancel)},
      {&kOffsetTableDialog, "工具径補正値(D-CODE)設定", "Setting of D-CODE",
       With({{1194, "補正値", "Offset"},
             {1196, "補正値", "Offset"},
             {1195, "磨耗値", "Wear"},
             {1197, "磨耗値", "Wear"},
             {1131, "コントローラー定義ファイルに反映", "Modify CTL-File"}},
            kOkCancel)},
      {&kWorkCoordinatesDialog, "ワーク座標系の設定", "Setting of Workpiece Coordinate",
       With({{1320, "ワーク座標系", "Workpiece Coordnate"},
             {1321, "番号", "No"},
             {1131, "コントローラー定義ファイルに反映", "Modify CTL-File"}},
            kOkCancel)},
      {&kDefineTwoPointsDialog, "２点指示による被切削材の定義", "Define Work by 2-Points",
       With({{1183, "X座標値の最大値    :", "XMAX :"},
             {1184, nullptr, "YMAX :"},
             {1185, nullptr, "ZMAX :"},
             {1186, nullptr, "XMIN :"},
             {1187, nullptr, "YMIN :"},
             {1188, "Z座標値の最小値    :", "ZMIN :"}},
            kPitchAndControlPoint)},
      {&kDefineOriginPointDialog, "ワーク座標原点基準による被切削材定義", "Define Work by Origin Point",
       With({{1353, "X軸方向の位置と幅", "X Position and Width"},
             {1354, "左端", "Left"},
             {1355, "中心", "Center"},
             {1356, "右端", "Right"},
             {kAny, nullptr, "Width:"},
             {kAny, "左端マージン：", "Left Margin:"},
             {kAny, "右端マージン：", "Right Margin:"},
             {1363, nullptr, "Y Position and Width"},
             {1364, "前端", "Front"},
             {1365, "中心", nullptr},
             {1366, "後端", "Back"},
             {kAny, nullptr, "Front Margin:"},
             {kAny, nullptr, "Back Margin:"},
             {1373, nullptr, "Z Position and Height"},
             {1374, "底面", "Bottom"},
             {1375, "中心", nullptr},
             {1376, "上面", "Top"},
             {kAny, nullptr, "Height:"},
             {kAny, nullptr, "Bottom Margin:"},
             {kAny, nullptr, "Top Margin:"}},
            kPitchAndControlPoint)},
      {&kRotateMirrorDialog, "回転／ミラー", "Rotation and Mirror",
       {{1040, "９０度回転", "90(Deg)"},
        {1041, "１８０度回転", "180(Deg)"},
        {1042, "－９０度回転", "-90(Deg)"},
        {1038, "Ｘ方向ミラー", "X-Mirror"},
        {1039, "Ｙ方向ミラー", "Y-Mirror"}}},
      {&kMoveStockDialog, "移動", "Move",
       {{1043, "移動量指定", "Shift"},
        {1044, "最小位置指定", "Position"},
        {kAny, "Ｘ軸移動量", "X-Move"},
        {kAny, "Ｙ軸移動量", "Y-Move"},
        {kAny, "Ｚ軸移動量", "Z-Move"},
        {kAny, "Ｘ軸最小値", "MIN-X"},
        {kAny, "Ｙ軸最小値", "MIN-Y"},
        {kAny, "Ｚ軸最小値", "MIN-Z"}}},
      {&kRotaryAxisDialog, "振り指定", "Rotary Method",
       {{1209, "軸指定(&A)", "Axis(&A)"},
        {1141, "Ｘ軸", "X"},
        {1142, "Ｙ軸", "Y"},
        {1143, "Z軸", "Z"},
        {1210, "軸中心", "Center"},
        {kAny, "Ｘ値(&X)：", "X :"},
        {kAny, nullptr, "Y :"},
        {kAny, nullptr, "Z :"},
        {kAny, "振り角(&D)：", "Angle(&D)"},
        {kAny, "度", "Deg)"},
        {1, "実行(&G)", "GO(&O)"}}},
      {&kReverseStockDialog, "反転（プレス）設定", "Reverse Setting",
       {{160, "方向", "Direction"},
        {161, "Ｘ方向(&X)", "X(&X)"},
        {162, "Ｙ方向(&Y)", "Y(&Y)"},
        {1330, "ペンキ部を残す", "Keep penki"},
        {1331, "ペン番号色を残す", "Keep pen color"},
        {1332, "切削方向色を残す", "Keep cut-direction"},
        {1, "実行(&G)", "GO(&G)"}}},
      {&kOffsetStockDialog, "ワークのオフセット", "Offset",
       {{203, "オフセットの方向", "Offset Direction"},
        {204, "法線方向(&N)", "Normal(&N)"},
        {205, "Ｚ軸方向(&Z)", "Z-Axis(&Z)"},
        {207, "水平方向(&H)", "Horizon(&H)"},
        {kAny, "オフセット値 :", "Offset Value:"},
        {1264, "ペンキ塗装部のみ対象", "Only Paint Part"},
        {1265, "境界部外側にも影響させる", "Obscure on Boundary"},
        {1, "実行(&G)", "GO(&G)"}}},
      {&kXyzCutDialog, "XYZ値カット", "XYZ-Cut",
       {{kAny, "Ｚ値カットレベル", "Z-Cut VALUE"},
        {1181, "カット部を最下点まで下げる", "Cut-Part to Bottom"},
        {kAny, "Ｚ最小値", "Z-Min VALUE"},
        {1182, "下げる場合、底面を追従させる", "Bottom-Part to Minimum"},
        {1255, "XMAX", kKeeps},
        {1256, "YMAX", kKeeps},
        {1257, "XMIN", kKeeps},
        {1258, "YMIN", kKeeps}}},
      {&kRemovedVolumeDialog, "除去体積算出", "Cutting Volume",
       {{1206, "差分：", "Volume:"},
        {1207, "※＋値は、増加分", "+ :Increase"},
        {1208, "※－値は、減少分", "- :Decrease"},
        {1, nullptr, "OK(&O)"}}},
      {&kMergeStockDialog, "マージ処理", "Merge Work",
       {{1342, "高いほう優先", "Higher"}, {1343, "低いほう優先", "Lower"}}},
      {&kThinStockDialog, "間引き", "Thin",
       {{kAny, "間引き数：", "Thin Count : "},
        {1344, "間引き後の終端調整", "End Condition"},
        {kAny, "X方向終端:", "X-End"},
        {kAny, "Y方向終端:", "Y-End"},
        {1004, "付加", "Add"},
        {1005, "カット", "Cut"},
        {kAny, "DMFサイズ =", "DMF Size ="},
        {kAny, "DMEサイズ >", "DME Size >"},
        {kAny, "Bytes", kKeeps}}},
  };
  return tables;
}
}  // namespace

// Walks the table and checks each template in two ways: a row with a real id must find exactly one
// control with that id and the right texts, while a kAny row needs at least one matching control.
// The checks are all EXPECTs, so one run reports every mismatch in every dialog rather than
// stopping at the first.
TEST(DialogTexts, EveryTemplateCarriesItsTextsAsTheyStand) {
  for (const Expected& e : Tables()) {
    const DialogTemplate& t = *e.dialog;
    // The messages below name only a control id or its texts, and ids such as 1020 recur in
    // several dialogs. The trace adds the template's resource id to each failure and lasts for one
    // turn of the loop.
    SCOPED_TRACE(t.resourceId);
    EXPECT_EQ(t.titleJa, e.titleJa);
    // Titles are compared directly, without the fallback that English gives to controls. Four
    // rows, such as the one for the command bar, give no English title and skip this check.
    if (e.titleEn) {
      EXPECT_EQ(t.titleEn, e.titleEn);
    }
    for (const Text& text : e.texts) {
      // A match does not use a control up, so several kAny rows may be met by the same control,
      // and a control with its own id row can also satisfy one. Since whole texts are compared,
      // the row for ")" needs a control reading exactly that, not one that merely contains it.
      if (text.id == kAny) {
        bool found = false;
        for (const ControlItem& c : t.controls) found |= Matches(c, text);
        // A text the row leaves null is replaced before it is streamed, so the message shows just
        // what the row asked for.
        EXPECT_TRUE(found) << "no control reads \"" << (text.ja ? text.ja : "") << "\" / \""
                           << (text.en ? text.en : "") << "\"";
        // Without this the row would go on to the lookup by id, which would count controls
        // numbered -2 and expect one.
        continue;
      }
      // Counting, rather than stopping at the first hit, catches both ways an id can go wrong. If
      // the control is missing, the loop body makes no comparison and only the count of 0 reports
      // it. If two controls share the id, both are compared and the count of 2 fails even when
      // their texts agree. An id that a template repeats therefore has to be described by a kAny
      // row.
      int count = 0;
      for (const ControlItem& c : t.controls) {
        if (c.id != text.id) continue;
        ++count;
        EXPECT_TRUE(Matches(c, text)) << text.id << " reads " << Shown(c);
      }
      EXPECT_EQ(count, 1) << text.id;
    }
  }
}

// Alignment is not part of the text table, and the table has no rows for the two ids used here.
TEST(DialogTexts, TheDiscolorationLevelsAreRightAligned) {
  // The equality works in both directions: controls 1018 and 1019 must be right-aligned, and every
  // other control of the template, labels and buttons included, must not be. A new right-aligned
  // control in this dialog has to be added to the condition.
  for (const ControlItem& c : kDiscolorationDialog.controls)
    EXPECT_EQ(c.alignRight, c.id == 1019 || c.id == 1018) << c.id;
}
