// The outside editor as the NC reader and the optimised-NC outputs use it:
// keeping a linked editor on the line being read, and opening an output in an
// editor. The shell installs the hooks (its editor bridge); before that no
// editor is linked and nothing is started.
#pragma once
#include <string>

#include "platform/window/window_types.h"

struct LineEditorHooks {
  // 1 when an editor is linked to the NC program; jumps: it can also jump to a line.
  int (*linked)() = nullptr;
  int (*jumps)() = nullptr;
  // Keeps the linked editor on line, called once per line read.
  void (*follow)(int line) = nullptr;
  // Moves the linked editor to line (a sub-program's first line, a return).
  void (*jump)(int line) = nullptr;
  // Starts program on argument (a file path); 1 when it was started.
  int (*launch)(HWND window, const std::string& program, const std::string& argument) = nullptr;
};

// The hooks in force; an empty record puts back "no editor".
void SetLineEditorHooks(const LineEditorHooks& hooks);

// The hooks as the readers call them; each is a no-op (0) without its hook.
int LineEditorLinked();
int LineEditorJumps();
void FollowLineEditor(int line);
void JumpLineEditor(int line);
int LaunchOutsideEditor(HWND window, const std::string& program, const std::string& argument);
