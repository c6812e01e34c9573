// veskal: the cutting simulator's program. It runs on the headless window
// backend: the window, its dialogs and message boxes exist as records, so the
// program starts and ends without a display.
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "shell/win_main.h"

int main(int argc, char** argv) {
  // scripts/demo.sh asks whether unattended runs exist yet; they come with the
  // command line.
  if (argc > 1 && std::strcmp(argv[1], "--has-batch-mode") == 0) return 1;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return WinMain(nullptr, nullptr, arguments, SW_SHOWNORMAL);
}
