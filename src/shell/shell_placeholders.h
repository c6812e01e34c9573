// Hooks into the stand-ins of the units that are not built yet (command line,
// plug-in host, command dispatcher, input handlers, sounds, paint cycle...), so
// tests can drive the frame. They go with shell_placeholders.cpp.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/window/window_types.h"

struct PlaceholderHooks {
  // Called by the stand-in dispatcher after it recorded a command.
  std::function<void(HWND, UINT)> mainCommand;
};
extern PlaceholderHooks gPlaceholderHooks;

// WM_COMMAND as the stand-in dispatcher saw it, with the path the command would take.
struct RecordedMainCommand {
  UINT id;
  std::string path;
};
extern std::vector<RecordedMainCommand> gRecordedMainCommands;

void ResetShellPlaceholders();
