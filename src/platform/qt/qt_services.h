// The window layer's services that Qt answers on the desktop: message boxes, the
// clipboard, the cursor's warp, the printers and the sound player.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/canvas/image.h"
#include "platform/window/color_chooser.h"
#include "platform/window/message_box.h"
#include "platform/window/printing.h"

// Qt's own dialogs in the interface's language (the language query of qt_backend.h).
void QtUseInterfaceLanguage();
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
void QtLayOutDialogControls(QtDialogControls* controls, int width);  // the client area's new width

// Printing on the desktop's printers, or to a PDF file when none is installed.
PrinterBackend QtPrinterBackend();

// Sounds through the desktop's audio output (the sound service's player).
void QtPlaySoundImage(const uint8_t* image, std::size_t size, unsigned flags);
void QtPlaySoundAlias(const std::string& alias, unsigned flags);
void QtStopSounds();  // when the backend stops
// What the player did, for tests.
struct QtSoundReport {
  int requests = 0;          // requests that reached the player
  int started = 0;           // sounds that started on an audio device
  bool noAudioTold = false;  // the one "no audio device" line was written
  bool playing = false;      // a sound plays now
};
QtSoundReport QtSoundState();
