// veskal: the cutting simulator's program. It runs on the headless window
// backend: the window, its dialogs and message boxes exist as records, so the
// program starts and ends without a display.
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "shell/startup/command_line.h"
#include "shell/startup/win_main.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return WinMain(nullptr, nullptr, JoinCommandLine(arguments), SW_SHOWNORMAL);
}
