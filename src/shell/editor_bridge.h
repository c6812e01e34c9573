// The link to an outside text editor that shows the NC line being simulated.
#pragma once
#include <string>
#include <vector>

#include "platform/window/window_types.h"

constexpr int EDITOR_KIND_PLUGIN = 99;   // the editor-bridge plug-in offers its program

extern int gEditorKind;
extern int gEditorLinked;          // an editor window is linked
extern int gEditorJumpSupported;   // it can jump to a line

// Moves the linked editor to line; counter is the reading's progress counter or 0.
int JumpEditorToLine(int kind, int line, int counter);
// Keeps the linked editor on line (1: back to the top); called once per line read.
int FollowLineInEditor(int kind, int line);
// Starts program with one argument (a file path).
int LaunchEditor(HWND window, const std::string& program, const std::string& argument);

// What the bridge was asked, in order, for tests.
struct EditorRequest {
  enum Kind { JUMP, FOLLOW, LAUNCH } request;
  int kind = 0;
  int line = 0;
  int counter = 0;
  std::string program;
  std::string argument;
};
extern std::vector<EditorRequest> gEditorRequests;

// Lets the linked editor go at program end ([ExecEditor] CLOSE END).
void ReleaseEditor(int kind);

void ResetEditorBridge();
