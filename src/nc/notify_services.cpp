// The handlers the shell installs, and the start-up way without them: the
// messages go through ShowBoxOrLog of the batch log.
#include "nc/notify_services.h"

#include "kernel/program_flags.h"
#include "nc/run_logs.h"

namespace {
NotifyHandlers gNotifyHandlers;
}  // namespace

int NotifyUser(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  if (gNotifyHandlers.message) return gNotifyHandlers.message(owner, text, caption, type);
  return ShowBoxOrLog(owner, text, caption, type);
}

int NotifyFailure(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  NoteUnattendedFailure();
  return NotifyUser(owner, text, caption, type);
}

void NotifyInLog(const std::string& caption, const std::string& text) {
  if (gBatchMode || gRunLogMode) WriteLogMessage(caption, text);
}

void OpenFileForUser(HWND owner, const std::string& path) {
  if (gNotifyHandlers.openFile) gNotifyHandlers.openFile(owner, path);
}

void PlaySystemSoundForUser(const std::string& name) {
  if (gNotifyHandlers.systemSound) gNotifyHandlers.systemSound(name);
}

void SetNotifyHandlers(const NotifyHandlers& handlers) { gNotifyHandlers = handlers; }
