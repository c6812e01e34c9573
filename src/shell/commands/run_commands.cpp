// The dispatcher's entry to the run engines, and the close of the main window
// that came while one of them ran.
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/simulator_engine.h"
#include "shell/dispatch_services.h"
#include "shell/main_window.h"

std::function<void(HWND, UINT)> gBeforeRunCommand;

namespace {

int gRunCommandDepth = 0;  // run commands under way (a continue may come through a box of a run)

template <typename Engine>
void RunEngineCommand(HWND window, Engine engine) {
  ++gRunCommandDepth;
  engine();
  --gRunCommandDepth;
  // The run ended at its first step after the close: the window goes now.
  if (gRunCommandDepth == 0 && gMainWindowClosing && IsWindow(window)) CloseMainWindow(window);
}

}  // namespace

int RunCommandUnderWay() { return gRunCommandDepth > 0 ? 1 : 0; }

void HandleRunCommand(HWND window, UINT id) {
  if (gBeforeRunCommand) gBeforeRunCommand(window, id);
  RunEngineCommand(window, [=] { RunNcCommand(window, id); });
}

void HandleFastRunCommand(HWND window, UINT id) {
  if (gBeforeRunCommand) gBeforeRunCommand(window, id);
  RunEngineCommand(window, [=] { RunFastCommand(window, id); });
}

void HandlePluginRunCommand(HWND window, int slot) {
  RunEngineCommand(window, [=] { HandleSimulatorRunCommand(window, slot); });
}
