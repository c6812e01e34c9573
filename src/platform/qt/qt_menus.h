// The menu model on Qt: a window's menu as its QMenuBar, kept up to date with the
// model (checks, greying, renamed and inserted items, separators), and tracked
// popup menus as QMenus. Choosing an item posts its WM_COMMAND.
#pragma once
#include "platform/window/window_types.h"

class QtTopLevel;
// Shows the window's menu, rebuilding it only when its structure changed.
void SyncQtMenuBar(QtTopLevel* top);
struct QtMenuBarState;
void FreeQtMenuBarState(QtMenuBarState* state);
UINT QtTrackPopupMenu(HMENU menu, int x, int y, HWND owner);
