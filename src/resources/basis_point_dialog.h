// Dialog 225, the popup that tells where the work origin lies in machine
// coordinates.
#pragma once
#include "platform/window/dialog.h"

constexpr int IDD_BASIS_POINT_POPUP = 225;
constexpr int IDC_BP_HEADING = 1192;
constexpr int IDC_BP_VERDICT = 1049;
constexpr int IDC_BP_X_LABEL = 1189;
constexpr int IDC_BP_Y_LABEL = 1190;
constexpr int IDC_BP_Z_LABEL = 1191;
constexpr int IDC_BP_X = 1050;
constexpr int IDC_BP_Y = 1051;
constexpr int IDC_BP_Z = 1052;
constexpr int IDC_BP_NOTE = 1193;

extern const DialogTemplate kBasisPointDialog;
