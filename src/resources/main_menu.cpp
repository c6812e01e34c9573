/*
 * Holds the main window's menu as a tree of MenuEntry values and turns it into a window menu on
 * request. Small helpers write the leaves and nested braces make the popups, so the layout of the
 * source is the layout of the menu. The tree is built on the first request and kept for the life
 * of the program, and later callers read that same constant tree. Menu handles work the other way:
 * each load builds another one from the tree, so greying, ticks or new texts applied through one
 * handle have to be applied again to a newly loaded menu.
 */
#include "resources/main_menu.h"

#include "resources/command_ids.h"

namespace {

// A selectable command. The calls in the table below all leave flags at 0, so nothing starts out
// ticked, not even in lists of alternatives such as the stop positions; a tick has to be put on
// the live menu. The ampersand in a text underlines the character after it and makes that the key
// that picks the item while its menu is open.
MenuEntry Item(const char* text, UINT id, UINT flags = 0) { return MenuEntry(text, id, flags); }
// A command that starts out disabled. Windows sends no command message for a greyed item, so it
// does nothing until the live menu enables it. Only leaves are made this way: the popups stay open
// to the user, who can see the greyed commands inside them.
MenuEntry Greyed(const char* text, UINT id) { return MenuEntry(text, id, MF_GRAYED); }
// The default entry is the dividing line. It has no command id but still takes up a position: in
// the first popup the separator is 4 and the exit item 5, so adding or dropping one moves
// everything below it.
MenuEntry Separator() { return MenuEntry(); }

// Popups are given a text and a list but no command id, so code that changes one has to reach it
// by position. Positions count from 0, with a separator or a nested popup counting as one each: in
// the third popup 18 is the control point dialog and 19 the D offset dialog, the place
// RUN_HELD_GREY_POSITION names, and in the options popup the IDM_DATA_LEVEL list is 5. An item
// added above such a place needs the constant in the header changed with it.
std::vector<MenuEntry> BuildResource() {
  // Key names in the texts, such as F5 or F7, are part of the label only. AcceleratorResource
  // holds nothing but the version information command, so editing a key name here changes no key
  // handling.
  return {
      MenuEntry("NCデータ(&N)",
               {
                   Item("選択（&S）", IDM_SELECT_NC),
                   Item("選択して最適被切削材定義(&W)", IDM_SELECT_NC_FIT_STOCK),
                   Greyed("帳票出力（&V）", IDM_VERIFY_REPORT),
                   Greyed("エディター編集(&E)", IDM_EDIT_NC),
                   Separator(),
                   Item("終了（&X）", IDM_EXIT),
               }),
      MenuEntry("被切削材(&W)",
               {
                   Item("DMF,STL,,,読み込み(&L)", IDM_LOAD_STOCK),
                   Item("DMF,STL,,, → 軸振り(&R)", IDM_LOAD_STOCK_TILTED),
                   Item("DMF,STL,,, → 反転/プレス(&H)", IDM_LOAD_STOCK_REVERSED),
                   Item("２点指示定義(&D)", IDM_DEFINE_STOCK_TWO_POINTS),
                   Item("ワーク座標原点基準定義(&W)", IDM_DEFINE_STOCK_FROM_ORIGIN),
                   Separator(),
                   Greyed("DMF,STL,VRML,,,保存(&S)", IDM_SAVE_STOCK),
                   Separator(),
                   Greyed("マージ(&G)", IDM_MERGE_STOCK),
                   Greyed("回転／ミラー(&K)", IDM_ROTATE_STOCK),
                   Greyed("移動(&M)", IDM_MOVE_STOCK),
                   Greyed("オフセット(&O)", IDM_OFFSET_STOCK),
                   Greyed("XYZ値カット(&Z)", IDM_XYZ_CUT),
                   Greyed("間引き(&T)", IDM_THIN_STOCK),
                   Separator(),
                   Greyed("ペンキの全面塗り(&A)", IDM_PAINT_ALL),
                   Greyed("ペンキをはがす(&C)", IDM_PEEL_PAINT),
                   Greyed("ペンの色をはがす(&E)", IDM_PEEL_PEN),
                   Greyed("ペン/ペンキの強調表示(&X)", IDM_EMPHASIS),
                   Separator(),
                   Greyed("除去体積算出(&V)", IDM_REMOVED_VOLUME),
                   Separator(),
                   Greyed("基準形状指定(&B)", IDM_BASIC_MODEL),
                   Greyed("差分塗り(&F)", IDM_DIFFERENCE_PAINT),
                   Separator(),
                   Greyed("印刷(&P)", IDM_PRINT),
                   Greyed("画像保存(&I)", IDM_SAVE_IMAGE),
               }),
      MenuEntry("加工(&R)",
               {
                   Greyed("実加工(&R)", IDM_RUN_REAL_CUT),
                   Greyed("スキップ加工(&S)", IDM_RUN_SKIP_CUT),
                   Greyed("加工して結果表示(&T or F5キー)", IDM_RUN_CUT_AND_SHOW),
                   Separator(),
                   Greyed("高速版／スキップ加工(&P)", IDM_FAST_SKIP_CUT),
                   Greyed("高速版／加工して結果表示(&F or F7キー)", IDM_FAST_CUT_AND_SHOW),
                   Separator(),
                   Greyed("工具先端パス表示(&D or F6キー)", IDM_RUN_TOOL_TIP_PATH),
                   Greyed("指令点パス表示(&E)", IDM_RUN_COMMAND_POINT_PATH),
                   Separator(),
                   Item("オプショナルブロックスキップ設定(&B)", IDM_OPTIONAL_SKIP_DIALOG),
                   MenuEntry("停止位置(&I)",
                            {
                                Item("ノンストップ(&N)", IDM_STOP_NONSTOP),
                                Item("M00停止(&M)　通常モード", IDM_STOP_M00),
                                Item("M01も停止(&O) ｵﾌﾟｼｮﾅﾙｽﾄｯﾌﾟ", IDM_STOP_M01),
                                Item("シングルブロック(&S)", IDM_STOP_SINGLE_BLOCK),
                                Item("指定位置で停止(&D) CTLファイルで定義", IDM_STOP_DEFINED),
                            }),
                   Separator(),
                   MenuEntry("早送り干渉チェック(&G)",
                            {
                                Item("しない/強行切削(&N)", IDM_RAPID_CHECK_OFF),
                                Item("する/干渉時中断(&Y）", IDM_RAPID_CHECK_END),
                                Item("する/干渉時一時停止(&S)", IDM_RAPID_CHECK_HOLD),
                            }),
                   MenuEntry("アーバー/テーパー干渉チェック(&A)",
                            {
                                Item("しない/定義形状無視(&N)", IDM_ARBOR_CHECK_OFF),
                                Item("しない/定義形状で強行切削(&C) - 高速版では一部対応", IDM_ARBOR_CHECK_FORCE),
                                Item("しない/必要な突き出し長算出(&O) - 高速版では無効", IDM_ARBOR_CHECK_OUTPUT),
                                Item("する/干渉時中断(&Y) - 高速版では一部対応", IDM_ARBOR_CHECK_END),
                                Item("する/干渉時一時停止(&S) - 高速版では一部対応", IDM_ARBOR_CHECK_HOLD),
                            }),
                   MenuEntry("有効刃長チェック(&H)",
                            {
                                Item("しない/強行切削(&N)", IDM_FLUTE_CHECK_OFF),
                                Item("しない/必要な有効刃長算出(&O) - 高速版では無効", IDM_FLUTE_CHECK_OUTPUT),
                                Item("する/干渉時中断(&Y) - 高速版では一部対応", IDM_FLUTE_CHECK_END),
                                Item("する/干渉時一時停止(&S) - 高速版では一部対応", IDM_FLUTE_CHECK_HOLD),
                            }),
                   MenuEntry("チップ幅チェック(&C)",
                            {
                                Item("しない/強行切削(&N)", IDM_CHIP_CHECK_OFF),
                                Item("しない/必要なチップ幅or中心高さ(&O) - 高速版では無効", IDM_CHIP_CHECK_OUTPUT),
                                Item("する/干渉時中断(&Y) - 高速版では一部対応", IDM_CHIP_CHECK_END),
                                Item("する/干渉時一時停止(&S) - 高速版では一部対応", IDM_CHIP_CHECK_HOLD),
                            }),
                   Separator(),
                   Item("制御点座標値設定(&X)", IDM_CONTROL_POINT_DIALOG),
                   Item("工具径補正値設定(&K)", IDM_D_OFFSET_DIALOG),
                   Item("工具長補正値設定(&L)", IDM_H_OFFSET_DIALOG),
                   Item("ワーク座標系設定(&W)", IDM_WORK_OFFSET_DIALOG),
                   Separator(),
                   Greyed("加工＆最適化NC出力(&O)", IDM_RUN_OPTIMISE),
               }),
      MenuEntry("設定ファイル(&F)",
               {
                   Item("工具設定ファイルの指定(&T or F2キー)", IDM_SELECT_TOOL_TABLE),
                   Separator(),
                   Item("コントローラー定義ファイルの指定(&C or F3キー)", IDM_SELECT_CONTROLLER),
                   Separator(),
                   Item("機械定義ファイルの指定(&M or F4キー)", IDM_SELECT_MACHINE),
               }),
      MenuEntry("表示(&D)",
               {
                   Item("コマンドメニュー表示(&M)", IDM_COMMAND_BAR),
                   Item("工具表示(&T)", IDM_TOOL_DISPLAY_KEY),
                   Item("工具表示ダイアログ表示(&C)", IDM_TOOL_DISPLAY_WINDOW),
                   Item("座標軸／スタート点表示(&O)", IDM_BASIC_AXIS),
                   Item("進行状況(プログレスバー)表示(&B)", IDM_PROGRESS_BAR),
                   Item("バウンダリーボックスの表示(&X)", IDM_BOUNDARY_BOX),
                   Item("加工時のパス表示(&D)", IDM_PATH_START),
                   Item("結果表示時のパス表示(&P)", IDM_PATH_RESULT),
                   Item("パスの構成点表示(&C)", IDM_CONSTRUCTION_POINT),
                   Item("被切削材変色域の指定(&A)", IDM_DISCOLORATION_DIALOG),
                   Separator(),
                   Item("色の設定(&W)", IDM_COLOR_DIALOG),
                   MenuEntry("色分け(&I)",
                            {
                                Item("切削工具別/PEN1～7(&P)", IDM_COLOR_MODE_PEN),
                                Item("切削方向別/ｱｯﾌﾟ,ﾀﾞｳﾝ,垂直(&C)", IDM_COLOR_MODE_DIRECTION),
                            }),
                   Item("メッシュ表示(&H) - 高速", IDM_MESH_MODE),
                   Item("表示精度最適化(&N) - 高速", IDM_OPTIMIZE_DRAWING),
                   MenuEntry("差分表示(&F)",
                            {
                                Item("一時表示(&T)", IDM_DIFFERENCE_TEMPORARY),
                                Item("常時表示(&A)", IDM_DIFFERENCE_ALWAYS),
                            }),
                   Separator(),
                   Item("画面サイズ変更時のサイズ調整(&R)", IDM_RESIZE_DIALOG),
                   Separator(),
                   Item("拡大縮小率の設定(&E)", IDM_EXPAND_RATE_DIALOG),
               }),
      MenuEntry("オプション(&O)",
               {
                   Item("音の出力(&S)", IDM_SOUND),
                   Separator(),
                   Item("ピッチ（精度）指定(&P)", IDM_PITCH_DIALOG),
                   Item("道具パラメータ設定(&T)", IDM_HAND_TOOL_DIALOG),
                   MenuEntry("DMF保存レベル(&L)",
                            {
                                Item("レベル&1：形状のみ", IDM_SAVE_LEVEL_1),
                                Item("レベル&2：ペンキ,ペン,切削方向含む", IDM_SAVE_LEVEL_2),
                                Item("レベル&3：切削行番号含む", IDM_SAVE_LEVEL_3),
                            }),
                   MenuEntry("データ保持レベル(&D)",
                            {
                                Item("&1：「C」ｷｰ(ﾊﾞｯｸｱｯﾌﾟ)有効,NC検索可能", IDM_DATA_LEVEL_1),
                                Item("&2：「C」ｷｰ有効,NC検索不能(消費ﾒﾓﾘ22%減)", IDM_DATA_LEVEL_2),
                                Item("&3：「C」ｷｰ無効,NC検索可能(消費ﾒﾓﾘ28%減)", IDM_DATA_LEVEL_3),
                                Item("&4：「C」ｷｰ無効,NC検索不能(消費ﾒﾓﾘ50%減)", IDM_DATA_LEVEL_4),
                            }),
                   Separator(),
                   Item("起動時の状態設定(&I)", IDM_STARTUP_DIALOG),
               }),
      MenuEntry("出力(&U)",
               {
                   Item("NCデータ出力(&O)", IDM_NC_OUTPUT),
               }),
      MenuEntry("ヘルプ(&H)",
               {
                   Item("ヘルプ(&H or F1キー)", IDM_HELP),
                   Item("ホームページへ(&G)", IDM_HOME_PAGE),
                   Separator(),
                   Item("バージョン/環境情報(&A)", IDM_SYSTEM_INFO),
               }),
  };
}

}  // namespace

// The reference stays good until the program ends. The tree is constant, so a caller that wants a
// changed menu must copy the vector or work on a handle from LoadMainMenu.
const std::vector<MenuEntry>& MainMenuResource() {
  // Built on the first call; the language makes threads that arrive at the same time wait for it.
  // Being local to the function, it is also ready for initialisers of globals in other source
  // files, whatever order those run in.
  static const std::vector<MenuEntry> resource = BuildResource();
  return resource;
}

// Under Windows rules a menu attached to a window is destroyed with that window, while one that
// was never attached has to be destroyed by whoever loaded it.
HMENU LoadMainMenu() { return BuildMenu(MainMenuResource()); }
