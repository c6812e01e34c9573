// What the NC reader, the check pass, the interpreter reset and the
// interference log show in the view's windows: the progress window, the tool
// display after a logged stop-level event, and the information panel's picked
// line. The view's units install the hooks as they load (view/progress.cpp,
// view/tool_display.cpp, view/info_panel.cpp); without a hook nothing is shown.
#pragma once
#include <string>

#include "platform/window/window_types.h"

struct NcProgressHooks {
  // A progress window for reading the NC program at ncPath, with its title.
  void (*start)(HWND window, const std::string& ncPath, const char* titleJapanese,
                const char* titleEnglish) = nullptr;
  void (*update)(int unused) = nullptr;
  void (*add)(int n) = nullptr;  // n more bytes (or one block) read
  void (*end)() = nullptr;
};
void SetNcProgressHooks(const NcProgressHooks& hooks);
// The interference log wrote a stop-level event: the tool display shows it.
void SetLoggedInterferenceHook(void (*hook)());
// The interpreter reset: the panel forgets the line picked in the view.
void SetPickedLineResetHook(void (*hook)());

// The hooks as the NC units call them; each does nothing without its hook.
void StartNcProgress(HWND window, const std::string& ncPath, const char* titleJapanese,
                     const char* titleEnglish);
void UpdateNcProgress(int unused);
void AddNcProgress(int n);
void EndNcProgress();
void ShowLoggedInterference();
void ForgetPickedLine();
