// A fresh current folder and every record of the frame at its start value.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/stock_grid.h"
#include "nc/run_logs.h"
#include "platform/os/clock.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/startup/os_version.h"
#include "shell/startup/win_main.h"

// Gives every shell test its own temporary folder as the current one and puts the globals of the
// frame, the definitions and the platform layer back to their start values. SetUp and TearDown
// both call ResetAll, so a test neither inherits state nor leaves any behind. Derived fixtures
// call SetUp before their own setup and TearDown after their own cleanup.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/veskal_shell_XXXXXX";
    // mkdtemp writes the unique name over the X characters, so the name must be a writable array.
    // On failure the assertion leaves SetUp before dir_ is set.
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ResetAll();
  }
  void TearDown() override {
    ResetAll();
    ReleaseDrivenClock();
    // The old folder becomes current again before the temporary one is deleted, so the process is
    // never left in a removed folder.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  static void ResetAll() {
    ResetWindowLayer();
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetControllerGlobals();
    ResetMachineGlobals();
    ResetStockGridGlobals();
    ResetDefinitionFileGlobals();
    ResetMessageBoxes();
    ResetWinMainGlobals();
    ResetMainWindowGlobals();
    ResetOsVersionGlobals();
    ResetRunLogGlobals();  // with the mark of failed unattended work
  }
  void WriteIni(const std::string& text) { std::ofstream(dir_ + "/veskal.ini") << text; }
  // The files of a folder (the example job's) in the current folder.
  static void CopyFilesHere(const std::filesystem::path& folder) {
    // Each copy keeps its bare file name and so lands in the current folder; copy_file throws if
    // that name is already there.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      std::filesystem::copy_file(entry.path(), entry.path().filename());
  }
  std::string dir_;
  std::filesystem::path previous_;
};
