// The editor hooks the shell installs, and their calls with no hook in place.
#include "nc/editor_services.h"

namespace {
LineEditorHooks gLineEditorHooks;
}  // namespace

void SetLineEditorHooks(const LineEditorHooks& hooks) { gLineEditorHooks = hooks; }

int LineEditorLinked() { return gLineEditorHooks.linked ? gLineEditorHooks.linked() : 0; }

int LineEditorJumps() { return gLineEditorHooks.jumps ? gLineEditorHooks.jumps() : 0; }

void FollowLineEditor(int line) {
  if (gLineEditorHooks.follow) gLineEditorHooks.follow(line);
}

void JumpLineEditor(int line) {
  if (gLineEditorHooks.jump) gLineEditorHooks.jump(line);
}

int LaunchOutsideEditor(HWND window, const std::string& program, const std::string& argument) {
  return gLineEditorHooks.launch ? gLineEditorHooks.launch(window, program, argument) : 0;
}
