#include "shell/startup/win_main.h"

#include "resources/command_bar_dialog.h"
#include "resources/cursor_pictures.h"
#include "resources/tool_display_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "definitions/tool_table.h"
#include "kernel/cut_pool.h"
#include "kernel/stock_grid.h"
#include "nc/nc_program_store.h"
#include "nc/run_logs.h"
#include "platform/os/file_system.h"
#include "platform/os/system_info.h"
#include "platform/window/accelerators.h"
#include "platform/window/window.h"
#include "resources/main_resources.h"
#include "run/program_modes.h"
#include "run/sync_memory.h"
#include "shell/main_window.h"
#include "shell/plugins/plugin_host.h"
#include "shell/startup/command_line.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/os_version.h"
#include "shell/startup/service_install.h"
#include "view/gdi_resources.h"
#include "view/recorded_points.h"

HINSTANCE gInstance = nullptr;
std::string gWindowClassName;
int gProgramBitness = 0;
int gIdealProcessor = -1;
int gWheelSupport = WHEEL_NONE;
int gWheelScrollLines = 0;
UINT gLegacyWheelMessage = static_cast<UINT>(-1);
std::vector<std::string> gLifecycleTrace;
DesktopStarter gDesktopStarter = nullptr;

void TraceLifecycle(const char* step) { gLifecycleTrace.emplace_back(step); }

int GetProgramBitness() { return static_cast<int>(sizeof(void*) * 8); }

void SetUiIdealProcessor() {
  if (gIdealProcessor < 0 || gProcessorCount <= 1 || gProcessorCount <= gIdealProcessor) return;
  // Linux has no preferred-processor hint short of pinning the thread, which
  // would forbid the scheduler to move it; the request is accepted and left there.
}

void ProbeDesktopComposition(int* vistaOrLater, int* composition) {
  *vistaOrLater = 0;
  *composition = 0;
  const int c = gOsCode;
  if ((c >= 40 && c <= 99) || (c >= 140 && c <= 199) || (c >= 240 && c <= 299)) *vistaOrLater = 1;
  // There is no compositing library to ask; the frame offsets stay those of a
  // plain frame.
}


namespace {

void SetUpWheel() {
  const UINT support = RegisterWindowMessage("MSH_WHEELSUPPORT_MSG");
  HWND driver = FindWindow("MouseZ", "Magellan MSWHEEL");
  if (support != 0 && driver != nullptr) {
    SendMessage(driver, support, 0, 0);
    gLegacyWheelMessage = RegisterWindowMessage("MSWHEEL_ROLLMSG");
    gWheelScrollLines = 3;
    gWheelSupport = WHEEL_LEGACY;
    return;
  }
  // Every pointer of a Linux desktop delivers wheel steps; three lines a notch
  // is what desktops default to.
  gWheelScrollLines = 3;
  gWheelSupport = WHEEL_SYSTEM;
}

// A save writes a temporary file beside its target and renames it over the
// target, so one killed part way leaves that file behind: those of processes
// that no longer run go at the start, from the folders this run saves into
// (the settings file, the stock, the optimised NC program and the cut data,
// the reports).
void RemoveLeftoversOfEndedSaves() {
  const OptimizeSettings& o = gOptimizeSettings;
  const std::string& ncDir = gNcDataSettings.ncDir;
  std::vector<std::string> folders = {".",
                                      FolderOf(gIniPath),
                                      gDmfDataSettings.dmfDir,
                                      o.optNcDir.empty() ? ncDir : o.optNcDir,
                                      o.cutDataDir.empty() ? ncDir : o.cutDataDir,
                                      gOutputDataSettings.verifyDir,
                                      gOutputDataSettings.lengthDir};
  if (!gStockSaveName.empty()) folders.push_back(FolderOf(gStockSaveName));
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& folder : folders)
    if (!folder.empty()) RemoveStaleSiblingFiles(folder);
}

// The kinds loaded once the command line is read. The desktop may call on
// every kind; unattended work loads no module it cannot use, so that a module
// of another kind (damaged, or put there by someone else) is not even tried:
// the readers and the NC-communication module take part in reading its NC
// program, a simulator only in a run that names one, and the editor bridge
// and the offset exchange serve the desktop alone.
unsigned PluginKindsUsedAfterCommandLine() {
  if (!gBatchMode) return PLUGIN_KINDS_ALL & ~PLUGIN_KINDS_FOR_COMMAND_LINE;
  unsigned kinds = 0;
  if (gCommandLineNcFile) kinds |= PLUGIN_KIND_READER | PLUGIN_KIND_NCCOM;
  if (gCommandLineSimulatorSlot > 0) kinds |= PLUGIN_KIND_SIMULATOR;
  return kinds;
}

