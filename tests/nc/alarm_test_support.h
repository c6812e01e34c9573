// What the alarm, log, check-pass and report tests share: a clean start of
// every record they touch, and a fresh folder that is the current folder
// while a test runs (the logs are written there).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/offset_memory.h"
#include "definitions/settings.h"
#include "definitions/system_sounds.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "nc/alarms.h"
#include "nc/check_pass.h"
#include "nc/interference_checks.h"
#include "nc/look_ahead_state.h"
#include "nc/machining_time.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"
#include "nc/pending_moves.h"
#include "nc/run_logs.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"
#include "shell/outside/shell_open.h"
#include "shell/startup/command_line_requests.h"
#include "view/tool_display.h"

// Binary mode keeps the line ends as they were written, so byte comparisons hold. A file that
// cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An existing file is overwritten. The stream closes as the function returns, so the bytes are
// written out before the caller's next step reads them.
inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class NcOutputTest : public ::testing::Test {
 protected:
  std::filesystem::path folder;
  std::filesystem::path previous;

  // mkdtemp fills in the six X characters in place, so it needs the writable buffer of a string
  // object. The old current folder is noted before the switch, since TearDown has to go back to
  // it.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "veskal-nc-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ResetAll();
  }
  // The process steps out of the folder before remove_all deletes it; otherwise the current folder
  // would be gone for whatever runs next.
  void TearDown() override {
    ResetAll();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  std::string File(const std::string& name) const { return (folder / name).string(); }

  // Runs before and after each test because the records are globals of the process. A test that
  // touches a further record needs its reset added here, or the value carries over into the next
  // test.
  static void ResetAll() {
    ResetSettingsGlobals();
    ResetNcStateGlobals();
    ResetControllerGlobals();
    ResetAxisMappingGlobals();
    ResetOffsetMemoryGlobals();
    ResetMachineGlobals();
    ResetDefinitionFileGlobals();
    ResetToolTableGlobals();
    ResetCurrentToolGlobals();
    ResetCutResultGlobals();
    ResetNeighbourServices();
    ResetToolDisplayGlobals();
    ResetMessageBoxes();
    ResetAlarmGlobals();
    ResetInterferenceGlobals();
    ResetRunLogGlobals();
    ResetCheckPassGlobals();
    ResetNurbsGlobals();
    ResetLookAheadGlobals();
    ResetPendingMovesGlobals();
    ResetNcProgramStoreGlobals();
  }
};
