// The one way the lower subsystems (kernel, definitions, nc, view, stock) tell
// the user something: a box on the desktop, a stamped line of veskal.log in
// unattended work (answered at once), recorded by the headless window layer in
// tests. The shell installs where messages go at start-up; until then they go
// the way ShowBoxOrLog sends them, so nothing is lost before the shell is up.
#pragma once
#include <string>

#include "platform/window/message_box.h"
#include "platform/window/window_types.h"

// owner nullptr: the box belongs to the main window. text, caption and the
// MB_ flags are those of the window layer's MessageBox; the answer is the box's,
// or in batch mode the one that changes nothing (IDNO, IDCANCEL, else IDOK).
int NotifyUser(HWND owner, const std::string& text, const std::string& caption, UINT type);

// Where NotifyUser sends a message; nullptr puts back the start-up way.
using NotifyHandler = int (*)(HWND owner, const std::string& text, const std::string& caption, UINT type);
void SetNotifyHandler(NotifyHandler handler);
