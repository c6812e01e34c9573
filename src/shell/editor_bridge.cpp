#include "shell/editor_bridge.h"

int gEditorKind = 0;
int gEditorLinked = 0;
int gEditorJumpSupported = 0;
std::vector<EditorRequest> gEditorRequests;

// Until the bridge drives real editors it records each request; no editor is
// started and none moves.
int JumpEditorToLine(int kind, int line, int counter) {
  gEditorRequests.push_back({EditorRequest::JUMP, kind, line, counter, {}, {}});
  return 0;
}

int FollowLineInEditor(int kind, int line) {
  gEditorRequests.push_back({EditorRequest::FOLLOW, kind, line, 0, {}, {}});
  return 0;
}

int LaunchEditor(HWND /*window*/, const std::string& program, const std::string& argument) {
  gEditorRequests.push_back({EditorRequest::LAUNCH, 0, 0, 0, program, argument});
  return 1;
}

void ResetEditorBridge() {
  gEditorKind = 0;
  gEditorLinked = 0;
  gEditorJumpSupported = 0;
  gEditorRequests.clear();
}
