// Menu resource 109 (IDM_MAIN_MENU), the main window's menu, in Japanese. The
// message file renames it position by position and the held-run greying
// addresses positions, so the order of items and separators is part of the data.
#pragma once
#include <vector>

#include "platform/window/menu.h"

// Top-level popups by position.
enum MainMenuPopup : int {
  MENU_POPUP_NC_DATA = 0,
  MENU_POPUP_STOCK = 1,
  MENU_POPUP_RUN = 2,
  MENU_POPUP_SETTINGS_FILES = 3,
  MENU_POPUP_DISPLAY = 4,
  MENU_POPUP_OPTIONS = 5,
  MENU_POPUP_OUTPUT = 6,
  MENU_POPUP_HELP = 7,
};

// Positions the plug-in host inserts at and the greying relies on.
constexpr int STOCK_MODIFIER_INSERT_POSITION = 13;
constexpr int RUN_SIMULATOR_INSERT_POSITION = 6;
constexpr int RUN_HELD_GREY_POSITION = 19;           // 32841 without simulator items
constexpr int OPTIONS_RETENTION_POPUP_POSITION = 5;

const std::vector<MenuEntry>& MainMenuResource();
// A fresh copy of the menu (the class menu of the main window).
HMENU LoadMainMenu();
