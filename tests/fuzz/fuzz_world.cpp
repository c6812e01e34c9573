#include "fuzz_world.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "definitions/axis_mapping.h"
#include "definitions/color_table.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/info_panel_layout.h"
#include "definitions/machine_table.h"
#include "definitions/offset_memory.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/per_position_cutter.h"
#include "kernel/removed_volume.h"
#include "kernel/stock_grid.h"
#include "nc/alarms.h"
#include "nc/check_pass.h"
#include "nc/interference_checks.h"
#include "nc/look_ahead_state.h"
#include "nc/machining_time.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"
#include "nc/opt_nc_writer.h"
#include "nc/pending_moves.h"
#include "nc/rapid_split.h"
#include "nc/reader_path.h"
#include "nc/run_logs.h"
#include "platform/os/file_system.h"
#include "platform/window/key_state.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "shell/startup/command_line_requests.h"
#include "shell/main_window.h"
#include "shell/message_file.h"
#include "shell/neighbour_services.h"
#include "definitions/plugin_tables.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_hold.h"
#include "run/run_positions.h"
#include "shell/outside/shell_open.h"
#include "shell/commands/stock_commands.h"
#include "shell/plugins/stock_plugins.h"
#include "shell/startup/win_main.h"
#include "stock/dmf_file.h"
#include "stock/dmf_rotary.h"
#include "stock/stl_import.h"
#include "stock/stock_backup.h"
#include "stock/stock_edits.h"
#include "view/progress.h"
#include "view/recorded_points.h"

namespace {

void RemoveWorkFolder();

// Never destroyed: the exit handler that removes the folder needs its name.
const std::string& WorkFolder() {
  static const std::string* folder = [] {
    char name[] = "/tmp/veskal_fuzz_XXXXXX";
    if (!mkdtemp(name)) std::abort();
    std::atexit(RemoveWorkFolder);
    return new std::string(name);
  }();
  return *folder;
}

// At the end of the process: the cutting workers stopped and the folder gone.
void RemoveWorkFolder() {
  if (gCutPool.running) StopCutThreads();
  std::error_code ignored;
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(WorkFolder(), ignored);
}

void EmptyWorkFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void ResetDefinitionRecords() {
  ResetSettingsGlobals();
  ResetToolTableGlobals();
  ResetControllerGlobals();
  ResetMachineGlobals();
  ResetAxisMappingGlobals();
  ResetOffsetMemoryGlobals();
  ResetDefinitionFileGlobals();
  ResetColorTableGlobals();
  ResetInfoPanelLayoutGlobals();
}

void ResetNcRecords() {
  ResetNcStateGlobals();
  ResetReaderPathGlobals();
  ResetLookAheadGlobals();
  ResetPendingMovesGlobals();
  ResetNcProgramStoreGlobals();
  ResetNurbsGlobals();
  ResetOptNcWriterGlobals();
  ResetCheckPassGlobals();
  ResetMachiningTimeGlobals();
  ResetRapidSplitGlobals();
  ResetInterferenceGlobals();
  ResetAlarmGlobals();
  ResetRunLogGlobals();
}

void ResetStockRecords() {
  ResetStockGridGlobals();
  ResetStockBackupGlobals();
  ResetCutResultGlobals();
  ResetCurrentToolGlobals();
  ResetPerPositionCutterGlobals();
  ResetCutPoolGlobals();
  ResetRemovedVolumeGlobals();
  ResetDmfFileGlobals();
  ResetDmfRotaryGlobals();
  ResetStlImportGlobals();
  ResetStockEditGlobals();
  ResetRecordedPointGlobals();
}

void ResetShellRecords() {
  ResetWindowLayer();
  ResetKeyState();
  ResetTimers();
  ResetMessageBoxes();
  ResetNeighbourServices();
  ResetProgramModes();
  ResetRunPositions();
  ResetRunControllerGlobals();
  ResetRunHoldGlobals();
  ResetCommandLineRequests();
  ResetWinMainGlobals();
  ResetMainWindowGlobals();
  ResetShellOpenRequests();
  ResetStockCommandGlobals();
  ResetMessageFileGlobals();
  ResetPluginTables();
  ResetStockPluginTables();
  ResetProgressGlobals();
}

}  // namespace

void BeginFuzzInput() {
  std::error_code ignored;
  std::filesystem::create_directories(WorkFolder(), ignored);
  std::filesystem::current_path(WorkFolder(), ignored);
  EmptyWorkFolder();
  if (gCutPool.running) StopCutThreads();
  FreeNcFileIndex();
  ResetDefinitionRecords();
  ResetNcRecords();
  ResetStockRecords();
  ResetShellRecords();
  gBatchMode = 1;
  gLanguageEnglish = 1;
  gProgramDirectory = WorkFolder();
}

std::string WriteFuzzFile(const std::string& name, const std::string& bytes) {
  const std::string path = WorkFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string WriteFuzzFile(const std::string& name, const uint8_t* data, std::size_t size) {
  return WriteFuzzFile(name, FuzzText(data, size));
}

std::string FuzzText(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

void SplitFuzzInput(const uint8_t* data, std::size_t size, std::string& first, std::string& second) {
  const std::string text = FuzzText(data, size);
  const std::string line = std::string("\n") + kFuzzPartSeparator + "\n";
  const std::size_t at = text.find(line);
  if (at == std::string::npos) {
    first = text;
    second.clear();
    return;
  }
  first = text.substr(0, at + 1);
  second = text.substr(at + line.size());
}

void ReadExampleDefinitions() {
  const std::string examples = std::string(VESKAL_SOURCE_DIR) + "/examples/";
  gIniFileName = examples + "veskal.ini";
  ReadSettings();
  gDefinitionFiles[DEF_FILE_TTL].path = examples + "tools.ttl";
  gDefinitionFiles[DEF_FILE_CTL].path = examples + "iso.ctl";
  gDefinitionFiles[DEF_FILE_MTL].path = examples + "vmc.mtl";
  ReadToolTable();
  ReadControllerTable();
  ReadMachineTable();
}
