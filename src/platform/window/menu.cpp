/*
 * Keeps menus as item lists owned by one table, where a menu's address is its handle and IsMenu is
 * a lookup. Items refer to popups by handle only, so dropping a popup item does not free its
 * submenu. Edits and state queries by command id or position go through FindItem, and edits move a
 * version counter, which can move even when the edit then fails. BuildMenu makes whole trees from
 * resource tables, and TrackPopupMenu turns a choice from the backend or the script into a return
 * value or a posted WM_COMMAND.
 */
#include "platform/window/menu.h"

#include <deque>
#include <memory>
#include <unordered_map>

#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"

namespace {
std::unordered_map<Menu*, std::unique_ptr<Menu>>& LiveMenus() {
  static std::unordered_map<Menu*, std::unique_ptr<Menu>> live;
  return live;
}
// Scripted answers, one taken from the front for each tracked popup while the backend has no
// tracker of its own.
std::deque<UINT> gPopupChoices;
bool gClosingPressReachesOwner = true;
unsigned long gMenuVersion = 0;

HMENU NewMenu(bool popup) {
  auto menu = std::make_unique<Menu>();
  menu->isPopup = popup;
  HMENU handle = menu.get();
  LiveMenus().emplace(handle, std::move(menu));
  return handle;
}

// The menu and index of an item by position or (recursively) by command id.
bool FindItem(HMENU menu, UINT item, UINT flags, HMENU& owner, size_t& index) {
  // owner and index are written only on success; callers leave them uninitialised and must test
  // the result before using them.
  if (!IsMenu(menu)) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return false;
    owner = menu;
    index = item;
    return true;
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& it = menu->items[i];
    // A popup item leaves its id at 0 and a separator is no command, so neither may match, even
    // when item is 0.
    if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item) {
      owner = menu;
      index = i;
      return true;
    }
  }
  // Popups are searched only after the menu's own commands, so with a duplicate id the outer item
  // wins, then the first popup in item order.
  for (const MenuItem& it : menu->items)
    if ((it.flags & MF_POPUP) && FindItem(it.popup, item, flags, owner, index)) return true;
  return false;
}

MenuItem MakeItem(UINT flags, uintptr_t idOrPopup, const std::string& text) {
  MenuItem item;
  // Callers pass lookup bits such as MF_BYPOSITION in the same word; the mask keeps them out of
  // the stored flags.
  item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_BITMAP | MF_MENUBARBREAK);
  if (flags & MF_POPUP)
    item.popup = reinterpret_cast<HMENU>(idOrPopup);
  else
    item.id = static_cast<UINT>(idOrPopup);
  if (!(flags & MF_SEPARATOR)) item.text = text;
  return item;
}
}  // namespace

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }
bool IsMenu(HMENU menu) { return menu && LiveMenus().count(menu) != 0; }

BOOL DestroyMenu(HMENU menu) {
  NoteMenuModelChanged();
  if (!IsMenu(menu)) return 0;
  // Popups go first, while the item list naming them still exists. One that is already gone fails
  // IsMenu in the nested call and is passed over.
  for (const MenuItem& it : menu->items)
    if (it.flags & MF_POPUP) DestroyMenu(it.popup);
  LiveMenus().erase(menu);
  return 1;
}

BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, const std::string& text) {
  NoteMenuModelChanged();
  if (!IsMenu(menu)) return 0;
  if ((flags & MF_POPUP) && !IsMenu(reinterpret_cast<HMENU>(idOrPopup))) return 0;
  menu->items.push_back(MakeItem(flags, idOrPopup, text));
  return 1;
}

BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id, HBITMAP bitmap) {
  if (!bitmap || (flags & (MF_POPUP | MF_SEPARATOR))) return 0;
  // The text overload checks the menu and appends an item with empty text; the picture is then
  // attached to that last item.
  if (!AppendMenu(menu, flags | MF_BITMAP, id, std::string())) return 0;
  menu->items.back().bitmap = bitmap;
  return 1;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const std::string& text) {
  NoteMenuModelChanged();
  if (!IsMenu(menu)) return 0;
  if ((flags & MF_POPUP) && !IsMenu(reinterpret_cast<HMENU>(idOrPopup))) return 0;
  // FindItem rejects a position equal to the item count, so with 3 items position 3 has to be
  // appended here.
  if ((flags & MF_BYPOSITION) && position >= menu->items.size()) return AppendMenu(menu, flags, idOrPopup, text);
  HMENU owner;
  size_t index;
  if (!FindItem(menu, position, flags, owner, index)) return 0;
  // Found by command id, the neighbour may sit in a nested popup; the new item then joins that
  // popup, not the menu passed in.
  owner->items.insert(owner->items.begin() + static_cast<long>(index), MakeItem(flags, idOrPopup, text));
  return 1;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const std::string& text) {
  NoteMenuModelChanged();
  HMENU owner;
  size_t index;
  if (!FindItem(menu, position, flags, owner, index)) return 0;
  MenuItem& item = owner->items[index];
  // Saved before the item is overwritten, since the old handle is needed to keep or destroy the
  // popup.
  HMENU oldPopup = (item.flags & MF_POPUP) ? item.popup : nullptr;
  item = MakeItem(flags, idOrPopup, text);
  // A popup renamed in place keeps its contents when no new popup is given.
  if (oldPopup && !(flags & MF_POPUP) && idOrPopup == reinterpret_cast<uintptr_t>(oldPopup)) {
    // Without MF_POPUP, MakeItem stored the handle as a command id; this turns the item back into
    // a popup and clears that id.
    item.flags |= MF_POPUP;
    item.popup = oldPopup;
    item.id = 0;
  } else if (oldPopup && item.popup != oldPopup) {
    // The item has let go of its old popup, so the popup is destroyed with its contents. Passing
    // the same handle again with MF_POPUP does not come here.
    DestroyMenu(oldPopup);
  }
  return 1;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  NoteMenuModelChanged();
  HMENU owner;
  size_t index;
  if (!FindItem(menu, position, flags, owner, index)) return 0;
  // Only the item goes. A popup stays in the table, so a caller that wants to reuse or destroy it
  // needs its handle from GetSubMenu beforehand.
  owner->items.erase(owner->items.begin() + static_cast<long>(index));
  return 1;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  NoteMenuModelChanged();
  HMENU owner;
  size_t index;
  if (!FindItem(menu, position, flags, owner, index)) return 0;
  // Read before the erase, which destroys the item and moves later ones down.
  HMENU popup = (owner->items[index].flags & MF_POPUP) ? owner->items[index].popup : nullptr;
  owner->items.erase(owner->items.begin() + static_cast<long>(index));
  if (popup) DestroyMenu(popup);
  return 1;
}