int RunMessageLoop() {
  TraceLifecycle("MessageLoop");
  HACCEL table = CreateAcceleratorTable(AcceleratorResource(IDA_MAIN));
  MSG msg{};
  int quitCode = 0;
  for (;;) {
    const int got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      quitCode = static_cast<int>(msg.wParam);
      // Headless, a loop with nothing left to come ends here with the window
      // still open: close it, so its own shut-down runs as after a real close.
      if (IsWindow(gMainWindow)) {
        DestroyWindow(gMainWindow);
        continue;
      }
      break;
    }
    if (!TranslateAccelerator(msg.hwnd, table, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  DestroyAcceleratorTable(table);
  return quitCode;
}

void ShutDown() {
  TraceLifecycle("CloseSyncSharedMemory");
  CloseSyncSharedMemory();
  TraceLifecycle("FreeWorkerArrays");
  FreeWorkerArrays();
  TraceLifecycle("FreeReplaceTable");
  FreeReplaceTable();
  TraceLifecycle("DeleteGdiResources");
  DeleteGdiResources();
  TraceLifecycle("FreeToolArrays");
  FreeToolArrays();
  TraceLifecycle("FreeStockGrid");
  FreeStockGrid();
  TraceLifecycle("FreeBasicModelGrid");
  FreeBasicModelGrid();
  TraceLifecycle("FreeRecordedPoints");
  FreeRecordedPoints();
  TraceLifecycle("FreeThemeLibrary");
  FreeThemeLibrary();
  TraceLifecycle("FreeSounds");
  FreeSounds();
  TraceLifecycle("FreeNcFileIndex");
  FreeNcFileIndex();
  TraceLifecycle("FreeCheckChars");
  std::string().swap(gController.allowedChars);
  TraceLifecycle("UnloadPlugins");
  UnloadPlugins();
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE /*previous*/, const std::string& commandLine, int showState) {
  InstallShellServices();
  TraceLifecycle("GetProgramBitness");
  gProgramBitness = GetProgramBitness();
  TraceLifecycle("DetectOsVersion");
  DetectOsVersion(&gOsCode, &gOsBuildNumber, gOsText, gServicePackText);
  TraceLifecycle("LoadPlugins");
  UnloadPlugins();
  gPluginRefusals.clear();
  LoadPluginKinds(PLUGIN_KINDS_FOR_COMMAND_LINE);
  gNcSubprograms.fileTime = 0;
  TraceLifecycle("WheelSetUp");
  SetUpWheel();
  gBasicModelPath.clear();
  gStockFilePath.clear();
  TraceLifecycle("ParseCommandLine");
  ParseCommandLine(commandLine);
  TraceLifecycle("LoadUsedPlugins");
  LoadPluginKinds(PluginKindsUsedAfterCommandLine());
  // What was refused is told with the command line's refusals.
  if (!gPluginRefusals.empty()) gStartupActionsPending = 1;
  if (!gBatchMode && gDesktopStarter && !gDesktopStarter()) {
    UnloadPlugins();
    return 1;
  }
  TraceLifecycle("GetProcessorCount");
  gProcessorCount = GetProcessorCount();
  SetUiIdealProcessor();
  TraceLifecycle("ReadSettings");
  ReadSettings();
  // What the settings refused is told with the command line's refusals.
  if (!gSettingsRefusals.empty()) gStartupActionsPending = 1;
  RemoveLeftoversOfEndedSaves();
  TraceLifecycle("ReadToolTable");
  ReadToolTable();
  TraceLifecycle("ReadControllerTable");
  ReadControllerTable();
  TraceLifecycle("ReadMachineTable");
  ReadMachineTable();
  TraceLifecycle("LoadSounds");
  LoadSounds();
  TraceLifecycle("CreateGdiResources");
  CreateGdiResources(instance);
  TraceLifecycle("ProbeDesktopComposition");
  ProbeDesktopComposition(&gVistaOrLater, &gDesktopComposition);
  TraceLifecycle("AllocWorkerArrays");
  AllocWorkerArrays();
  TraceLifecycle("AllocRecordedPoints");
  AllocRecordedPoints();
  TraceLifecycle("OpenSyncSharedMemory");
  OpenSyncSharedMemory();
  char className[11];
  LoadResourceString(IDS_APP_CLASS, className, sizeof className);
  gWindowClassName = className;
  // The tool display and the command bar are made from their templates by number.
  RegisterToolDisplayDialog();
  RegisterCommandBarDialog();
  RegisterCursorPictures();
  TraceLifecycle("RegisterMainWindowClass");
  RegisterMainWindowClass(instance);
  TraceLifecycle("CreateMainWindow");
  if (!CreateMainWindow(instance, showState)) {
    // Nothing else is released on this road, but a shared name left behind
    // would outlive the process and greet the next instance with stale slots.
    CloseSyncSharedMemory();
    return 0;
  }
  const int quitCode = RunMessageLoop();
  ShutDown();
  if (gExitCode == -1) return -1;
  if (gBatchMode && UnattendedExitCode() != 0) return UnattendedExitCode();
  return quitCode;
}

void ResetWinMainGlobals() {
  CloseSyncSharedMemory();
  gInstance = nullptr;
  gWindowClassName.clear();
  gProgramBitness = 0;
  gIdealProcessor = -1;
  gWheelSupport = WHEEL_NONE;
  gWheelScrollLines = 0;
  gLegacyWheelMessage = static_cast<UINT>(-1);
  gVistaOrLater = 0;
  gDesktopComposition = 0;
  gExitCode = 0;
  gLifecycleTrace.clear();
}
