// NotifyUser: the installed handler, or ShowBoxOrLog of the batch log before the
// shell installs one.
#include "nc/notify_services.h"

#include "nc/run_logs.h"

namespace {
NotifyHandler gNotifyHandler = nullptr;
}  // namespace

int NotifyUser(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  if (gNotifyHandler) return gNotifyHandler(owner, text, caption, type);
  return ShowBoxOrLog(owner, text, caption, type);
}

void SetNotifyHandler(NotifyHandler handler) { gNotifyHandler = handler; }