int GetMenuItemCount(HMENU menu) { return IsMenu(menu) ? static_cast<int>(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position) {
  if (!IsMenu(menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return kMenuNotFound;
  const MenuItem& it = menu->items[position];
  if (it.flags & MF_POPUP) return kMenuNotFound;
  if (it.flags & MF_SEPARATOR) return 0;
  return it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (!IsMenu(menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
  const MenuItem& it = menu->items[position];
  return (it.flags & MF_POPUP) ? it.popup : nullptr;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  NoteMenuModelChanged();
  HMENU owner;
  size_t index;
  if (!FindItem(menu, item, flags, owner, index)) return kMenuNotFound;
  MenuItem& it = owner->items[index];
  DWORD previous = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  NoteMenuModelChanged();
  HMENU owner;
  size_t index;
  if (!FindItem(menu, item, flags, owner, index)) return -1;
  MenuItem& it = owner->items[index];
  BOOL previous = static_cast<BOOL>(it.flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together, so passing MF_ENABLED, which is 0, clears grey and disabled
  // at once.
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  HMENU owner;
  size_t index;
  if (!FindItem(menu, item, flags, owner, index)) return kMenuNotFound;
  return owner->items[index].flags;
}

std::string GetMenuString(HMENU menu, UINT item, UINT flags) {
  HMENU owner;
  size_t index;
  if (!FindItem(menu, item, flags, owner, index)) return std::string();
  return owner->items[index].text;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  NoteMenuModelChanged();
  if (!IsWindow(hwnd) || (menu && !IsMenu(menu))) return 0;
  hwnd->menu = menu;
  return 1;
}

// The window keeps a plain handle, so a menu destroyed after SetMenu is caught by IsMenu and reads
// as null.
HMENU GetMenu(HWND hwnd) { return IsWindow(hwnd) && IsMenu(hwnd->menu) ? hwnd->menu : nullptr; }
BOOL DrawMenuBar(HWND hwnd) {
  NoteMenuModelChanged();
  return IsWindow(hwnd);
}

unsigned long MenuModelVersion() { return gMenuVersion; }
void NoteMenuModelChanged() { ++gMenuVersion; }

HMENU BuildMenu(const std::vector<MenuEntry>& items, bool popup) {
  HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
  for (const MenuEntry& item : items) {
    // Tested before the separator case, so an entry with children is a popup even when its text is
    // empty and its id 0.
    if (!item.popup.empty()) {
      // The submenu is built in full first, because AppendMenu takes only a live popup handle.
      AppendMenu(menu, MF_POPUP | item.flags, reinterpret_cast<uintptr_t>(BuildMenu(item.popup, true)), item.text);
    } else if (item.text.empty() && item.id == 0) {
      AppendMenu(menu, MF_SEPARATOR, 0, "");
    } else {
      AppendMenu(menu, MF_STRING | item.flags, item.id, item.text);
    }
  }
  return menu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu)) return 0;
  UINT choice = 0;
  // Set anew at each tracking, so the answer describes the last popup: true when no backend
  // tracker is installed.
  gClosingPressReachesOwner = !WindowBackend().trackPopupMenu;
  if (WindowBackend().trackPopupMenu) {
    choice = WindowBackend().trackPopupMenu(menu, x, y, owner);
  } else if (!gPopupChoices.empty()) {
    choice = gPopupChoices.front();
    gPopupChoices.pop_front();
  }
  // A grey or unknown item cannot be chosen.
  UINT state = choice ? GetMenuState(menu, choice, MF_BYCOMMAND) : kMenuNotFound;
  // No choice also arrives here as kMenuNotFound, so it ends the same way as a refused item.
  if (state == kMenuNotFound || (state & (MF_GRAYED | MF_DISABLED))) choice = 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(choice);
  if (choice) PostMessage(owner, WM_COMMAND, MAKEWPARAM(choice, 0), 0);
  // Without TPM_RETURNCMD, 1 means the menu was tracked, even if nothing was chosen.
  return 1;
}

void ScriptPopupMenuChoices(const std::vector<UINT>& ids) { gPopupChoices.assign(ids.begin(), ids.end()); }

bool PopupClosingPressReachesOwner() { return gClosingPressReachesOwner; }

void ResetMenus() {
  NoteMenuModelChanged();
  // Frees all menus at once; handles still held by windows or callers stop passing IsMenu.
  LiveMenus().clear();
  gPopupChoices.clear();
  gClosingPressReachesOwner = true;
}
