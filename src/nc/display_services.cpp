/*
 * Forwards progress and display requests from the NC code to functions installed at run time, so
 * this code needs no direct call into the windows. The hooks are held in file-level variables, and
 * each call tests its own pointer first.
 */
#include "nc/display_services.h"

namespace {

// Constant-initialised, so a hook installed while another unit loads stays.
NcProgressHooks gProgressHooks;
void (*gLoggedInterferenceHook)() = nullptr;
void (*gPickedLineResetHook)() = nullptr;

}  // namespace

// Replaces all the progress hooks together: a member left null switches that call off, even if it
// was set before.
void SetNcProgressHooks(const NcProgressHooks& hooks) { gProgressHooks = hooks; }
void SetLoggedInterferenceHook(void (*hook)()) { gLoggedInterferenceHook = hook; }
void SetPickedLineResetHook(void (*hook)()) { gPickedLineResetHook = hook; }

void StartNcProgress(HWND window, const std::string& ncPath, const char* titleJapanese,
                     const char* titleEnglish) {
  if (gProgressHooks.start != nullptr) gProgressHooks.start(window, ncPath, titleJapanese, titleEnglish);
}

void UpdateNcProgress(int unused) {
  if (gProgressHooks.update != nullptr) gProgressHooks.update(unused);
}

void AddNcProgress(int n) {
  if (gProgressHooks.add != nullptr) gProgressHooks.add(n);
}

void EndNcProgress() {
  if (gProgressHooks.end != nullptr) gProgressHooks.end();
}

void ShowLoggedInterference() {
  if (gLoggedInterferenceHook != nullptr) gLoggedInterferenceHook();
}

void ForgetPickedLine() {
  if (gPickedLineResetHook != nullptr) gPickedLineResetHook();
}
