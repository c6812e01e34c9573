// A clean world for the dispatcher, menu, message-file and caption tests: every
// record at its start value, the main menu built, a main window whose
// procedure hands WM_COMMAND to the dispatcher, and a fresh current folder.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/stock_grid.h"
#include "nc/alarms.h"
#include "nc/check_pass.h"
#include "nc/interference_checks.h"
#include "nc/nc_state.h"
#include "nc/run_logs.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "resources/main_menu.h"
#include "run/program_modes.h"
#include "shell/command_dispatcher.h"
#include "shell/commands/nc_selection.h"
#include "shell/main_window.h"
#include "shell/message_file.h"
#include "shell/neighbour_services.h"

// Gives a test one window and one menu that behave like the application's, but over records that
// start clean. Command sends WM_COMMAND to the window, DispatchTestProc passes it to
// HandleMainCommand, and the test then reads the globals, the menu state or the log. The counter
// here records how often the window was destroyed, which is how a test sees that a command ended
// the program.
inline int gDispatchTestDestroyed = 0;

// The dispatcher's result is returned as it is. WM_DESTROY is counted and then still goes on to
// the default handling.
inline LRESULT DispatchTestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) return HandleMainCommand(hwnd, wParam, lParam);
  if (message == WM_DESTROY) ++gDispatchTestDestroyed;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The records are globals shared by the tests of one process, so they are reset before
    // anything is built on them.
    ResetWindowLayer();
    ResetMessageBoxes();
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetStockGridGlobals();
    ResetNcStateGlobals();
    ResetMachineGlobals();
    ResetControllerGlobals();
    ResetDefinitionFileGlobals();
    ResetRunLogGlobals();
    ResetAlarmGlobals();
    ResetInterferenceGlobals();
    ResetCheckPassGlobals();
    gDispatchTestDestroyed = 0;

    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/veskal_dispatch_XXXXXX";
    folder = mkdtemp(pattern);
    // Saved before the change of folder, for TearDown to return to.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    gProgramDirectory = folder + "/program/";
    std::filesystem::create_directory(gProgramDirectory);
    // The trailing slash matters because the log name is appended directly; ReadLog looks for the
    // same path.
    gOutputDataSettings.logDir = folder + "/";

    RegisterClass(WNDCLASS{0, DispatchTestProc, nullptr, nullptr, nullptr, nullptr, "DispatchMain"});
    window = CreateWindowEx(0, "DispatchMain", "", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, nullptr,
                            nullptr, nullptr);
    gMainWindow = window;
    gMainMenu = LoadMainMenu();
  }
  void TearDown() override {
    DestroyMenu(gMainMenu);
    gMainMenu = nullptr;
    ResetWindowLayer();
    ResetStockGridGlobals();
    // The process leaves the folder before it is deleted, so that the current folder still exists
    // for the next test.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }

  // Returns the full path, ready for gNcFilePath. Binary mode keeps the line ends exactly as
  // given.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string full = folder + "/" + name;
    std::ofstream(full, std::ios::binary) << text;
    return full;
  }
  // A log that was not written reads as an empty string.
  std::string ReadLog() const {
    std::ifstream in(folder + "/veskal.log", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // SendMessage returns after the command has been handled, so its effects can be checked at once.
  LRESULT Command(UINT id, LPARAM lParam = 0) { return SendMessage(window, WM_COMMAND, id, lParam); }
  UINT State(UINT id) const { return GetMenuState(gMainMenu, id, MF_BYCOMMAND); }
  bool Checked(UINT id) const { return (State(id) & MF_CHECKED) != 0; }
  bool Greyed(UINT id) const { return (State(id) & MF_GRAYED) != 0; }

  std::string folder;
  std::filesystem::path previous;
  HWND window = nullptr;
};
