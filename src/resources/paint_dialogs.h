// The templates of the paint and range dialogs and their control identifiers.
#pragma once
#include "platform/window/dialog.h"

constexpr int IDD_DISCOLORATION_RANGE = 217;
constexpr int IDD_CLEAR_PEN_COLOR = 219;
constexpr int IDD_DIFFERENCE_PAINT = 271;
constexpr int IDD_EMPHASIS_COLOR = 272;

// Pens 1..7: the button (or check box) and the swatch of each.
constexpr int IDC_PEN_BUTTON[7] = {1020, 1021, 1022, 1047, 1044, 1045, 1046};
// Index k is pen k + 1 in both arrays. The ids are not one run (1032 is followed by 1040, and pen
// 4's button is 1047), so find a pen by searching the array, not by subtracting.
constexpr int IDC_PEN_SWATCH[7] = {1030, 1031, 1032, 1040, 1041, 1042, 1043};
constexpr int IDC_CLEAR_ALL_PENS = 1024;
constexpr int IDC_PENKI_BUTTON = 1025;
constexpr int IDC_PENKI_SWATCH = 1029;
constexpr int IDC_EMPHASIS_WIDTH = 1341;

constexpr int IDC_DISCOLOR_MODE = 1017;
// Upper has the higher number here, but the lower one in the measured pair below.
constexpr int IDC_DISCOLOR_UPPER = 1019;
constexpr int IDC_DISCOLOR_LOWER = 1018;
constexpr int IDC_DISCOLOR_UPPER_MEASURED = 1169;
constexpr int IDC_DISCOLOR_LOWER_MEASURED = 1170;

constexpr int IDC_DIFF_PLUS = 1322, IDC_DIFF_MINUS = 1323;
constexpr int IDC_DIFF_MARGIN = 1324;
constexpr int IDC_DIFF_HEIGHT = 1325, IDC_DIFF_NORMAL = 1326;
constexpr int IDC_DIFF_PENKI = 1336, IDC_DIFF_PEN = 1337;
constexpr int IDC_DIFF_PEN_NUMBER = 1338;
constexpr int IDC_DIFF_KEEP_COLOR = 1352;
// Same number as IDC_EMPHASIS_WIDTH, which is in another dialog; ids need to differ only within
// one dialog.
constexpr int IDC_DIFF_WIDTH = 1341;

extern const DialogTemplate kClearPenColorDialog;    // 219
extern const DialogTemplate kEmphasisColorDialog;    // 272
extern const DialogTemplate kDiscolorationDialog;    // 217
extern const DialogTemplate kDifferencePaintDialog;  // 271
