// The desktop backend of the window layer, on Qt 6 Widgets. This header pulls in
// no Qt: the program's entry starts and stops the backend through it. Once
// started, every top-level window of our model is a Qt window showing its canvas
// surface, the menu model is its menu bar, message boxes and popup menus are Qt's,
// and GetMessage sleeps in Qt's event loop. Dialogs from templates keep their
// headless form until the dialog builder installs its runner (dialog.h).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/window/window_types.h"

// Starts Qt on the display. When there is none it prints noDisplayLine on standard
// error and answers false (or ends the process with code 1 should Qt itself find
// out only while starting), so the caller never waits for a window.
bool StartQtBackend(const std::string& noDisplayLine);
void StopQtBackend();
bool QtBackendRunning();
// Asked before each of Qt's own dialogs (colour, file, print, message box): true
// when the interface is English. Otherwise their texts are Qt's Japanese ones.
void SetQtLanguageQuery(bool (*english)());

// The open and save dialogs of the desktop.
struct FileChooserRequest {
  HWND owner = nullptr;
  bool save = false;
  std::string title;
  std::string folder;
  std::string name;                                        // proposed file name or path
  std::vector<std::pair<std::string, std::string>> filters;  // description, patterns ("*.nc;*.tap")
  int filterIndex = 1;                                     // from 1
  std::string defaultSuffix;
  // A save: a name typed without an extension takes the chosen filter's (its
  // first pattern's, "*.DMF" gives "DMF"), or defaultSuffix where it has none.
  bool filterSuffix = false;
  bool mustExist = false;
  bool confirmOverwrite = false;
  // Texts the program set on the dialog's controls; empty keeps the desktop's own.
  std::string acceptText, rejectText, nameLabel, typeLabel;
};
// True when the user chose a file: path and filterIndex then hold the choice.
bool ChooseFileOnDesktop(const FileChooserRequest& request, std::string* path, int* filterIndex);
