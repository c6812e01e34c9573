// One reset for the whole window layer, so every test starts from a clean desk.
#include "platform/window/accelerators.h"
#include "platform/window/clipboard.h"
#include "platform/window/color_chooser.h"
#include "platform/window/cursor.h"
#include "platform/window/dialog.h"
#include "platform/window/drop_files.h"
#include "platform/window/key_state.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/printing.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"

void ResetWindows();  // window.cpp

void ResetWindowLayer() {
  ResetWindows();
  ResetTimers();
  ResetMenus();
  ResetAccelerators();
  ResetCursors();
  ResetKeyState();
  ResetClipboard();
  ResetDrops();
  ResetPrintJobs();
  ResetDialogs();
  ResetMessageBoxes();
  ResetColorChooser();
}
