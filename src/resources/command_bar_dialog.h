// Dialog 226, the command bar: twenty buttons stacked beside the view.
#pragma once
#include <array>

#include "platform/window/dialog.h"

constexpr int IDD_COMMAND_BAR = 226;
constexpr int COMMAND_BAR_BUTTON_COUNT = 20;
// Button ids from the top, in the order of their captions, and the key each sends.
constexpr std::array<int, COMMAND_BAR_BUTTON_COUNT> kCommandBarButtonIds = {
    165, 184, 223, 218, 222, 175, 176, 177, 178, 217, 214, 215, 216, 219, 224, 182, 183, 185, 221, 220};
constexpr std::array<char, COMMAND_BAR_BUTTON_COUNT> kCommandBarKeys = {
    'R', 'F', 'Z', 'W', 'S', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'U', 'D', 'P', 'C', 'B'};

extern const DialogTemplate kCommandBarDialog;
// Registers the template under its number; the main window makes the bar from it at start-up.
void RegisterCommandBarDialog();
