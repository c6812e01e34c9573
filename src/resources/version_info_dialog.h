// Dialog 103, the version and environment information.
#pragma once
#include "platform/window/dialog.h"
#include "resources/main_resources.h"

// Numbers the texts of the version dialog that code can address, such as the memory figures, and
// declares the template that places them.
constexpr int IDC_VI_WHEEL = 1087;
constexpr int IDC_VI_PRODUCT = 1088;
constexpr int IDC_VI_OS = 1089;
constexpr int IDC_VI_PHYS_TOTAL = 1274;
constexpr int IDC_VI_PHYS_FREE = 1275;
constexpr int IDC_VI_SWAP_TOTAL = 1276;
constexpr int IDC_VI_SWAP_FREE = 1277;
constexpr int IDC_VI_WINDOWS = 1278;
constexpr int IDC_VI_WORK_SIZE = 1279;
constexpr int IDI_VERSION_INFO = 209;

extern const DialogTemplate kVersionInfoDialog;
