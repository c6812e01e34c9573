// The link to an outside text editor: starting editors on files, and for the NC
// program opening the editor at the current line and keeping it on the line
// being simulated. Editors are started with an argument vector, never through a
// shell. Steering a running editor goes through the editor-bridge plug-in's
// entries; the built-in editor kinds are only recognised for how they are
// started and for the jump macro, as no other program's window can be reached
// by messages here.
#pragma once
#include <string>
#include <vector>

#include "platform/window/window_types.h"

constexpr int EDITOR_PLAIN = 0;      // any editor not recognised
constexpr int EDITOR_HIDEMARU = 1;   // Hidemaru or Maruo: jump macro file
constexpr int EDITOR_TERAPAD = 2;
constexpr int EDITOR_K2 = 3;
constexpr int EDITOR_PLUGIN = 99;    // any, through the editor-bridge plug-in
constexpr int EDITOR_KIND_PLUGIN = EDITOR_PLUGIN;

extern int gEditorKind;
extern int gEditorLinked;          // an editor is linked to the NC program
extern int gEditorJumpSupported;   // it can jump to a line
extern std::string gEditorLinkedPath;  // the NC file it was opened on
extern int gEditorMacroCommand;    // command number that runs the jump macro
extern int gEditorQuoteToEnd;      // recognised as MIW; never cleared

// Moves the linked editor to line; counter is the reading's progress counter or 0.
int JumpEditorToLine(int kind, int line, int counter);
// Keeps the linked editor on line (1: back to the top); called once per line read.
int FollowLineInEditor(int kind, int line);
// Starts program with one argument (a file path; blanks need no quotes). 1 when it
// was started, 0 when it could not be.
int LaunchEditor(HWND window, const std::string& program, const std::string& argument);
// Opens the NC program in [ExecEditor] EXEC_PROGRAM at the current line and links
// to it when the editor-bridge plug-in reports the link.
void LaunchEditorAtLine(HWND window);
// Lets the linked editor go at program end ([ExecEditor] CLOSE END).
void ReleaseEditor(int kind);

// EXEC_MACRO_NO into gEditorMacroCommand (-1: 283; below 16: +145; below 31:
// +189; below 81: +203; larger leaves it).
void ComputeEditorMacroCommand();
// Writes the jump macro "moveto 0,<line - 1>;" for kind 1 (line 0 counts as 1).
// 1 when written.
int WriteJumpMacro(int kind, int line);
// Where the jump macro lives: EXEC_MACRO_NAME when it holds a folder, else beside
// the editor program.
std::string JumpMacroPath();
int EditorSupportsJump(int kind);
// The editor kind EXEC_PROGRAM names, -1 when it names none of the known ones;
// *miw set when it names MIW.
int RecogniseEditor(const std::string& program, int* miw);
// The argument vector (without the program) from an option template: words split
// at blanks outside double quotes, the quotes removed, "%1" the NC path and "%2"
// the line in each word.
std::vector<std::string> BuildEditorArguments(const std::string& option, const std::string& ncPath, int line);

// What the bridge was asked, in order (kept for tests and the trace).
struct EditorRequest {
  enum Kind { JUMP, FOLLOW, LAUNCH } request;
  int kind = 0;
  int line = 0;
  int counter = 0;
  std::string program;
  std::string argument;
};
extern std::vector<EditorRequest> gEditorRequests;

void ResetEditorBridge();
