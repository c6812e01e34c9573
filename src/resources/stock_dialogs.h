// The templates of the stock commands' dialogs and their control identifiers.
#pragma once
#include <string>

#include "platform/window/dialog.h"

// Numbers the dialogs of the stock commands and their controls, and supplies the function that
// builds a single control. The numbers link the templates to the code that fills and reads the
// dialogs, so both sides must use these names. They need to be unique only within one dialog: 142
// is IDC_BOX_X1 here and IDC_PITCH_MINIMUM in the settings dialogs. Arrays are indexed by axis,
// mode or limit, and since their numbers do not always ascend, callers must index them rather than
// add to the first entry.
enum StockDialogId : int {
  IDD_REVERSE_STOCK = 159,
  IDD_DEFINE_TWO_POINTS = 148,
  IDD_OFFSET_STOCK = 201,
  IDD_XYZ_CUT = 216,
  IDD_REMOVED_VOLUME = 220,
  IDD_ROTATE_MIRROR = 223,
  IDD_MOVE_STOCK = 224,
  IDD_ROTARY_AXIS = 235,
  IDD_MERGE_STOCK = 273,
  IDD_THIN_STOCK = 274,
  IDD_DEFINE_ORIGIN_POINT = 275,
};

// Shared by the dialogs that define a new stock (148 and 275).
constexpr int IDC_WORK_PITCH = 140;
constexpr int IDC_WORK_PITCH_DETAIL = 1350;
constexpr int IDC_CP_GROUP = 1241;
constexpr int IDC_CP_BOX_TOP = 1242;
constexpr int IDC_CP_CURRENT = 1243;
constexpr int IDC_CP_SPECIFY = 1244;
constexpr int IDC_CP_SET = 1245;
constexpr int IDC_CP_POINT = 1246;

// 148: x1, y1, z1, x2, y2, z2.
constexpr int IDC_BOX_X1 = 142, IDC_BOX_Y1 = 143, IDC_BOX_Z1 = 144;
constexpr int IDC_BOX_X2 = 145, IDC_BOX_Y2 = 146, IDC_BOX_Z2 = 147;

// 275, per axis X, Y, Z.
constexpr int IDC_ORIGIN_ANCHOR[3][3] = {{1354, 1355, 1356}, {1364, 1365, 1366}, {1374, 1375, 1376}};
// Leave the number below each of these sizes and margins unused, as the template gives it to the
// caption.
constexpr int IDC_ORIGIN_SIZE[3] = {1358, 1368, 1378};
constexpr int IDC_ORIGIN_MARGIN_MIN[3] = {1360, 1370, 1380};
constexpr int IDC_ORIGIN_MARGIN_MAX[3] = {1362, 1372, 1382};

// 223, in the order of the modes ROTATE_90 .. MIRROR_Y.
constexpr int IDC_ROTATE_MIRROR[5] = {1040, 1041, 1042, 1038, 1039};

// 224.
constexpr int IDC_MOVE_SHIFT = 1043, IDC_MOVE_POSITION = 1044;
constexpr int IDC_MOVE_SHIFT_XYZ[3] = {1045, 1046, 1047};
// Y is 1050 and Z is 1049, so the order follows the axes and not the numbers.
constexpr int IDC_MOVE_POSITION_XYZ[3] = {1048, 1050, 1049};

// 235.
constexpr int IDC_ROTARY_AXIS[3] = {1141, 1142, 1143};
// Z skips to 1149 because 1148 is the angle field.
constexpr int IDC_ROTARY_CENTRE[3] = {1146, 1147, 1149};
constexpr int IDC_ROTARY_ANGLE = 1148;

// 159.
constexpr int IDC_REVERSE_X = 161, IDC_REVERSE_Y = 162;
constexpr int IDC_REVERSE_KEEP_PENKI = 1330, IDC_REVERSE_KEEP_PEN = 1331, IDC_REVERSE_KEEP_DIRECTION = 1332;

// 201.
constexpr int IDC_OFFSET_NORMAL = 204, IDC_OFFSET_Z = 205, IDC_OFFSET_HORIZON = 207;
// Lies between the radios 204, 205 and 207, so a range from the first radio to the last would
// include this edit field.
constexpr int IDC_OFFSET_VALUE = 206;
constexpr int IDC_OFFSET_ONLY_PAINT = 1264, IDC_OFFSET_OBSCURE = 1265;

// 216; the limit rows in the order x min, y min, x max, y max.
constexpr int IDC_ZCUT_VALUE = 1014, IDC_ZCUT_MIN = 1019;
constexpr int IDC_ZCUT_TO_BOTTOM = 1181, IDC_ZCUT_BOTTOM_TO_MIN = 1182;
// The three arrays share one index: entry 0, x min, is switch 1257, field 1015 and spin 1251.
constexpr int IDC_XY_LIMIT_SWITCH[4] = {1257, 1258, 1255, 1256};
constexpr int IDC_XY_LIMIT_FIELD[4] = {1015, 1017, 1016, 1018};
constexpr int IDC_XY_LIMIT_SPIN[4] = {1251, 1252, 1253, 1254};

// 220.
constexpr int IDC_VOLUME_VALUE = 1036;

// 273.
constexpr int IDC_MERGE_HIGHER = 1342, IDC_MERGE_LOWER = 1343;

// 274.
constexpr int IDC_THIN_COUNT = 1000, IDC_THIN_SPIN = 1349;
constexpr int IDC_THIN_X_ADD = 1004, IDC_THIN_X_CUT = 1005, IDC_THIN_Y_ADD = 1006, IDC_THIN_Y_CUT = 1007;
constexpr int IDC_THIN_DMF_SIZE = 1008, IDC_THIN_DME_SIZE = 1009;

// One control of a template; the dialog resources build their tables with it.
inline ControlItem DialogControl(int kind, int id, std::string ja, std::string en, int x, int y, int w, int h) {
  // Members not set here, such as groupStart, defaultButton and disabled, keep the defaults of
  // ControlItem; callers change them on the returned copy.
  ControlItem c;
  c.kind = kind;
  c.id = id;
  c.textJa = std::move(ja);
  c.textEn = std::move(en);
  c.x = x;
  c.y = y;
  c.width = w;
  c.height = h;
  return c;
}

// The extern declarations matter: a const object at namespace scope is otherwise private to its
// source file.
extern const DialogTemplate kDefineTwoPointsDialog;    // 148
extern const DialogTemplate kDefineOriginPointDialog;  // 275
extern const DialogTemplate kRotateMirrorDialog;       // 223
extern const DialogTemplate kMoveStockDialog;          // 224
extern const DialogTemplate kRotaryAxisDialog;         // 235
extern const DialogTemplate kReverseStockDialog;       // 159
extern const DialogTemplate kOffsetStockDialog;        // 201
extern const DialogTemplate kXyzCutDialog;             // 216
extern const DialogTemplate kRemovedVolumeDialog;      // 220
extern const DialogTemplate kMergeStockDialog;         // 273
extern const DialogTemplate kThinStockDialog;          // 274
