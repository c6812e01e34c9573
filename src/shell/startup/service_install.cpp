#include "shell/startup/service_install.h"

#include "nc/editor_services.h"
#include "nc/notify_services.h"
#include "nc/run_logs.h"
#include "shell/main_window.h"
#include "shell/outside/editor_bridge.h"

namespace {

// A message without an owner belongs to the main window; in batch mode it is
// a line of veskal.log.
int NotifyFromShell(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  return ShowBoxOrLog(owner != nullptr ? owner : gMainWindow, text, caption, type);
}

int EditorLinked() { return gEditorLinked; }
int EditorJumps() { return gEditorJumpSupported; }
void FollowEditor(int line) { FollowLineInEditor(gEditorKind, line); }
void JumpEditor(int line) { JumpEditorToLine(gEditorKind, line, 0); }

}  // namespace

void InstallShellServices() {
  SetNotifyHandler(NotifyFromShell);
  LineEditorHooks hooks;
  hooks.linked = EditorLinked;
  hooks.jumps = EditorJumps;
  hooks.follow = FollowEditor;
  hooks.jump = JumpEditor;
  hooks.launch = LaunchEditor;
  SetLineEditorHooks(hooks);
}
