// The one way the lower subsystems (kernel, definitions, nc, view, stock) reach
// the user: a message (a box on the desktop, a stamped line of veskal.log in
// unattended work, answered at once, recorded by the headless window layer in
// tests), a finished file opened with its program, and the system sound of a
// warning. The shell installs the handlers at start-up; until then a message
// goes the way ShowBoxOrLog sends it, and nothing is opened or played.
#pragma once
#include <string>

#include "platform/window/message_box.h"
#include "platform/window/window_types.h"

// owner nullptr: the box belongs to the main window. text, caption and the
// MB_ flags are those of the window layer's MessageBox; the answer is the box's,
// or in batch mode the one that changes nothing (IDNO, IDCANCEL, else IDOK).
int NotifyUser(HWND owner, const std::string& text, const std::string& caption, UINT type);
// A message that says the work could not be done (a file not written or not
// read, memory that ran out): the work is marked as failed where it is told
// (nc/run_logs.h), and the message goes as NotifyUser sends it.
int NotifyFailure(HWND owner, const std::string& text, const std::string& caption, UINT type);

// A notice for the batch log alone: a stamped line "[caption] text" in
// unattended work, nothing on the desktop.
void NotifyInLog(const std::string& caption, const std::string& text);

// A finished file (a log, a report) opened with its associated program;
// owner nullptr: the main window. Callers decide whether it is wanted.
void OpenFileForUser(HWND owner, const std::string& path);

// The named system sound ("SystemHand", ...), waited for. Callers test SOUND.
void PlaySystemSoundForUser(const std::string& name);

// Where these go; a null entry puts back its start-up way.
struct NotifyHandlers {
  int (*message)(HWND owner, const std::string& text, const std::string& caption, UINT type) = nullptr;
  void (*openFile)(HWND owner, const std::string& path) = nullptr;
  void (*systemSound)(const std::string& name) = nullptr;
};
void SetNotifyHandlers(const NotifyHandlers& handlers);
