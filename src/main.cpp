// veskal: the cutting simulator's program. Unattended command lines run on the
// headless window backend and need no display; every other start opens the
// desktop (Qt), which WinMain starts once the command line has been read.
#include <string>
#include <vector>

#include "desktop_start.h"
#include "platform/window/window.h"
#include "shell/startup/command_line.h"
#include "shell/startup/win_main.h"

namespace {
bool StartDesktopWindow() { return StartDesktop(true); }
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  gDesktopStarter = StartDesktopWindow;
  const int code = WinMain(nullptr, nullptr, JoinCommandLine(arguments), SW_SHOWNORMAL);
  StopDesktop();
  return code;
}
