/*
 * Gives each fuzz input a clean start in a private folder under /tmp. The first call of WorkFolder
 * creates the folder and registers its removal at exit; later calls return the same name.
 * BeginFuzzInput has to come before the files are written and the definitions read, since it
 * empties the folder and resets the globals that those steps fill.
 */
#include "fuzz_world.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/settings_requests.h"
#include "definitions/tool_table.h"
#include "kernel/cut_pool.h"
#include "kernel/program_flags.h"
#include "program_state_reset.h"
#include "shell/startup/service_install.h"

namespace {

void RemoveWorkFolder();

// Never destroyed: the exit handler that removes the folder needs its name.
const std::string& WorkFolder() {
  static const std::string* folder = [] {
    char name[] = "/tmp/veskal_fuzz_XXXXXX";
    // mkdtemp replaces the X's in place, so the name has to be a writable array.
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
  // Leaves the folder before deleting it; the error codes keep a failed step from throwing during
  // exit.
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(WorkFolder(), ignored);
}

void EmptyWorkFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace

void BeginFuzzInput() {
  std::error_code ignored;
  std::filesystem::create_directories(WorkFolder(), ignored);
  std::filesystem::current_path(WorkFolder(), ignored);
  EmptyWorkFolder();
  ResetProgramState();
  // These settings follow the reset, which would otherwise undo them.
  InstallShellServices();  // as the program has them from its start
  gBatchMode = 1;
  gLanguageEnglish = 1;
  gProgramDirectory = WorkFolder();
}

std::string WriteFuzzFile(const std::string& name, const std::string& bytes) {
  const std::string path = WorkFolder() + "/" + name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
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
  // The newline before the separator stays with the first part: "a\n====\nb" matches at 1 and
  // gives "a\n" and "b".
  first = text.substr(0, at + 1);
  second = text.substr(at + line.size());
}

void ReadExampleDefinitions() {
  const std::string examples = std::string(VESKAL_SOURCE_DIR) + "/examples/";
  gIniFileName = examples + "veskal.ini";
  ReadSettings();
  // Assigned after ReadSettings, so these paths replace any set by then.
  gDefinitionFiles[DEF_FILE_TTL].path = examples + "tools.ttl";
  gDefinitionFiles[DEF_FILE_CTL].path = examples + "iso.ctl";
  gDefinitionFiles[DEF_FILE_MTL].path = examples + "vmc.mtl";
  ReadToolTable();
  ReadControllerTable();
  ReadMachineTable();
}
