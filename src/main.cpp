// veskal: the cutting simulator's program. Unattended command lines run on the
// headless window backend and need no display; every other start opens the
// desktop (Qt), which WinMain starts once the command line has been read. The
// desktop backend is the module veskal_desktop.so beside the program, loaded
// only then, so that an unattended run loads none of the window libraries.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop_start.h"
#include "platform/os/file_system.h"
#include "platform/window/window.h"
#include "shell/startup/command_line.h"
#include "shell/startup/win_main.h"

namespace {
void (*gStopDesktop)() = nullptr;

bool StartDesktopWindow() {
  const std::string module = GetProgramDirectory() + "veskal_desktop.so";
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "veskal: the desktop could not be loaded (%s); the unattended forms need none\n",
                 dlerror());
    return false;
  }
  auto start = reinterpret_cast<decltype(&VeskalStartDesktop)>(dlsym(handle, "VeskalStartDesktop"));
  auto stop = reinterpret_cast<decltype(&VeskalStopDesktop)>(dlsym(handle, "VeskalStopDesktop"));
  if (start == nullptr || stop == nullptr) {
    std::fprintf(stderr, "veskal: %s is not the desktop module of this program\n", module.c_str());
    return false;
  }
  gStopDesktop = stop;
  return start(true);
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  gDesktopStarter = StartDesktopWindow;
  const int code = WinMain(nullptr, nullptr, JoinCommandLine(arguments), SW_SHOWNORMAL);
  if (gStopDesktop != nullptr) gStopDesktop();
  return code;
}
