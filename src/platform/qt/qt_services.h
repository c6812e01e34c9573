// The window layer's services that Qt answers on the desktop: message boxes, the
// clipboard and the cursor's warp.
#pragma once
#include <string>

#include "platform/canvas/image.h"
#include "platform/window/color_chooser.h"
#include "platform/window/message_box.h"

int QtMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);
void QtClipboardText(const std::string& text);
void QtClipboardImage(const Image& image);
void QtMoveCursor(int x, int y);
// Modal dialogs from their templates as QDialogs, and the colour chooser.
void QtRunModalDialog(HWND dialog);
BOOL QtChooseColor(CHOOSECOLOR* request);
// A modeless dialog's controls on its Qt window's client area: clicks, typing and
// the navigation keys go to the dialog as posted steps; refreshing shows the model.
class QtDialogControls;
class QtTopLevel;
QtDialogControls* QtAddDialogControls(QtTopLevel* top);
void QtRefreshDialogControls(QtDialogControls* controls);
