// The templates of the settings dialogs and their control identifiers.
#pragma once
#include "platform/window/dialog.h"

constexpr int IDD_OPTIONAL_SKIP = 236;
constexpr int IDD_PITCH = 139;
constexpr int IDD_OPTIMIZE_NC = 227;
constexpr int IDD_POINT = 155;
constexpr int IDD_AUTO_RESIZE = 127;
constexpr int IDD_ZOOM_RATE = 162;
constexpr int IDD_HAND_TOOL = 137;
constexpr int IDD_STARTUP_STATE = 207;
constexpr int IDD_OFFSET_TABLE = 234;
constexpr int IDD_WORK_COORDINATES = 263;

// 236: "/" then "/1".."/9".
constexpr int IDC_SKIP_FIRST = 1168;
constexpr int SKIP_BOX_COUNT = 10;

// 139.
constexpr int IDC_PITCH_WORK = 140, IDC_PITCH_AUTO = 1171, IDC_PITCH_MAX_POINTS = 1172;
constexpr int IDC_PITCH_MINIMUM = 142, IDC_PITCH_MOVE = 141, IDC_PITCH_MOVE_AUTO = 1173;
constexpr int IDC_PITCH_MOVE_RATE = 1174, IDC_PITCH_PROVISIONAL = 1175, IDC_PITCH_MOVE_PROVISIONAL = 1176;

// 227, each group's radios in the order of their codes.
constexpr int IDC_OPT_CUT[3] = {1060, 1061, 1062};
constexpr int IDC_OPT_AIRCUT[4] = {1055, 1054, 1057, 1056};
constexpr int IDC_CUT_DATA[5] = {1067, 1068, 1069, 1073, 1074};
constexpr int IDC_OPT_NC[3] = {1070, 1071, 1072};
constexpr int IDC_ESCAPE_LABEL = 1262, IDC_ESCAPE_HEIGHT = 1261;
constexpr int IDC_CUT_DATA_NAME = 1257, IDC_CUT_DATA_AUTO_NAME = 1259;
constexpr int IDC_OPT_NC_NAME = 1258, IDC_OPT_NC_AUTO_NAME = 1260;

// 155 and 263: the axis letter labels; 155 the X, Y, Z fields.
constexpr int IDC_AXIS_LABEL[3] = {1189, 1190, 1191};
constexpr int IDC_POINT_FIELD[3] = {156, 157, 158};

// 127.
constexpr int IDC_RESIZE_NO = 124, IDC_RESIZE_YES = 126;

// 162.
constexpr int IDC_EXPAND_RATE = 164;

// 137: WELDING(HEIGHT), WELDING(WIDTH), GRINDER(DEPTH), GRINDER(WIDTH),
// PAPER(DEPTH), PAPER(WIDTH), BRUSH(WIDTH), HERA(WIDTH).
constexpr int IDC_HAND_TOOL_FIRST = 129;
constexpr int HAND_TOOL_FIELD_COUNT = 8;

// 207: DISPLAY, VIEW_P, VIEW_T, WORK COLOR, TOOL COLOR, LINE COLOR, BACKGROUND.
constexpr int IDC_STARTUP_BOX[7] = {209, 210, 213, 211, 214, 215, 212};

// 234 and 263.
constexpr int IDC_TABLE_TABS = 1070;
constexpr int IDC_MODIFY_CTL = 1131;
constexpr int OFFSET_TAB_COUNT = 50, OFFSET_ROWS = 20;
constexpr int IDC_OFFSET_LABEL0 = 1070, IDC_OFFSET_VALUE0 = 1090, IDC_OFFSET_WEAR0 = 1110;  // + row 1..20
constexpr int WORK_TAB_COUNT = 20, WORK_ROWS = 10;
constexpr int IDC_WORK_LABEL0 = 1279;  // + row 1..10
constexpr int IDC_WORK_FIELD0 = 1290;  // + 3 (row - 1) + axis

extern const DialogTemplate kOptionalSkipDialog;
extern const DialogTemplate kPitchDialog;
extern const DialogTemplate kOptimizeNcDialog;
extern const DialogTemplate kPointDialog;
extern const DialogTemplate kAutoResizeDialog;
extern const DialogTemplate kZoomRateDialog;
extern const DialogTemplate kHandToolDialog;
extern const DialogTemplate kStartupStateDialog;
extern const DialogTemplate kOffsetTableDialog;
extern const DialogTemplate kWorkCoordinatesDialog;
