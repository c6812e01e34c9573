// Menus as a data model: a menu is a list of items (commands, separators and
// popups); items are found by position (separators counted) or by command id
// (searched through the popups too). Headless, a popup menu that is tracked
// answers from a script.
#pragma once
#include <string>
#include <vector>

#include "platform/canvas/gdi_types.h"
#include "platform/window/window_types.h"

struct MenuItem {
  UINT id = 0;
  std::string text;
  UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_BITMAP, MF_MENUBARBREAK
  HMENU popup = nullptr;
  HBITMAP bitmap = nullptr;  // MF_BITMAP: the item's picture (owned by the caller)
};

struct Menu {
  std::vector<MenuItem> items;
  bool isPopup = false;
};

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;  // the item starts a new column
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT kMenuNotFound = 0xFFFFFFFFu;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);  // with its popups
bool IsMenu(HMENU menu);
// idOrPopup is a command id, or with MF_POPUP the popup's handle (cast to UINT_PTR).
BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, const std::string& text);
// A picture item (MF_BITMAP is added to flags); the bitmap must outlive the menu.
BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id, HBITMAP bitmap);
// Inserts before the item at a position (MF_BYPOSITION; beyond the end appends) or
// before the item with a command id.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const std::string& text);
// Replaces an item's id, text and kind (renaming keeps the check and grey state
// only when the new flags carry them).
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const std::string& text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // a popup is destroyed too
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // a popup is kept
int GetMenuItemCount(HMENU menu);                        // -1 for an invalid menu
UINT GetMenuItemID(HMENU menu, int position);            // popup or separator: kMenuNotFound / 0
HMENU GetSubMenu(HMENU menu, int position);
// Previous state (MF_CHECKED or MF_UNCHECKED), kMenuNotFound when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Previous state (MF_GRAYED, MF_DISABLED or MF_ENABLED), kMenuNotFound when there is none.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // the item's flags, kMenuNotFound
std::string GetMenuString(HMENU menu, UINT item, UINT flags);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);

// Menus from the program's resource tables.
struct MenuEntry {
  std::string text;  // empty with id 0: a separator
  UINT id = 0;
  UINT flags = 0;
  std::vector<MenuEntry> popup;  // not empty: a popup

  MenuEntry() = default;  // a separator
  MenuEntry(std::string t, UINT i, UINT f = 0) : text(std::move(t)), id(i), flags(f) {}
  MenuEntry(std::string t, std::vector<MenuEntry> items, UINT f = 0)
      : text(std::move(t)), flags(f), popup(std::move(items)) {}
};
HMENU BuildMenu(const std::vector<MenuEntry>& items, bool popup = false);

// Tracking a popup: the chosen command (0 = none). With TPM_RETURNCMD the id is
// returned; otherwise the owner is sent WM_COMMAND with it. Headless the answers
// come from ScriptPopupMenuChoices, in order, then 0.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
void ScriptPopupMenuChoices(const std::vector<UINT>& ids);
// Whether the left press that closed the last tracked popup still reaches its
// owner as a message. Headless a test's next press plays that part; a desktop
// popup keeps the press that closes it (and Escape closes it with none).
bool PopupClosingPressReachesOwner();
void ResetMenus();
